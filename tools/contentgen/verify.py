"""Checks the written templates against what the game and the configuration
document ask of them. gen.py runs it after writing; it exits non-zero on the
first run that finds a problem, listing every one."""

import json
import os

import lib
from lib import ROOT, TEMPLATES

FOLDERS = ["Prefabs", "Prefabs_Role", "Prefabs_RoleSkill", "Prefabs_Props", "Prefabs_Fx"]
HEROES = ["Kalto", "Tevrin", "Misola", "Garrak", "Ombrel"]
STATES = ["idle", "move", "beHit", "behit_fly", "behit_idle", "die", "atk_1", "atk_2", "atk_3",
          "atk_1_1", "atk_1_2", "atk_2_1", "atk_2_2", "atk_3_1", "atk_3_2"]

# marked frames each state must send, in this order (events a state may also send
# are not listed)
COMMON_EVENTS = {"move": ["roleMove_RightEvent", "roleMove_LeftEvent"], "behit_idle": ["behit_idleEndEvent"]}
# every attack state a release enters (atk_1, atk_2, atk_3) ends on its end event
HERO_EVENTS = {
    "Kalto": {"atk_1": ["Skill_one_StartEvent", "Skill_one_EndEvent"],
              "atk_2": ["Skill_two_StartEvent", "Skill_two_EndEvent"],
              "atk_3": ["Skill_three_StartEvent", "Skill_three_EndEvent"]},
    "Tevrin": {"atk_1": ["Skill_one_StartEvent", "Skill_one_EndEvent"],
               "atk_2": ["Skill_two_StartEvent", "Skill_two_EndEvent"],
               "atk_3": ["Skill_three_StartEvent", "Skill_three_EndEvent"]},
    "Misola": {"atk_1": ["Skill_one_StartEvent", "Skill_one_CenterEvent", "Skill_one_EndEvent"],
               "atk_2": ["Skill_two_StartEvent", "Skill_two_CenterEvent", "Skill_two_EndEvent"],
               "atk_2_2": ["Skill_two_2_EndEvent"],
               "atk_3": ["Skill_three_StartEvent", "Skill_three_CenterEvent", "Skill_three_EndEvent"]},
    "Garrak": {"atk_1": ["Skill_one_StartEvent", "Skill_one_EndEvent"],
               "atk_2": ["Skill_two_StartEvent", "Skill_two_CenterEvent", "Skill_two_EndEvent"],
               "atk_3": ["Skill_three_StartEvent", "Skill_three_EndEvent"],
               "atk_3_1": ["Skill_three_1_StartEvent", "Skill_three_FxEvent", "Skill_three_1_EndEvent"]},
    "Ombrel": {"atk_1": ["Skill_one_StartEvent", "Skill_one_EndEvent"],
               "atk_1_1": ["Skill_one_1_StartEvent", "Skill_one_1_EndEvent"],
               "atk_2": ["Skill_two_StartEvent", "Skill_two_EndEvent"],
               "atk_2_1": ["Skill_two_1_StartEvent", "Skill_two_1_EndEvent"],
               "atk_3": ["Skill_three_StartEvent", "Skill_three_EndEvent"],
               "atk_3_1": ["Skill_three_1_StartEvent"],
               "atk_3_2": ["Skill_three_2_StartEvent", "Skill_three_2_EndEvent"]},
}
# templates the skill framework arms (trigger sphere on the root)
ARMED = ["Kalto_skill_oneFx", "Kalto_skill_twoFx", "Kalto_skill_threeFx", "Tevrin_skill_oneFx", "Tevrin_skill_twoFx",
         "Tevrin_skill_threeFx", "Misola_skill_oneFx", "Misola_skill_twoFx", "Misola_skill_threeFx_1",
         "Garrak_skill_oneFx", "Garrak_skill_twoFx", "Garrak_skill_threeFx_3", "Ombrel_skill_oneFx",
         "Ombrel_skill_twoFx_0", "Ombrel_skill_twoFx_1", "Ombrel_skill_threeFx_3"]
VISUAL = ["Kalto_skill_threeFx_1", "Tevrin_skill_oneFx_x", "Misola_skill_threeFx_0", "Garrak_skill_threeFx_0",
          "Garrak_skill_threeFx_1", "Garrak_skill_threeFx_2", "Ombrel_skill_threeFx_0", "Ombrel_skill_threeFx_1",
          "Ombrel_skill_threeFx_2"] + [h + "_skill_behitFx" for h in HEROES] + [
          "Fx_useSkill", "Fx_roleMove", "Fx_roleUp", "Fx_propsDestory", "Props_FlyKnify", "Props_Defend",
          "Props_parentPoint", "roleFeature_jiantou", "roleFeature_playerRing"]


