#!/usr/bin/env python3
"""A new player's coin pace, from the configuration document and arena-sim.

Plays many first sessions of a model player against the shipped tables: each
match is drawn from arena-sim's results for the player's stage (won or lost,
kills, pickups, length), and the lobby pays what the backend's rules pay for
it: the mission's coins for a win or a loss, experience (the mission's win
experience plus at most the hero's kill experience per kill) with every level's
reward (the result page offers it at once), and for an engaged player also the
mission's box on a win (kept in one of four slots, opened when its time has
run), the achievements reached and the first day's sign-in; a passive player
takes only what the result page hands over. Each kind of player is played
without videos and with them (every result doubled, the mall's coin videos
taken). Prints the coins after N matches and after T minutes, and when the
cheapest hero sold for coins becomes affordable (medians and quartiles).

    arena-sim --matches 120 --level 1 --out sim-out
    tools/economy/pace.py --sim sim-out/results.json [--config content/config/config.json]
"""
import argparse
import json
import random
import statistics

SLOTS = 4
# Lobby, match view, result page and collecting around each fight, seconds.
OVERHEAD = 45.0


def entries(text):
    out = []
    for piece in (text or "").split(","):
        if ":" in piece:
            code, amount = piece.split(":", 1)
            out.append((int(code), int(float(amount))))
    return out


class Tables:
    def __init__(self, doc):
        self.missions = sorted(doc["mission"], key=lambda r: r["id"])
        self.boxes = {r["id"]: r for r in doc["box"]}
        self.levels = {r["id"]: r for r in doc["playerlevel"]}
        self.achievements = doc["achievement"]
        self.kill_exp = max(float(r["killExp"]) for r in doc["roleConfig"])
        sign = [r for r in doc["rewards"] if r["group_name"] == "首周签到"]
        self.sign_day1 = (int(sign[0]["reward_item"]), int(sign[0]["reward_num"])) if sign else (0, 0)
        heroes = [r for r in doc["theme"] if r["type"] == 1 and r["require_type"] == 2]
        self.hero_price = min(r["require_num"] for r in heroes)
        self.mall_coin_videos = [
            (entries(r["reward_entities"]), r["limit"]) for r in doc["mall_product"]
            if r["mall_id"] == 1 and r["reward_entities"].startswith("1000:")]


class Player:
    def __init__(self, t, videos, engaged):
        self.t = t
        self.videos = videos
        self.engaged = engaged
        self.time = 0.0
        self.stage = 0
        self.coins = 0
        self.diamonds = 0
        self.level, self.exp = 1, 0
        self.slots = []  # (ripe at, box id)
        self.counts = {1: 0, 2: 0, 3: 0, 4: 0, 5: 1}  # wins, kills, matches, props, skins
        self.claimed = set()
        if engaged:
            self.grant(*t.sign_day1)
        if videos:
            for rewards, limit in t.mall_coin_videos:
                for code, amount in rewards:
                    self.grant(code, amount * limit)

    def grant(self, code, amount):
        if code == 1000:
            self.coins += amount
        elif code == 2000:
            self.diamonds += amount
        elif 13000 <= code < 26000 and self.engaged:
            box = self.t.boxes[code - 13000]
            if len(self.slots) < SLOTS:
                self.slots.append((self.time + box["open_time"], box["id"]))

    def play(self, row):
        t = self.t
        m = t.missions[self.stage % len(t.missions)]
        self.time += row["seconds"] + OVERHEAD
        won = row["won"]
        coins = m["win"] if won else m["fail"]
        self.grant(1000, coins * (2 if self.videos else 1))
        gain = int(row["kills"] * t.kill_exp) + (int(m["winExp"]) if won else 0)
        self.exp += gain
        while self.level + 1 in t.levels and self.exp >= t.levels[self.level]["experience"]:
            self.exp -= t.levels[self.level]["experience"]
            self.level += 1
            for code, amount in entries(t.levels[self.level]["reward_entities"]):
                self.grant(code, amount)
        if won:
            self.stage += 1
            for code, amount in entries(m["reward_entities"]):
                self.grant(code, amount)
        for ripe, box in [s for s in self.slots if s[0] <= self.time]:
            self.slots.remove((ripe, box))
            for code, amount in entries(t.boxes[box]["reward_entities"]):
                self.grant(code, amount)
        self.counts[1] += 1 if won else 0
        self.counts[2] += row["kills"]
        self.counts[3] += 1
        self.counts[4] += row["props"]
        for a in t.achievements if self.engaged else []:
            if a["id"] not in self.claimed and self.counts.get(a["require_condition"], 0) >= a["require_num"]:
                self.claimed.add(a["id"])
                self.grant(int(a["rewards"]), int(a["amount"]))


def quartiles(values):
    values = sorted(values)
    q = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return f"{q[1]:.0f} ({q[0]:.0f}-{q[2]:.0f})"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sim", required=True, help="arena-sim's results.json")
    ap.add_argument("--config", default="content/config/config.json")
    ap.add_argument("--players", type=int, default=2000)
    ap.add_argument("--matches", type=int, default=6, help="coins after this many matches")
    ap.add_argument("--minutes", type=float, default=60, help="coins after this much play")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    t = Tables(json.load(open(args.config, encoding="utf-8")))
    sim = json.load(open(args.sim, encoding="utf-8"))
    by_stage = {}
    for match in sim["match_list"]:
        me = next(f for f in match["fighters"] if f["player"])
        by_stage.setdefault(match["stage"], []).append(
            {"seconds": match["seconds"], "won": me["won"], "kills": me["kills"], "props": me["props"]})
    stages = sorted(by_stage)
    rng = random.Random(args.seed)
    print(f"matches drawn from {sum(len(v) for v in by_stage.values())} simulated ones; "
          f"win rate by stage: " + "  ".join(f"{s}: {sum(r['won'] for r in by_stage[s]) / len(by_stage[s]):.0%}"
                                              for s in stages))
    print(f"cheapest hero for coins: {t.hero_price}; median (quartiles) over {args.players} players")
    for engaged, videos in ((False, False), (True, False), (False, True), (True, True)):
        after_n, after_t, hero_min, hero_matches = [], [], [], []
        for _ in range(args.players):
            p = Player(t, videos, engaged)
            n, got_n, got_t, hero = 0, None, None, None
            while (got_n is None or got_t is None or hero is None) and n < 500:
                rows = by_stage[min(p.stage, stages[-1])]
                p.play(rng.choice(rows))
                n += 1
                if n == args.matches:
                    got_n = p.coins
                if got_t is None and p.time >= args.minutes * 60:
                    got_t = p.coins
                if hero is None and p.coins >= t.hero_price:
                    hero = (p.time / 60, n)
            after_n.append(got_n or 0)
            after_t.append(got_t or 0)
            hero_min.append(hero[0] if hero else float("inf"))
            hero_matches.append(hero[1] if hero else 500)
        label = ("engaged" if engaged else "passive") + (", videos" if videos else "")
        print(f"{label:16s} coins after {args.matches} matches {quartiles(after_n)}; "
              f"after {args.minutes:.0f} min {quartiles(after_t)}; "
              f"hero affordable after {quartiles(hero_min)} min, {quartiles(hero_matches)} matches")


if __name__ == "__main__":
    main()
