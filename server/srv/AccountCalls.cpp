// The account calls: the player's profile, the client's own stored settings
// (talent levels among them, each step paid for) and the ranking.

#include "srv/GameRules.h"

#include <algorithm>

namespace srv::rules {

namespace {

// Edits a copy of the stored profile and puts it back in the last step, so a refusal on a later
// field leaves the account's section as it was.
void UserAuth(Ctx& c) {
    rt::Json base = c.a.Get(kBase);
    std::string nickname = Trim(c.p.Get("nickname"));
    // A blank nickname keeps the stored one. The limit counts code points, not bytes, so twelve
    // Chinese characters pass.
    if (!nickname.empty()) {
        if (CodePointCount(nickname) > 12) Fail(kMalformed, "昵称最多12个字");
        if (HasControlChars(nickname)) Fail(kMalformed, "昵称含有不能使用的字符");
        base["nickname"] = nickname;
    }
    std::string avatar = Trim(c.p.Get("avatar"));
    if (!c.cfg.IsHeadName(avatar)) Fail(kMalformed, "头像不存在");
    base["avatar"] = avatar;
    for (const char* key : {"gender", "country", "province", "city"}) {
        // An absent field keeps its stored value, while one sent empty overwrites it with empty
        // text.
        if (!c.p.Has(key)) continue;
        std::string v = Trim(c.p.Get(key));
        if (CodePointCount(v) > 32 || HasControlChars(v)) Fail(kMalformed, "资料格式错误");
        base[key] = v;
    }
    c.a.Mut(kBase) = std::move(base);
}

void ClientSet(Ctx& c) {
    const std::string& key = c.p.Get("key");
    const std::string& val = c.p.Get("val");
    const std::string& type = c.p.Get("type");
    if (key.empty() || key.size() > 64 || HasControlChars(key)) Fail(kMalformed, "参数错误：key");
    if (val.size() > 256 || HasControlChars(val)) Fail(kMalformed, "参数错误：val");
    if (!type.empty() && type != "string") Fail(kMalformed, "参数错误：type");

    const ThemeRow* talent = nullptr;
    for (const auto& t : c.cfg.Themes())
        if (t.type == 2001 && t.prefab == key) talent = &t;
    const rt::Json& stored = c.a.Get(kClient);
    if (talent) {
        // Talent levels set battle strength: each step must have been paid for.
        if (!Owns(c.a.Get(kUser), talent->id)) Fail(kState, "天赋尚未解锁");
        // A missing or unreadable level counts as 0, so the first value accepted is 1; from a
        // stored 3 only 4 passes, neither a skip nor a repeat.
        int64_t old = 0;
        if (stored.is_object() && stored.contains(key)) old = ParseInt(rt::MemberText(stored, key)).value_or(0);
        auto next = ParseInt(val);
        if (!next || *next != old + 1) Fail(kState, "天赋等级不符");
        // The price row is numbered one above the value being stored: roleType 2 going to 4 looks
        // up 2 * 100 + 4 + 1 = 205. The limit uses the same offset, so with levelMax 10 the
        // highest value that can be stored is 9.
        const TalentUpgradeRow* u = c.cfg.TalentUpgrade(talent->roleType * 100 + static_cast<int>(*next) + 1);
        if (!u || *next + 1 > u->levelMax) Fail(kLimit, "天赋已达最高等级");
        if (!TakePending(c, "credit", u->consumeEntity, u->consumeAmount)) Fail(kState, "请先支付升级费用");
    }
    bool isNew = !stored.is_object() || !stored.contains(key);
    // Only a new key can hit the cap; with 64 stored, an existing one can still be changed.
    if (isNew && stored.is_object() && stored.size() >= 64) Fail(kLimit, "存储的设置太多");
    rt::Json& client = c.a.Mut(kClient);
    if (!client.is_object()) client = rt::Json::object();
    client[key] = val;
}

void ClientGet(Ctx& c) { c.a.Send(kClient); }

rt::Json RankEntry(int64_t userId, const std::string& nickname, const std::string& avatar, int64_t score, int64_t rank) {
    return rt::Json{{"user_id", userId}, {"openid", ""}, {"nickname", nickname},
                    {"avatar", avatar.rfind("headIcon_", 0) == 0 ? avatar : "headIcon_0"}, {"score", score}, {"rank", rank}};
}

void RankingGet(Ctx& c) {
    int64_t n = ParamInt(c, "n");
    if (n < 1) Fail(kMalformed, "参数错误：n");
    n = std::min<int64_t>(n, c.set.rankCap);
    rt::Json list = rt::Json::array();
    int64_t place = 0;
    // Places follow the store's order, so equal scores still get different numbers.
    for (const auto& r : c.tx.TopScores(static_cast<int>(n))) list.push_back(RankEntry(r.userId, r.nickname, r.avatar, r.score, ++place));
    const rt::Json& base = c.a.Get(kBase);
    int64_t score = Int(c.a.Get(kUser), "max_score");
    // The caller's own rank is worked out apart from the list, so players below the last listed
    // place get one too: 41 accounts above give rank 42.
    int64_t above = c.tx.CountAbove(score, c.a.UserId());
    c.answer["user_rank"] = RankEntry(c.a.UserId(), rt::MemberText(base, "nickname"), rt::MemberText(base, "avatar"), score, above + 1);
    c.answer["rank_list"] = std::move(list);
}

}  // namespace

void AddAccountCalls(CallTable& table) {
    Add(table, calls::UserAuth, UserAuth);
    Add(table, calls::ClientSet, ClientSet);
    Add(table, calls::ClientGet, ClientGet);
    Add(table, calls::RankingGet, RankingGet);
}

}  // namespace srv::rules