def load_all():
    out = {}
    for folder in FOLDERS:
        d = os.path.join(TEMPLATES, folder)
        for f in sorted(os.listdir(d)):
            if f.endswith(".json"):
                name = f[:-5]
                with open(os.path.join(d, f), encoding="utf-8") as fh:
                    out[name] = (folder, json.load(fh))
    return out


def child(n, name):
    for c in n.get("children", []):
        if c["name"] == name:
            return c
    return None


def find_deep(n, pred):
    if pred(n):
        return n
    for c in n.get("children", []):
        r = find_deep(c, pred)
        if r:
            return r
    return None


def comps(n, kind):
    return [c for c in n.get("components", []) if c["type"] == kind]


def walk(n):
    yield n
    for c in n.get("children", []):
        yield from walk(c)


def _rot_y(v, yaw):
    import math
    y = math.radians(yaw)
    x, h, z = v
    return (x * math.cos(y) + z * math.sin(y), h, -x * math.sin(y) + z * math.cos(y))


def point_clearance(m, t, margin=0.9):
    """Spawn and prop points must keep `margin` metres from every blocking collider."""
    boxes, pts, out = [], [], []

    def rec(n, pos, yaw, layer):
        p = n.get("position", [0, 0, 0])
        wp = _rot_y(p, yaw)
        wp = (pos[0] + wp[0], pos[1] + wp[1], pos[2] + wp[2])
        wy = yaw + n.get("rotation", [0, 0, 0])[1]
        layer = n.get("layer", layer)
        for c in n.get("components", []):
            if c["type"] == "BoxCollider" and not c.get("isTrigger") and layer in (
                    "wall_not", "wall_obstacle", "obstacle_move"):
                ce = _rot_y(c.get("center", [0, 0, 0]), wy)
                boxes.append((n["name"], (wp[0] + ce[0], wp[2] + ce[2]), c["size"], wy))
        for ch in n.get("children", []):
            if n["name"] in ("AiRole", "RoleProps"):
                cp = _rot_y(ch.get("position", [0, 0, 0]), wy)
                pts.append((n["name"] + "/" + ch["name"], (wp[0] + cp[0], wp[2] + cp[2])))
            rec(ch, wp, wy, layer)
        if n["name"] == "mainRole":
            pts.append(("mainRole", (wp[0], wp[2])))
    rec(t, (0, 0, 0), 0, None)
    for name, (px, pz) in pts:
        for bn, (cx, cz), size, yw in boxes:
            lx, _, lz = _rot_y((px - cx, 0, pz - cz), -yw)
            if abs(lx) < size[0] / 2 + margin and abs(lz) < size[2] / 2 + margin:
                out.append(f"{m}: {name} is within {margin} m of {bn}")
    return out


