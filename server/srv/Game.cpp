#include "srv/Game.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <random>
#include <set>
#include <unordered_map>

namespace srv {

namespace {

enum Sec : size_t { kUser = 0, kBase, kInvite, kSign, kLottery, kShare, kVideo, kMall, kAch, kClient };

// A refusal: the transaction is dropped, nothing of the call is kept.
struct Refusal {
    std::string code;
    std::string message;
};
[[noreturn]] void Fail(const char* code, const std::string& message) { throw Refusal{code, message}; }

constexpr const char* kBadToken = "10001";
constexpr const char* kMalformed = "10003";
constexpr const char* kShort = "10004";
constexpr const char* kLimit = "10005";
constexpr const char* kState = "10006";
constexpr const char* kNotOffered = "10404";
constexpr const char* kLotteryRefusal = "11000";
constexpr const char* kServerError = "50000";

std::mt19937_64& Rng() {
    thread_local std::mt19937_64 rng{std::random_device{}()};
    return rng;
}

// A member of a stored section, or null: stored text is ours, but a damaged or
// hand-edited row must still not crash a call.
const rt::Json& Member(const rt::Json& o, const char* key) {
    static const rt::Json kNull;
    if (!o.is_object()) return kNull;
    auto it = o.find(key);
    return it == o.end() ? kNull : *it;
}

int64_t Int(const rt::Json& o, std::string_view key, int64_t fallback = 0) {
    auto v = ParseIntegralAmount(Trim(rt::MemberText(o, key)));
    return v ? *v : fallback;
}

// The sections of one account, parsed when first read.
class Account {
public:
    explicit Account(AccountRecord rec) : rec_(std::move(rec)) {}
    const rt::Json& Get(Sec s) {
        if (!parsed_[s]) {
            auto j = rt::ParseJson(rec_.sections[s]);
            parsed_[s] = j ? std::move(*j) : rt::Json::object();
        }
        return *parsed_[s];
    }
    rt::Json& Mut(Sec s) {
        Get(s);
        dirty_[s] = true;
        return *parsed_[s];
    }
    void Send(Sec s) { send_[s] = true; }
    bool Dirty(Sec s) const { return dirty_[s]; }
    bool Sent(Sec s) const { return dirty_[s] || send_[s]; }
    int64_t UserId() const { return rec_.userId; }

