// The match calls: a play opens with its result rewards on the grant ledger and
// closes with the phone's verdict, which settles experience, stage and drops.

#include "srv/GameRules.h"

#include <algorithm>
#include <cmath>

namespace srv::rules {

namespace {

void GameStart(Ctx& c) {
    rt::Json& user = c.a.Mut(kUser);
    int n = c.cfg.MissionCount();
    int64_t stage = std::max<int64_t>(0, Int(user, "stage"));
    int mission = static_cast<int>(stage % n) + 1;
    // An earlier result page can no longer be collected once a new match starts.
    c.tx.DeletePendingKind(c.a.UserId(), "collect");
    PlayRecord play;
    play.playId = RandomId(16);
    play.userId = c.a.UserId();
    play.mission = mission;
    play.startedAt = c.now;
    play.state = kPlayOpen;
    c.tx.StartPlay(play);
    // Until the game end arrives either result may be collected: the result
    // page shows the phone's verdict and cannot be left without collecting.
    const MissionRow* m = c.cfg.Mission(mission);
    OpenPending(c, "collect", play.playId, 1000, m->win, c.set.collectExpirySeconds);
    if (m->fail != m->win) OpenPending(c, "collect", play.playId, 1000, m->fail, c.set.collectExpirySeconds);
    user["game_times"] = Int(user, "game_times") + 1;
    user["last_game_time"] = c.now;
    if (Int(user, "first_game_time") == 0) user["first_game_time"] = c.now;
    c.answer["play_id"] = play.playId;
}

void GameEnd(Ctx& c) {
    std::string playId = c.p.Get("play_id");
    auto play = c.tx.CurrentPlay(c.a.UserId());
    if (!play || playId.empty() || play->playId != playId || play->state != kPlayOpen) Fail(kState, "对局不存在或已结束");
    const std::string& winText = c.p.Get("win");
    if (winText != "0" && winText != "1") Fail(kMalformed, "参数错误：win");
    bool win = winText == "1";
    const MissionRow* m = c.cfg.Mission(play->mission);
    if (!m) Fail(kState, "关卡不存在");
    int64_t kill = ParamInt(c, "kill");
    int64_t item = ParamInt(c, "item");
    if (kill < 0 || kill > m->enemyNum) Fail(kMalformed, "对局数据异常");
    if (item < 0 || item > 10000) Fail(kMalformed, "对局数据异常");
    std::string expText = Trim(c.p.Get("exp"));
    auto exp = ParseDecimal(expText);
    if (!exp) Fail(kMalformed, "参数错误：exp");
    double bound = static_cast<double>(kill) * c.cfg.MaxKillExp();
    int64_t gain = static_cast<int64_t>(std::floor(std::min(*exp, bound)));
    if (win) gain += static_cast<int64_t>(std::floor(m->winExp));

    c.tx.SetPlayState(c.a.UserId(), kPlayEnded, win ? 1 : 0);
    // The verdict narrows the play's open collect to its own amount. A result
    // already collected (the page may collect before the end arrives) or
    // expired stays closed: each play pays out once, in whatever order.
    bool collectOpen = false;
    for (const auto& g : c.tx.ListPending(c.a.UserId(), "collect", c.now)) collectOpen = collectOpen || g.ref == playId;
    if (collectOpen) {
        c.tx.DeletePendingRef(c.a.UserId(), "collect", playId);
        OpenPending(c, "collect", playId, 1000, win ? m->win : m->fail, c.set.collectExpirySeconds);
    }
    // A discard from an earlier match is gone once this one ends.
    c.tx.DeletePendingKind(c.a.UserId(), "discard");

    rt::Json& user = c.a.Mut(kUser);
    int64_t level = std::max<int64_t>(1, Int(user, "level", 1));
    int64_t cur = Int(user, "exp") + gain;
    while (c.cfg.Level(static_cast<int>(level) + 1) && cur >= c.cfg.Level(static_cast<int>(level))->experience) {
        cur -= c.cfg.Level(static_cast<int>(level))->experience;
        ++level;
    }
    if (const LevelRow* top = c.cfg.Level(static_cast<int>(level)); top && !c.cfg.Level(static_cast<int>(level) + 1))
        cur = std::min(cur, top->experience);
    user["level"] = level;
    user["exp"] = cur;
    user["max_score"] = Int(user, "max_score") + gain;
    if (win) user["stage"] = Int(user, "stage") + 1;
    user["last_action_time"] = c.now;

    if (win) {
        rt::Json rewards = rt::Json::object();
        GrantEntries(c, m->rewardEntities, m->dropIds, rewards, BoxMode::DiscardWhenFull, 0);
    }
    CountEvent(c, "matches", 1);
    if (win) CountEvent(c, "wins", 1);
    CountEvent(c, "kills", kill);
    CountEvent(c, "props", item);
}

}  // namespace

void AddMatchCalls(CallTable& table) {
    Add(table, calls::GameStart, GameStart);
    Add(table, calls::GameEnd, GameEnd);
}

}  // namespace srv::rules