def verify():
    problems = []
    T = load_all()

    def need(name, folder=None):
        if name not in T:
            problems.append("missing template " + name)
            return None
        if folder and T[name][0] != folder:
            problems.append(f"{name} is in {T[name][0]}, expected {folder}")
        return T[name][1]

    with open(os.path.join(ROOT, "content", "config", "config.json"), encoding="utf-8") as f:
        cfg = json.load(f)
    # the configuration document's names
    for row in cfg["theme"]:
        if row["type"] == 1 or 1000 <= row["type"] <= 1004:
            need(row["prefab"], "Prefabs_Role")
    max_enemies = {}
    for m in cfg["mission"]:
        max_enemies[m["map"]] = max(max_enemies.get(m["map"], 0), m["enemyNum"])
    for row in cfg["propsConfig"]:
        t = need(row["prefab"], "Prefabs_Props")
        if t is not None and row["type"] != 0:
            if not row["prefab"].endswith("_" + str(row["type"])):
                problems.append(f"{row['prefab']} does not end in _{row['type']}")
            if t.get("layer") != "props" or not (comps(t, "SphereCollider") or comps(t, "BoxCollider")):
                problems.append(f"{row['prefab']}: root needs a collider on layer props")
    jt = need("roleFeature_jiantou", "Prefabs")
    if jt is not None:
        holder = child(jt, "jiantou")
        names = {c["name"] for c in holder.get("children", [])} if holder else set()
        for row in cfg["skillConfig"]:
            if row["skill_yuanName"] not in names:
                problems.append("indicator has no variant " + row["skill_yuanName"])
        yuan = child(jt, "yuan")
        if not yuan or not child(yuan, "F_point"):
            problems.append("indicator needs yuan/F_point")
    # maps
    for m, n in max_enemies.items():
        t = need(m, "Prefabs")
        if t is None:
            continue
        if not child(t, "mainRole"):
            problems.append(m + ": no mainRole")
        ai = child(t, "AiRole")
        if not ai or len(ai.get("children", [])) < n:
            problems.append(f"{m}: AiRole needs {n} points")
        if not child(t, "RoleProps"):
            problems.append(m + ": no RoleProps")
        layers = {x.get("layer") for x in walk(t)}
        problems += point_clearance(m, t)
        for layer in ("wall_not", "wall_obstacle", "obstacle_move"):
            if layer not in layers:
                problems.append(f"{m}: nothing on {layer}")
        for x in walk(t):
            if x.get("layer") == "obstacle_move" and not (comps(x, "Rigidbody") and comps(x, "BoxCollider")):
                problems.append(f"{m}/{x['name']}: a movable obstacle needs a box and a body on the same object")
    # heroes
    for h in HEROES:
        rp = need(h + "_rolePoint", "Prefabs_Role")
        if rp is not None:
            for c in ("Ray_F_L", "Ray_F_R", "Ray_S", "skill_one", "skill_two", "skill_three"):
                if not child(rp, c):
                    problems.append(f"{h}_rolePoint: no {c}")
            s1, s2, s3 = child(rp, "skill_one") or {}, child(rp, "skill_two") or {}, child(rp, "skill_three") or {}
            kids = lambda n: [c["name"] for c in n.get("children", [])]
            if h == "Kalto" and len(kids(s3)) < 2:
                problems.append("Kalto skill_three needs 2 children")
            if h == "Misola" and len(kids(s3)) < 1:
                problems.append("Misola skill_three needs a child")
            if h == "Ombrel":
                if "point" not in kids(s1) or "Fx" not in kids(s1):
                    problems.append("Ombrel skill_one needs point children and Fx")
                if not {"zero", "one"} <= set(kids(s2)):
                    problems.append("Ombrel skill_two needs zero and one")
                if not {"zero", "one", "two", "three"} <= set(kids(s3)):
                    problems.append("Ombrel skill_three needs zero, one, two, three")
            if h == "Tevrin" and (not kids(s2) or not kids(s3)):
                problems.append("Tevrin skill_two/three need arrow children")
        for row in cfg["theme"]:
            if not (1000 <= row["type"] <= 1004) or row["role_type"] != HEROES.index(h):
                continue
            t = need(row["prefab"], "Prefabs_Role")
            if t is None:
                continue
            an = comps(t, "Animator")
            if not an or not comps(t, "Rigidbody") or not (comps(t, "CapsuleCollider") or comps(t, "BoxCollider")):
                problems.append(row["prefab"] + ": root needs Animator, Rigidbody and a collider")
                continue
            states = an[0].get("states", {})
            if "controller" in an[0]:
                with open(os.path.join(lib.CONTENT, "animations", an[0]["controller"] + ".json"),
                          encoding="utf-8") as fh:
                    states = dict(json.load(fh)["states"], **states)
            for s in STATES:
                if s not in states:
                    problems.append(f"{row['prefab']}: no state {s}")
            want = dict(COMMON_EVENTS)
            want.update(HERO_EVENTS[h])
            for s, evs in want.items():
                st = states.get(s, {})
                got = [e["name"] for e in sorted(st.get("events", []), key=lambda e: e["time"])
                       if e["time"] <= st.get("length", 0)]
                it = iter(got)
                if not all(any(g == e for g in it) for e in evs):
                    problems.append(f"{row['prefab']} {s}: events {got}, need {evs} in order")
            if h == "Garrak":
                w = find_deep(t, lambda n: bool(comps(n, "Garrak_Weapon")))
                fx = find_deep(t, lambda n: bool(comps(n, "Garrak_WeaponFx")))
                if not w or not w.get("children"):
                    problems.append(row["prefab"] + ": Garrak_Weapon with a first child")
                if not fx or not fx.get("children") or not comps(fx["children"][0], "ParticleEmitter"):
                    problems.append(row["prefab"] + ": Garrak_WeaponFx first child needs particles")
            if h == "Ombrel" and not child(t, "ombrel"):
                problems.append(row["prefab"] + ": no child ombrel")
    for name in ARMED:
        t = need(name, "Prefabs_RoleSkill")
        if t is not None and not any(c.get("isTrigger") for c in comps(t, "SphereCollider")):
            problems.append(name + ": root needs a trigger SphereCollider")
    if "Ombrel_skill_oneFx" in T:
        first = T["Ombrel_skill_oneFx"][1]["children"][0]
        if not comps(first, "ParticleEmitter"):
            problems.append("Ombrel_skill_oneFx: first child needs particles")
    for name in VISUAL:
        need(name)
    pp = T.get("Props_parentPoint", (None, {}))[1]
    for c in ("RoleProps_Defend_2", "RoleProps_FlyKnify_4"):
        if not child(pp, c):
            problems.append("Props_parentPoint: no " + c)
    for name, (folder, t) in T.items():
        for x in walk(t):
            if x.get("layer") == "UI":
                problems.append(f"{name}/{x['name']} is on layer UI")
    return problems


if __name__ == "__main__":
    ps = verify()
    print("\n".join(ps) if ps else "content ok")
    raise SystemExit(1 if ps else 0)