    // Serialises the changed sections into the record for storage.
    AccountRecord& Flush() {
        for (size_t i = 0; i < kSectionCount; ++i)
            if (dirty_[i]) rec_.sections[i] = rt::Dump(*parsed_[i]);
        if (dirty_[kBase]) {
            rec_.nickname = rt::MemberText(*parsed_[kBase], "nickname");
            rec_.avatar = rt::MemberText(*parsed_[kBase], "avatar");
        }
        if (dirty_[kUser]) rec_.score = Int(*parsed_[kUser], "max_score");
        return rec_;
    }
    const std::array<bool, kSectionCount>& DirtyFlags() const { return dirty_; }
    const AccountRecord& Record() const { return rec_; }

private:
    AccountRecord rec_;
    std::array<std::optional<rt::Json>, kSectionCount> parsed_;
    std::array<bool, kSectionCount> dirty_{};
    std::array<bool, kSectionCount> send_{};
};

struct Ctx {
    const GameConfig& cfg;
    const ServerSettings& set;
    StoreTransaction& tx;
    int64_t now;
    Account& a;
    const Params& p;
    rt::Json answer = rt::Json::object();
};

// ---- small helpers -------------------------------------------------------

int64_t DayIndex(const ServerSettings& set, int64_t t) {
    int64_t local = t + static_cast<int64_t>(set.dayUtcOffsetMinutes) * 60;
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

std::string DayText(const ServerSettings& set, int64_t t) {
    std::time_t day = static_cast<std::time_t>(DayIndex(set, t) * 86400);
    std::tm tm{};
    gmtime_r(&day, &tm);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

int64_t ParamInt(const Ctx& c, const char* name) {
    auto v = ParseInt(Trim(c.p.Get(name)));
    if (!v) Fail(kMalformed, std::string("参数错误：") + name);
    return *v;
}

int64_t ParamAmount(const Ctx& c, const char* name) {
    auto v = ParseIntegralAmount(Trim(c.p.Get(name)));
    if (!v || *v < 0 || *v > 1000000000) Fail(kMalformed, std::string("参数错误：") + name);
    return *v;
}

bool HasControlChars(std::string_view s) {
    for (char ch : s) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

// An object member that may be stored as "[]" when empty.
rt::Json& ObjectMember(rt::Json& section, const char* key) {
    rt::Json& v = section[key];
    if (!v.is_object()) v = rt::Json::object();
    return v;
}

void AddCount(rt::Json& obj, const std::string& key, int64_t by) {
    int64_t old = obj.contains(key) ? Int(obj, key) : 0;
    obj[key] = old + by;
}

bool Owns(const rt::Json& user, int themeId) {
    const rt::Json& owned = Member(user, "get_themes");
    if (!owned.is_array()) return false;
    for (const auto& v : owned)
        if (ParseInt(rt::TextForm(v)) == themeId) return true;
    return false;
}

const ThemeRow* DefaultSkin(const GameConfig& cfg, int hero) {
    for (const auto& t : cfg.Themes())
        if (t.type == 1000 + hero) return &t;
    return nullptr;
}

std::string NameOfCurrency(int64_t code) {
    if (code == 1000) return "金币";
    if (code == 2000) return "钻石";
    return "道具";
}

// ---- achievements --------------------------------------------------------

void CountEvent(Ctx& c, const std::string& event, int64_t by) {
    if (by == 0) return;
    for (const auto& [kind, ev] : c.set.achievementEvents) {
        if (ev != event || !c.cfg.HasAchievementKind(kind)) continue;
        rt::Json& ach = c.a.Mut(kAch);
        if (!ach.is_object()) ach = rt::Json::object();
        rt::Json& entry = ach[std::to_string(kind)];
        if (!entry.is_object()) entry = rt::Json{{"user_id", c.a.UserId()}, {"type", kind}, {"level", 0}, {"progress", 0}};
        entry["progress"] = Int(entry, "progress") + by;
    }
}

// Kinds that report a current value follow the account after every change.
void RefreshOwnedKinds(Ctx& c) {
    const rt::Json& user = c.a.Get(kUser);
    int64_t heroes = 0, skins = 0;
    if (Member(user, "get_themes").is_array()) {
        for (const auto& v : Member(user, "get_themes")) {
            auto id = ParseInt(rt::TextForm(v));
            const ThemeRow* t = id ? c.cfg.Theme(static_cast<int>(*id)) : nullptr;
            if (!t) continue;
            if (t->type == 1) ++heroes;
            if (t->type >= 1000 && t->type <= 1004) ++skins;
        }
    }
    int64_t level = Int(user, "level", 1);
    for (const auto& [kind, ev] : c.set.achievementEvents) {
        int64_t value;
        if (ev == "heroes") value = heroes;
        else if (ev == "skins") value = skins;
        else if (ev == "level") value = level;
        else continue;
        if (!c.cfg.HasAchievementKind(kind)) continue;
        const rt::Json& cur = c.a.Get(kAch);
        std::string key = std::to_string(kind);
        if (cur.is_object() && cur.contains(key) && Int(cur[key], "progress") == value) continue;
        rt::Json& ach = c.a.Mut(kAch);
        if (!ach.is_object()) ach = rt::Json::object();
        rt::Json& entry = ach[key];
        if (!entry.is_object()) entry = rt::Json{{"user_id", c.a.UserId()}, {"type", kind}, {"level", 0}, {"progress", 0}};
        entry["progress"] = value;
    }
}

// ---- granting and paying -------------------------------------------------

void GrantTheme(Ctx& c, int id) {
    rt::Json& user = c.a.Mut(kUser);
    if (!user["get_themes"].is_array()) user["get_themes"] = rt::Json::array();
    if (!Owns(user, id)) user["get_themes"].push_back(id);
    const ThemeRow* t = c.cfg.Theme(id);
    // A hero comes with its default skin, so its group always has one to show.
    if (t && t->type == 1) {
        const ThemeRow* skin = DefaultSkin(c.cfg, t->roleType);
        if (skin && !Owns(user, skin->id)) user["get_themes"].push_back(skin->id);
    }
}

rt::Json& BoxSlots(Ctx& c) {
    rt::Json& user = c.a.Mut(kUser);
    rt::Json& box = user["box"];
    if (box.is_object()) {
        // The object form {"0":[id,t],...} becomes the array form.
        rt::Json arr = rt::Json::array();
        for (int i = 0; i < 4; ++i) {
            std::string k = std::to_string(i);
            arr.push_back(box.contains(k) && box[k].is_array() ? box[k] : rt::Json::array());
        }
        box = std::move(arr);
    }
    if (!box.is_array()) box = rt::Json::array();
    while (box.size() < 4) box.push_back(rt::Json::array());
    return box;
}

int FreeSlot(rt::Json& box) {
    for (size_t i = 0; i < box.size() && i < 4; ++i)
        if (!box[i].is_array() || box[i].empty()) return static_cast<int>(i);
    return -1;
}

enum class BoxMode { OpenWhenFull, DiscardWhenFull };

void GrantEntries(Ctx& c, const std::string& entries, const std::string& drops, rt::Json& rewards, BoxMode mode, int depth);

void Grant(Ctx& c, int64_t code, int64_t amount, rt::Json& rewards, BoxMode mode, int depth) {
    if (amount < 0) Fail(kServerError, "奖励配置错误");
    if (code == 1000) {
        rt::Json& user = c.a.Mut(kUser);
        user["money"] = Int(user, "money") + amount;
    } else if (code == 2000) {
        rt::Json& user = c.a.Mut(kUser);
        user["diamond"] = Int(user, "diamond") + amount;
    } else if (code >= 6000 && code < 11000) {
        if (!c.cfg.Theme(static_cast<int>(code - 6000))) Fail(kServerError, "奖励配置错误");
        GrantTheme(c, static_cast<int>(code - 6000));
        return;  // the reward dialog has no picture for themes; the shop shows them owned
    } else if (code >= 11000 && code < 13000) {
        rt::Json& items = ObjectMember(c.a.Mut(kUser), "items");
        AddCount(items, std::to_string(code - 11000), amount);
    } else if (code >= 13000 && code < 26000) {
        int boxId = static_cast<int>(code - 13000);
        const BoxRow* row = c.cfg.Box(boxId);
        if (!row) Fail(kServerError, "奖励配置错误");
        for (int64_t n = 0; n < amount; ++n) {
            rt::Json& box = BoxSlots(c);
            int slot = FreeSlot(box);
            if (slot >= 0) {
                box[static_cast<size_t>(slot)] = rt::Json::array({boxId, c.now});
                AddCount(rewards, std::to_string(code), 1);
            } else if (mode == BoxMode::DiscardWhenFull) {
                PendingGrant g;
                g.userId = c.a.UserId();
                g.kind = "discard";
                g.code = boxId;
                g.amount = 1;
                g.expiresAt = c.now + c.set.discardExpirySeconds;
                c.tx.AddPending(g);
                rt::Json& discard = c.answer["discard_box"];
                if (!discard.is_object()) discard = rt::Json::object();
                AddCount(discard, std::to_string(code), 1);
            } else {
                // No slot free: the box opens at once and its contents join this reward.
                if (depth > 3) Fail(kServerError, "奖励配置错误");
                GrantEntries(c, row->rewardEntities, row->dropIds, rewards, mode, depth + 1);
                CountEvent(c, "boxes", 1);
            }
        }
        return;
    } else {
        Fail(kServerError, "奖励配置错误");
    }
    AddCount(rewards, std::to_string(code), amount);
}

void GrantDrops(Ctx& c, const std::string& drops, rt::Json& rewards, BoxMode mode, int depth) {
    std::string all = Trim(drops);
    size_t start = 0;
    while (!all.empty() && start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        std::string group = Trim(std::string_view(all).substr(start, comma - start));
        start = comma + 1;
        if (group.empty()) continue;
        auto rows = c.cfg.RewardGroup(group);
        int64_t total = 0;
        for (const auto* r : rows) total += r->weight;
        if (total <= 0) {
            rt::LogWarn(rt::Cat("server: drop group without weight: ", group));
            continue;
        }
        int64_t pick = static_cast<int64_t>(Rng()() % static_cast<uint64_t>(total));
        for (const auto* r : rows) {
            if (pick < r->weight) {
                Grant(c, r->item, r->num, rewards, mode, depth);
                break;
            }
            pick -= r->weight;
        }
    }
}

void GrantEntries(Ctx& c, const std::string& entries, const std::string& drops, rt::Json& rewards, BoxMode mode, int depth) {
    auto list = ParseEntries(entries);
    if (!list) Fail(kServerError, "奖励配置错误");
    for (const auto& e : *list) Grant(c, e.code, e.amount, rewards, mode, depth);
    GrantDrops(c, drops, rewards, mode, depth);
}

// Deducts a price; refuses with the currency's "不足" text when short.
void Pay(Ctx& c, const Entry& price, const char* shortCode = kShort) {
    if (price.amount < 0) Fail(kMalformed, "价格错误");
    if (price.amount == 0) return;
    rt::Json& user = c.a.Mut(kUser);
    if (price.code == 1000 || price.code == 2000) {
        const char* key = price.code == 1000 ? "money" : "diamond";
        int64_t have = Int(user, key);
        if (have < price.amount) Fail(shortCode, NameOfCurrency(price.code) + "不足");
        user[key] = have - price.amount;
    } else if (price.code >= 11000 && price.code < 13000) {
        rt::Json& items = ObjectMember(user, "items");
        std::string key = std::to_string(price.code - 11000);
        int64_t have = items.contains(key) ? Int(items, key) : 0;
        if (have < price.amount) Fail(shortCode, "碎片不足");
        items[key] = have - price.amount;
    } else {
        Fail(kServerError, "价格配置错误");
    }
}

bool TakePending(Ctx& c, const char* kind, int64_t code, int64_t amount) {
    for (const auto& g : c.tx.ListPending(c.a.UserId(), kind, c.now)) {
        if (g.code == code && g.amount == amount) {
            c.tx.DeletePending(g);
            return true;
        }
    }
    return false;
}

void OpenPending(Ctx& c, const char* kind, const std::string& ref, int64_t code, int64_t amount, int64_t ttl) {
    PendingGrant g;
    g.userId = c.a.UserId();
    g.kind = kind;
    g.ref = ref;
    g.code = code;
    g.amount = amount;
    g.expiresAt = c.now + ttl;
    c.tx.AddPending(g);
}

rt::Json DrawMallOffer(const Ctx& c) {
    std::vector<int> shelf;
    for (const auto& m : c.cfg.MallRows()) {
        bool fixed = m.id == 1 || m.id == 2 || m.id == 3 || m.mallId == 3;
        if (c.set.mallOfferShelf == 0 ? !fixed : m.mallId == c.set.mallOfferShelf) shelf.push_back(m.id);
    }
    std::shuffle(shelf.begin(), shelf.end(), Rng());
    if (shelf.size() > static_cast<size_t>(std::max(0, c.set.mallOfferSize))) shelf.resize(static_cast<size_t>(c.set.mallOfferSize));
    std::sort(shelf.begin(), shelf.end());
    rt::Json out = rt::Json::array();
    for (int id : shelf) out.push_back(id);
    return out;
}

// ---- new accounts and the day change -------------------------------------

void FillNewAccount(Ctx& c, const Params& login, const std::string& registerIp) {
    const GameConfig& cfg = c.cfg;
    int64_t uid = c.a.UserId();
    rt::Json owned = rt::Json::array();
    auto own = [&](int id) {
        for (const auto& v : owned)
            if (v.get<int>() == id) return;
        owned.push_back(id);
    };
    const ThemeRow* firstHero = nullptr;
    for (const auto& t : cfg.Themes()) {
        if (t.type == 1 && !firstHero) firstHero = &t;
        if (t.requireType == 1) own(t.id);
    }
    if (firstHero) own(firstHero->id);
    rt::Json equip = rt::Json::object();
    // The first owned hero in table order.
    for (const auto& t : cfg.Themes()) {
        if (t.type != 1) continue;
        bool has = false;
        for (const auto& v : owned) has = has || v.get<int>() == t.id;
        if (has) {
            equip["1"] = t.id;
            break;
        }
    }
    for (int r = 0; r <= 4; ++r) {
        const ThemeRow* skin = DefaultSkin(cfg, r);
        if (!skin) continue;
        equip[std::to_string(1000 + r)] = skin->id;
    }
    // Every owned hero also owns its default skin.
    for (const auto& t : cfg.Themes()) {
        if (t.type != 1) continue;
        bool has = false;
        for (const auto& v : owned) has = has || v.get<int>() == t.id;
        if (has)
            if (const ThemeRow* skin = DefaultSkin(cfg, t.roleType)) own(skin->id);
    }

    std::string today = DayText(c.set, c.now);
    c.a.Mut(kUser) = rt::Json{
        {"user_id", uid}, {"money", c.set.startMoney}, {"diamond", c.set.startDiamond}, {"stage", 0},
        {"level", 1}, {"exp", 0}, {"level_rewarded", 1}, {"equip_themes", equip}, {"get_themes", owned},
        {"attrs", rt::Json::array()}, {"items", rt::Json::array()},
        {"box", rt::Json::array({rt::Json::array(), rt::Json::array(), rt::Json::array(), rt::Json::array()})},
        {"last_login_ip", ""}, {"last_login_time", 0}, {"login_times", 0}, {"first_game_time", 0},
        {"last_game_time", 0}, {"game_times", 0}, {"vmoney", 0}, {"vdiamond", 0}, {"max_score", 0},
        {"revival", 0}, {"energy", 0}, {"energy_recovery_time", 0}, {"video_times", 0}, {"last_video_time", 0},
        {"favorite_times", 0}, {"last_favorite_time", 0}, {"last_action_time", c.now},
        {"progress_themes", rt::Json::object()}, {"used_themes", rt::Json::array()}};

    auto field = [&](const char* name, size_t maxChars) {
        std::string v = Trim(login.Get(name));
        if (CodePointCount(v) > maxChars || HasControlChars(v)) v.clear();
        return v;
    };
    std::string nickname = field("nickname", 12);
    if (nickname.empty()) nickname = "神秘玩家";
    std::string avatar = Trim(login.Get("avatar"));
    if (!cfg.IsHeadName(avatar)) avatar = "headIcon_0";
    std::string country = field("country", 32);
    if (country.empty()) country = "中国";
    std::string device = login.Get("device");
    if (!device.empty() && device.back() == '$') device.pop_back();
    if (CodePointCount(device) > 64 || HasControlChars(device)) device.clear();
    c.a.Mut(kBase) = rt::Json{
        {"user_id", uid}, {"user_type", 0}, {"openid", ""}, {"unionid", ""}, {"nickname", nickname},
        {"cnickname", ""}, {"avatar", avatar}, {"country", country}, {"province", field("province", 32)},
        {"city", field("city", 32)}, {"gender", field("gender", 8)}, {"progress", 0},
        {"scene", field("scene", 64)}, {"top_scene", ""}, {"invite_user", field("share_id", 64)},
        {"register_time", c.now}, {"register_ip", registerIp}, {"device", device}};
    c.a.Mut(kInvite) = rt::Json{{"user_id", uid}, {"invite_count", 0}, {"invite_users", rt::Json::array()},
                                {"expire_time", 0}, {"user_rewarded_time", 0}, {"number_rewarded_time", 0}};
    c.a.Mut(kSign) = rt::Json{{"user_id", uid}, {"sign_days", 0}, {"sign_time", 0}};
    c.a.Mut(kLottery) = rt::Json{{"user_id", uid}, {"free_times", 0}, {"share_times", 0}, {"video_times", 0},
                                 {"diamond_times", 0}, {"day_free_times", 0}, {"day_share_times", 0},
                                 {"day_video_times", 0}, {"day_diamond_times", 0}, {"refresh_time", c.now},
                                 {"fail_times", 0}};
    c.a.Mut(kShare) = rt::Json{{"user_id", uid}, {"date", today}, {"total", 0}, {"detail", rt::Json::object()}};
    c.a.Mut(kVideo) = rt::Json{{"user_id", uid}, {"date", today}, {"total", 0}, {"detail", rt::Json::object()}};
    c.a.Mut(kMall) = rt::Json{{"user_id", uid}, {"suipian_products", DrawMallOffer(c)}, {"buyed", rt::Json::array()},
                              {"refresh_time", c.now}};
    c.a.Mut(kAch) = rt::Json::object();
    c.a.Mut(kClient) = rt::Json::array();
}

// The first call of a new server day resets the daily counters and offers.
void DailyReset(Ctx& c) {
    std::string today = DayText(c.set, c.now);
    if (rt::MemberText(c.a.Get(kVideo), "date") == today) return;
    rt::Json& video = c.a.Mut(kVideo);
    video["date"] = today;
    video["total"] = 0;
    video["detail"] = rt::Json::object();
    rt::Json& share = c.a.Mut(kShare);
    share["date"] = today;
    share["total"] = 0;
    share["detail"] = rt::Json::object();
    rt::Json& lottery = c.a.Mut(kLottery);
    for (const char* k : {"day_free_times", "day_share_times", "day_video_times", "day_diamond_times"}) lottery[k] = 0;
    lottery["refresh_time"] = c.now;
    rt::Json& mall = c.a.Mut(kMall);
    mall["buyed"] = rt::Json::array();
    mall["suipian_products"] = DrawMallOffer(c);
    mall["refresh_time"] = c.now;
}

int64_t VideoCounter(Ctx& c, const char* key) {
    const rt::Json& detail = Member(c.a.Get(kVideo), "detail");
    return detail.is_object() && detail.contains(key) ? Int(detail, key) : 0;
}

void BumpVideo(Ctx& c, const char* key) {
    rt::Json& video = c.a.Mut(kVideo);
    rt::Json& detail = ObjectMember(video, "detail");
    AddCount(detail, key, 1);
    video["total"] = Int(video, "total") + 1;
}

// ---- the calls -----------------------------------------------------------

void UserAuth(Ctx& c) {
    rt::Json base = c.a.Get(kBase);
    std::string nickname = Trim(c.p.Get("nickname"));
    if (!nickname.empty()) {
        if (CodePointCount(nickname) > 12) Fail(kMalformed, "昵称最多12个字");
        if (HasControlChars(nickname)) Fail(kMalformed, "昵称含有不能使用的字符");
        base["nickname"] = nickname;
    }
    std::string avatar = Trim(c.p.Get("avatar"));
    if (!c.cfg.IsHeadName(avatar)) Fail(kMalformed, "头像不存在");
    base["avatar"] = avatar;
    for (const char* key : {"gender", "country", "province", "city"}) {
        if (!c.p.Has(key)) continue;
        std::string v = Trim(c.p.Get(key));
        if (CodePointCount(v) > 32 || HasControlChars(v)) Fail(kMalformed, "资料格式错误");
        base[key] = v;
    }
    c.a.Mut(kBase) = std::move(base);
}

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
    if (win) gain += m->winExp;

    c.tx.SetPlayState(c.a.UserId(), kPlayEnded, win ? 1 : 0);
    c.tx.DeletePendingRef(c.a.UserId(), "collect", playId);
    OpenPending(c, "collect", playId, 1000, win ? m->win : m->fail, c.set.collectExpirySeconds);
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

void FissionVd(Ctx& c) {
    auto code = ParseInt(Trim(c.p.Get("reward_item")));
    if (!code) Fail(kMalformed, "参数错误：reward_item");
    int64_t num = ParamAmount(c, "reward_num");
    const std::string& channel = c.p.Get("channel");
    bool video = channel == "video";
    if (!video && !channel.empty()) Fail(kMalformed, "参数错误：channel");
    bool found = false;
    for (const auto& g : c.tx.ListPending(c.a.UserId(), "collect", c.now)) {
        if (g.code == *code && ((!video && g.amount == num) || (video && g.amount * 2 == num))) {
            c.tx.DeletePendingRef(c.a.UserId(), "collect", g.ref);
            found = true;
            break;
        }
    }
    if (!found && video) found = TakePending(c, "double", *code, num);
    if (!found) Fail(kState, "没有可以领取的奖励");
    rt::Json rewards = rt::Json::object();
    Grant(c, *code, num, rewards, BoxMode::OpenWhenFull, 0);
    if (video) BumpVideo(c, "reward");
}

void ThemeBuy(Ctx& c) {
    int64_t id = ParamInt(c, "id");
    const ThemeRow* t = c.cfg.Theme(static_cast<int>(id));
    if (!t) Fail(kState, "商品不存在");
    if (Owns(c.a.Get(kUser), t->id)) Fail(kLimit, "已经拥有");
    auto price = ParseEntry(c.p.Get("consume_entities"));
    if (!price) Fail(kMalformed, "参数错误：consume_entities");
    if (t->type == 2001) {
        // The unlock price was paid by the deduct call just before.
        const TalentUpgradeRow* u1 = c.cfg.TalentUpgrade(t->roleType * 100 + 1);
        if (!u1 || !(*price == Entry{1000, 0})) Fail(kMalformed, "价格不符");
        if (!TakePending(c, "credit", u1->consumeEntity, u1->consumeAmount)) Fail(kState, "请先支付解锁费用");
    } else {
        if (t->itemsCode == 0) Fail(kState, "无法购买");
        Entry own{t->itemsCode, t->requireNum};
        if (!(*price == own)) Fail(kMalformed, "价格不符");
        if (own.code >= 11000 && own.code < 13000) {
            const rt::Json& items = Member(c.a.Get(kUser), "items");
            std::string key = std::to_string(own.code - 11000);
            int64_t have = items.is_object() && items.contains(key) ? Int(items, key) : 0;
            if (have < own.amount) Fail(kShort, t->name + "碎片不足");
        }
        Pay(c, own);
    }
    GrantTheme(c, t->id);
}

void ThemeEquip(Ctx& c) {
    int64_t id = ParamInt(c, "id");
    const ThemeRow* t = c.cfg.Theme(static_cast<int>(id));
    if (!t) Fail(kState, "物品不存在");
    if (t->type != 1 && (t->type < 1000 || t->type > 1004)) Fail(kState, "该物品不能装备");
    if (!Owns(c.a.Get(kUser), t->id)) Fail(kState, "尚未拥有");
    rt::Json& user = c.a.Mut(kUser);
    ObjectMember(user, "equip_themes")[std::to_string(t->type)] = t->id;
}

void FissionDeduct(Ctx& c) {
    auto item = ParseInt(Trim(c.p.Get("item")));
    if (!item || (*item != 1000 && *item != 2000)) Fail(kMalformed, "参数错误：item");
    int64_t num = ParamAmount(c, "num");
    Pay(c, Entry{*item, num});
    OpenPending(c, "credit", "", *item, num, c.set.creditExpirySeconds);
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
        int64_t old = 0;
        if (stored.is_object() && stored.contains(key)) old = ParseInt(rt::MemberText(stored, key)).value_or(0);
        auto next = ParseInt(val);
        if (!next || *next != old + 1) Fail(kState, "天赋等级不符");
        const TalentUpgradeRow* u = c.cfg.TalentUpgrade(talent->roleType * 100 + static_cast<int>(*next) + 1);
        if (!u || *next + 1 > u->levelMax) Fail(kLimit, "天赋已达最高等级");
        if (!TakePending(c, "credit", u->consumeEntity, u->consumeAmount)) Fail(kState, "请先支付升级费用");
    }
    bool isNew = !stored.is_object() || !stored.contains(key);
    if (isNew && stored.is_object() && stored.size() >= 64) Fail(kLimit, "存储的设置太多");
    rt::Json& client = c.a.Mut(kClient);
    if (!client.is_object()) client = rt::Json::object();
    client[key] = val;
}

void MallBuy(Ctx& c) {
    int64_t id = ParamInt(c, "id");
    const MallRow* row = c.cfg.Mall(static_cast<int>(id));
    if (!row) Fail(kState, "商品不存在");
    const rt::Json& mall = c.a.Get(kMall);
    bool offered = id == 1 || id == 2 || id == 3 || row->mallId == 3;
    const rt::Json& offer = Member(mall, "suipian_products");
    if (!offered && offer.is_array())
        for (const auto& v : offer) offered = offered || ParseInt(rt::TextForm(v)) == id;
    if (!offered) Fail(kState, "商品不在货架上");
    const rt::Json& buyed = Member(mall, "buyed");
    std::string key = std::to_string(id);
    int64_t bought = buyed.is_object() && buyed.contains(key) ? Int(buyed, key) : 0;
    if (bought >= row->limit) Fail(kLimit, "今日购买次数已用完");
    auto theirs = ParseEntries(c.p.Get("consume_entities"));
    auto ours = ParseEntries(row->consume);
    if (!theirs || !ours || *theirs != *ours) Fail(kMalformed, "价格不符");
    for (const auto& e : *ours) Pay(c, e);
    rt::Json rewards = rt::Json::object();
    GrantEntries(c, row->rewardEntities, row->dropIds, rewards, BoxMode::OpenWhenFull, 0);
    rt::Json& m = c.a.Mut(kMall);
    AddCount(ObjectMember(m, "buyed"), key, 1);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

void MallRefresh(Ctx& c) {
    auto price = ParseEntries(c.p.Get("consume_entities"));
    if (!price) Fail(kMalformed, "参数错误：consume_entities");
    for (const auto& e : *price)
        if (e.amount != 0) Fail(kMalformed, "价格不符");
    if (VideoCounter(c, "mall_refresh") >= c.set.mallRefreshPerDay) Fail(kLimit, "今日刷新次数已用完");
    BumpVideo(c, "mall_refresh");
    rt::Json& mall = c.a.Mut(kMall);
    rt::Json offer = DrawMallOffer(c);
    rt::Json& buyed = ObjectMember(mall, "buyed");
    for (const auto& v : offer) buyed.erase(std::to_string(v.get<int>()));
    mall["suipian_products"] = std::move(offer);
    mall["refresh_time"] = c.now;
}

void BoxOpen(Ctx& c) {
    int64_t id = ParamInt(c, "id");
    int64_t index = ParamInt(c, "index");
    const BoxRow* row = c.cfg.Box(static_cast<int>(id));
    if (!row) Fail(kState, "宝箱不存在");
    if (index == -1) {
        if (!TakePending(c, "discard", id, 1)) Fail(kState, "宝箱不存在");
    } else {
        if (index < 0 || index > 3) Fail(kMalformed, "参数错误：index");
        rt::Json& box = BoxSlots(c);
        const rt::Json& slot = box[static_cast<size_t>(index)];
        if (!slot.is_array() || slot.size() < 2 || ParseInt(rt::TextForm(slot[0])) != id) Fail(kState, "宝箱不存在");
        int64_t since = ParseInt(rt::TextForm(slot[1])).value_or(c.now);
        if (c.now < since + row->openTime) {
            // Early opening after a rewarded video, which only the phone can judge: capped.
            if (VideoCounter(c, "box") >= c.set.boxVideoPerDay) Fail(kLimit, "今日看视频开箱次数已用完");
            BumpVideo(c, "box");
        }
        box[static_cast<size_t>(index)] = rt::Json::array();
    }
    rt::Json rewards = rt::Json::object();
    GrantEntries(c, row->rewardEntities, row->dropIds, rewards, BoxMode::OpenWhenFull, 0);
    CountEvent(c, "boxes", 1);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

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
    for (const auto& r : c.tx.TopScores(static_cast<int>(n))) list.push_back(RankEntry(r.userId, r.nickname, r.avatar, r.score, ++place));
    const rt::Json& base = c.a.Get(kBase);
    int64_t score = Int(c.a.Get(kUser), "max_score");
    int64_t above = c.tx.CountAbove(score, c.a.UserId());
    c.answer["user_rank"] = RankEntry(c.a.UserId(), rt::MemberText(base, "nickname"), rt::MemberText(base, "avatar"), score, above + 1);
    c.answer["rank_list"] = std::move(list);
}

void SignSign(Ctx& c) {
    const rt::Json& sign = c.a.Get(kSign);
    int64_t last = Int(sign, "sign_time");
    if (last > 0 && DayIndex(c.set, last) == DayIndex(c.set, c.now)) Fail(kLimit, "今日已签到");
    int64_t days = std::max<int64_t>(0, Int(sign, "sign_days"));
    int rowId = static_cast<int>((days < 7 ? 101 : 108) + days % 7);
    const RewardRow* row = c.cfg.Reward(rowId);
    if (!row) Fail(kServerError, "签到配置错误");
    auto item = ParseInt(Trim(c.p.Get("reward_item")));
    auto num = ParseIntegralAmount(Trim(c.p.Get("reward_num")));
    if (!item || !num || *item != row->item || *num != row->num) Fail(kMalformed, "签到奖励与服务器不一致，请重新打开签到");
    rt::Json rewards = rt::Json::object();
    Grant(c, row->item, row->num, rewards, BoxMode::OpenWhenFull, 0);
    rt::Json& s = c.a.Mut(kSign);
    s["sign_days"] = days + 1;
    s["sign_time"] = c.now;
    if (c.cfg.AppSettingText("SignIsCheck") == "1" && (row->item == 1000 || row->item == 2000))
        OpenPending(c, "double", "", row->item, row->num, c.set.doubleExpirySeconds);
    CountEvent(c, "signs", 1);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

void AchievementGetRewards(Ctx& c) {
    int64_t type = ParamInt(c, "type");
    auto levels = c.cfg.AchievementKind(static_cast<int>(type));
    if (levels.empty()) Fail(kState, "成就不存在");
    const rt::Json& ach = c.a.Get(kAch);
    std::string key = std::to_string(type);
    rt::Json entry = ach.is_object() && ach.contains(key) && ach[key].is_object()
                         ? ach[key]
                         : rt::Json{{"user_id", c.a.UserId()}, {"type", type}, {"level", 0}, {"progress", 0}};
    int64_t claimed = Int(entry, "level");
    int64_t progress = Int(entry, "progress");
    if (claimed >= static_cast<int64_t>(levels.size())) Fail(kLimit, "成就奖励已全部领取");
    const AchievementRow* next = levels[static_cast<size_t>(claimed)];
    if (progress < next->requireNum) Fail(kState, "成就尚未达成");
    rt::Json rewards = rt::Json::object();
    Grant(c, next->rewards, next->amount, rewards, BoxMode::OpenWhenFull, 0);
    entry["level"] = claimed + 1;
    rt::Json& out = c.a.Mut(kAch);
    if (!out.is_object()) out = rt::Json::object();
    out[key] = std::move(entry);
    c.a.Send(kUser);
}

void Lottery(Ctx& c) {
    auto price = ParseEntry(c.p.Get("consume_entities"));
    if (!price) Fail(kLotteryRefusal, "抽奖价格不符");
    rt::Json& lottery = c.a.Mut(kLottery);
    if (*price == Entry{1000, 0}) {
        if (VideoCounter(c, "lottry") >= c.cfg.LotteryVideoTimes()) Fail(kLotteryRefusal, "今日次数已用完");
        BumpVideo(c, "lottry");
        lottery["video_times"] = Int(lottery, "video_times") + 1;
        lottery["day_video_times"] = Int(lottery, "day_video_times") + 1;
    } else {
        auto ours = ParseEntry(c.cfg.AppSettingText("LotteryMoney"));
        if (!ours || !(*price == *ours)) Fail(kLotteryRefusal, "抽奖价格不符");
        Pay(c, *ours, kLotteryRefusal);
        lottery["diamond_times"] = Int(lottery, "diamond_times") + 1;
        lottery["day_diamond_times"] = Int(lottery, "day_diamond_times") + 1;
    }
    int64_t total = 0;
    for (const auto& r : c.cfg.LotteryRows()) total += r.weight;
    int64_t pick = static_cast<int64_t>(Rng()() % static_cast<uint64_t>(total));
    int chosen = 1;
    for (const auto& r : c.cfg.LotteryRows()) {
        if (pick < r.weight) {
            chosen = r.id;
            break;
        }
        pick -= r.weight;
    }
    c.tx.DeletePendingKind(c.a.UserId(), "prize");
    OpenPending(c, "prize", "", chosen, 1, 24 * 3600);
    CountEvent(c, "lotteries", 1);
    c.a.Send(kUser);
    c.a.Send(kVideo);
    c.answer["lottery_id"] = chosen;
}

void FissionDrop(Ctx& c) {
    auto prizes = c.tx.ListPending(c.a.UserId(), "prize", c.now);
    if (prizes.empty()) Fail(kState, "没有可以领取的奖品");
    const LotteryRow* row = c.cfg.Lottery(static_cast<int>(prizes.front().code));
    if (!row) Fail(kState, "没有可以领取的奖品");
    std::string theirs = Trim(c.p.Get("reward_entities"));
    bool match;
    if (row->rewardItem.empty()) {
        match = theirs.empty();
    } else {
        auto e = ParseEntry(theirs);
        match = e && e->code == *ParseInt(row->rewardItem) && e->amount == *ParseIntegralAmount(row->rewardNum);
    }
    if (!match || Trim(c.p.Get("drop_ids")) != row->rewardIds) Fail(kMalformed, "奖品与服务器不一致");
    c.tx.DeletePending(prizes.front());
    rt::Json rewards = rt::Json::object();
    std::string entries = row->rewardItem.empty() ? "" : row->rewardItem + ":" + row->rewardNum;
    GrantEntries(c, entries, row->rewardIds, rewards, BoxMode::OpenWhenFull, 0);
    c.a.Send(kUser);
    c.answer["rewards"] = std::move(rewards);
}

void LevelReward(Ctx& c) {
    const rt::Json& user = c.a.Get(kUser);
    int64_t level = std::max<int64_t>(1, Int(user, "level", 1));
    const LevelRow* row = c.cfg.Level(static_cast<int>(level));
    if (!row) Fail(kServerError, "等级配置错误");
    if (Int(user, "level_rewarded", 1) != level) {
        Entry e = *ParseEntry(row->reward);
        rt::Json rewards = rt::Json::object();
        Grant(c, e.code, e.amount, rewards, BoxMode::OpenWhenFull, 0);
        c.a.Mut(kUser)["level_rewarded"] = level;
        OpenPending(c, "double", "", e.code, e.amount, c.set.doubleExpirySeconds);
    }
    c.a.Send(kUser);
    c.answer["rewards"] = row->reward;
}

using Handler = void (*)(Ctx&);
const std::unordered_map<std::string, Handler>& Handlers() {
    static const std::unordered_map<std::string, Handler> table = {
        {"user/auth", UserAuth},
        {"game/start", GameStart},
        {"game/play", GameEnd},
        {"fission/vd", FissionVd},
        {"theme/buy", ThemeBuy},
        {"theme/equip", ThemeEquip},
        {"fission/deduct", FissionDeduct},
        {"client/set", ClientSet},
        {"client/get", [](Ctx& c) { c.a.Send(kClient); }},
        {"mall/buy", MallBuy},
        {"mall/refresh", MallRefresh},
        {"box/open", BoxOpen},
        {"ranking/get", RankingGet},
        {"sign/sign", SignSign},
        {"achievement/getRewards", AchievementGetRewards},
        {"lottery/lottery", Lottery},
        {"fission/drop", FissionDrop},
        {"fission/levelreward", LevelReward},
    };
    return table;
}

const std::set<std::string>& NotOffered() {
    static const std::set<std::string> paths = {"theme/fission", "fission/share", "game/revival", "treasure/click",
                                                "attr/upgrade"};
    return paths;
}

// The answer: the envelope, the call's own members, then the sections as the
// texts just stored (Flush() has run), so nothing is serialised twice.
std::string Success(const rt::Json& members, const Account& a, bool allSections) {
    std::string out = "{\"code\":\"0\",\"message\":\"\"";
    for (auto it = members.begin(); it != members.end(); ++it) {
        out += ',';
        out += rt::Dump(rt::Json(it.key()));
        out += ':';
        out += rt::Dump(it.value());
    }
    for (size_t i = 0; i < kSectionCount; ++i) {
        if (!allSections && !a.Sent(static_cast<Sec>(i))) continue;
        out += ",\"";
        out += kSectionNames[i];
        out += "\":";
        out += a.Record().sections[i];
    }
    out += '}';
    return out;
}

}  // namespace

Reply Refuse(const std::string& code, const std::string& message, int status) {
    rt::Json out = rt::Json::object();
    out["code"] = code;
    out["message"] = message;
    return Reply{status, rt::Dump(out)};
}

// Logins per address in the last minute (only when a limit is set).
class LoginLimiter {
public:
    bool Allow(const std::string& ip, int64_t now, int perMinute) {
        if (perMinute <= 0) return true;
        std::lock_guard<std::mutex> lock(mutex_);
        auto& q = seen_[ip];
        while (!q.empty() && q.front() <= now - 60) q.pop_front();
        if (static_cast<int>(q.size()) >= perMinute) return false;
        q.push_back(now);
        if (seen_.size() > 100000) seen_.clear();
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<int64_t>> seen_;
};

Game::Game(std::shared_ptr<const GameConfig> config, const ServerSettings& settings, Store& store)
    : config_(std::move(config)), settings_(settings), store_(store), limiter_(std::make_unique<LoginLimiter>()) {}

Game::~Game() = default;

bool Game::Knows(const std::string& path) const {
    return path == "user/login" || path == "config/table" || Handlers().count(path) || NotOffered().count(path);
}

Reply Game::Handle(const std::string& path, const Params& params, const std::string& remoteIp, int64_t now) {
    try {
        if (path == "user/login") return Login(params, remoteIp, now);
        if (NotOffered().count(path)) return Refuse(kNotOffered, "该功能暂未开放");
        return AuthenticatedCall(path, params, now);
    } catch (const Refusal& r) {
        return Refuse(r.code, r.message);
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("server: ", path, " failed: ", e.what()));
        return Refuse(kServerError, "服务器繁忙，请稍后再试", 500);
    }
}


Reply Game::Login(const Params& p, const std::string& remoteIp, int64_t now) {
    std::string code = Trim(p.Get("code"));
    if (code.empty() || code.size() > 128 || HasControlChars(code)) Fail(kMalformed, "登录参数错误");
    if (!limiter_->Allow(remoteIp, now, settings_.loginsPerMinutePerIp)) Fail(kLimit, "登录太频繁，请稍后再试");

    auto tx = store_.Begin();
    bool created = false;
    auto uid = tx->FindAccountByCode(code);
    if (!uid) {
        uid = tx->CreateAccount(code, now);
        created = true;
    }
    AccountRecord rec;
    if (!tx->LoadAccount(*uid, rec)) Fail(kServerError, "账号读取失败");
    Account a(std::move(rec));
    Ctx c{*config_, settings_, *tx, now, a, p};
    if (created) {
        FillNewAccount(c, p, remoteIp);
        RefreshOwnedKinds(c);
    }
    int64_t lastLogin = Int(a.Get(kUser), "last_login_time");
    bool dayFirst = lastLogin == 0 || DayIndex(settings_, lastLogin) != DayIndex(settings_, now);
    DailyReset(c);
    rt::Json& user = a.Mut(kUser);
    user["last_login_time"] = now;
    user["login_times"] = Int(user, "login_times") + 1;
    user["last_login_ip"] = remoteIp;

    // One live token per account: a new login replaces the old one.
    std::string token = RandomId(16);
    tx->DeleteTokensOf(a.UserId());
    tx->PutToken(Sha256Hex(token), a.UserId(), now + settings_.tokenTtlSeconds);
    tx->SaveAccount(a.Flush(), a.DirtyFlags());
    tx->Commit();

    rt::Json members = rt::Json::object();
    members["day_first"] = dayFirst ? "1" : "0";
    members["token"] = token;
    members["table_version"] = config_->Version();
    members["city_deny"] = "false";
    members["t"] = std::to_string(now);
    members["app_setting"] = config_->AppSetting();
    rt::LogInfo(rt::Cat("server: login of account ", a.UserId(), created ? " (new)" : ""));
    return Reply{200, Success(members, a, true)};
}

Reply Game::AuthenticatedCall(const std::string& path, const Params& p, int64_t now) {
    bool table = path == "config/table";
    Handler handler = nullptr;
    if (!table) {
        auto it = Handlers().find(path);
        if (it == Handlers().end()) return Refuse(kNotOffered, "该功能暂未开放", 404);
        handler = it->second;
    }
    const std::string& token = p.Get("token");
    if (token.empty() || token.size() > 64) Fail(kBadToken, "登录已失效，请重新进入游戏");
    std::string hash = Sha256Hex(token);

    auto tx = store_.Begin();
    auto owner = tx->FindToken(hash, now);
    if (!owner) Fail(kBadToken, "登录已失效，请重新进入游戏");
    // Sliding expiry, written at most once an hour.
    if (owner->second - now < settings_.tokenTtlSeconds - 3600) tx->ExtendToken(hash, now + settings_.tokenTtlSeconds);
    if (table) {
        tx->Commit();
        return Reply{200, config_->TableAnswer()};
    }

    AccountRecord rec;
    if (!tx->LoadAccount(owner->first, rec)) Fail(kBadToken, "登录已失效，请重新进入游戏");
    Account a(std::move(rec));
    Ctx c{*config_, settings_, *tx, now, a, p};
    DailyReset(c);
    handler(c);
    if (a.Dirty(kUser)) RefreshOwnedKinds(c);
    tx->SaveAccount(a.Flush(), a.DirtyFlags());
    tx->Commit();

    return Reply{200, Success(c.answer, a, false)};
}

// ---- the platform service ------------------------------------------------

namespace {
// The service's bodies are not valid JSON (inner quotes unescaped), so values
// are picked out by name: the text between the quotes after `"name":`.
std::string LenientValue(std::string_view body, std::string_view name, size_t from = 0, size_t* end = nullptr) {
    std::string needle = "\"" + std::string(name) + "\"";
    size_t k = body.find(needle, from);
    if (k == std::string_view::npos) return "";
    size_t colon = body.find(':', k + needle.size());
    if (colon == std::string_view::npos) return "";
    size_t q1 = body.find('"', colon + 1);
    if (q1 == std::string_view::npos) return "";
    size_t q2 = body.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return "";
    if (end) *end = q2 + 1;
    std::string v = Trim(body.substr(q1 + 1, q2 - q1 - 1));
    if (v.size() > 256) v.resize(256);
    if (!IsValidUtf8(v)) v.clear();
    return v;
}
}  // namespace

bool Game::IsSdkPath(const std::string& path) const {
    return path == "default/login/reqLogin" || path == "default/lobby/reqConfig" || path == "collect/pushEvents";
}

Reply Game::HandleSdk(const std::string& path, const std::string& body, int64_t now) {
    try {
        if (path == "default/login/reqLogin") {
            std::string openid = LenientValue(body, "openid");
            if (openid.empty() || HasControlChars(openid)) return Refuse(kMalformed, "缺少openid");
            auto tx = store_.Begin();
            int64_t id = tx->SdkUserId(openid, now);
            tx->Commit();
            rt::Json out = rt::Json{{"code", "0"}, {"message", ""}, {"data", rt::Json{{"userId", std::to_string(id)}}}};
            return Reply{200, rt::Dump(out)};
        }
        if (path == "default/lobby/reqConfig") {
            rt::Json data = rt::Json::object();
            size_t open = body.find('['), close = body.find(']', open == std::string::npos ? 0 : open);
            if (open != std::string::npos && close != std::string::npos) {
                std::string_view names = std::string_view(body).substr(open + 1, close - open - 1);
                size_t start = 0;
                int count = 0;
                while (start <= names.size() && count < 32) {
                    size_t comma = names.find(',', start);
                    if (comma == std::string_view::npos) comma = names.size();
                    std::string name = Trim(names.substr(start, comma - start));
                    start = comma + 1;
                    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
                    if (name.empty() || !IsValidUtf8(name) || name.size() > 64) continue;
                    data[name] = config_->AppSettingText(name);
                    ++count;
                }
            }
            return Reply{200, rt::Dump(rt::Json{{"code", "0"}, {"message", ""}, {"data", data}})};
        }
        // collect/pushEvents
        std::string uuid = LenientValue(body, "uuid");
        auto tx = store_.Begin();
        size_t pos = 0;
        for (int n = 0; n < 100; ++n) {
            size_t end = 0;
            std::string eventId = LenientValue(body, "eventId", pos, &end);
            if (end == 0) break;
            pos = end;
            size_t detailEnd = 0, extraEnd = 0;
            std::string detail = LenientValue(body, "detail", pos, &detailEnd);
            std::string extra = LenientValue(body, "extraNum", pos, &extraEnd);
            pos = std::max({pos, detailEnd, extraEnd});
            tx->AddSdkEvent(uuid, eventId, detail, extra, now);
        }
        tx->Commit();
        return Reply{200, "{\"code\":\"0\"}"};
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("server: ", path, " failed: ", e.what()));
        return Refuse(kServerError, "服务器繁忙，请稍后再试", 500);
    }
}

}  // namespace srv
