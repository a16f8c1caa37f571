/*
 * Applies the server-side rules that change a player's account: granting rewards, taking payment,
 * redeeming short-lived grants, counting achievements, creating accounts and rolling daily
 * counters over. Handlers pass a Ctx; the rules read sections with Get, change them with Mut,
 * which marks them for storage, and refuse by throwing through Fail, so partial changes go with
 * the dropped transaction. Grant, GrantEntries and GrantDrops call one another, because a box may
 * open into entries and drop groups that hold more boxes; a depth count stops that recursion.
 * Daily counters are only meaningful once DailyReset has run for the call.
 */
#include "srv/GameRules.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace srv::rules {

std::mt19937_64& Rng() {
    // Each thread seeds its own engine once, so draws need no lock. Use the returned reference
    // only on the thread that asked for it.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    return rng;
}

const rt::Json& Member(const rt::Json& o, const char* key) {
    // One shared null stands in for a missing key or a non-object, so callers can chain lookups
    // and test the type without checking first.
    static const rt::Json kNull;
    if (!o.is_object()) return kNull;
    auto it = o.find(key);
    return it == o.end() ? kNull : *it;
}

int64_t Int(const rt::Json& o, std::string_view key, int64_t fallback) {
    // The value is parsed from its text, so a missing or unparsable member yields the fallback
    // instead of an exception.
    auto v = ParseIntegralAmount(Trim(rt::MemberText(o, key)));
    return v ? *v : fallback;
}

namespace {

std::string NameOfCurrency(int64_t code) {
    if (code == 1000) return "金币";
    if (code == 2000) return "钻石";
    return "道具";
}

// Looks at the first four slots only; one that is not an array, or is an empty array, is free.
// Missing slots are not counted as free, so the array must first be padded by BoxSlots.
int FreeSlot(rt::Json& box) {
    for (size_t i = 0; i < box.size() && i < 4; ++i)
        if (!box[i].is_array() || box[i].empty()) return static_cast<int>(i);
    return -1;
}

// Declared ahead because GrantEntries calls it while its own body calls Grant.
void GrantDrops(Ctx& c, const std::string& drops, rt::Json& rewards, BoxMode mode, int depth);

}  // namespace

// ---- small helpers -------------------------------------------------------

int64_t DayIndex(const ServerSettings& set, int64_t t) {
    int64_t local = t + static_cast<int64_t>(set.dayUtcOffsetMinutes) * 60;
    // Division truncates toward zero, so negative times are shifted to round down: local -1 gives
    // (-1 - 86399) / 86400 = -1, the day before day 0, where plain division would give 0.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

std::string DayText(const ServerSettings& set, int64_t t) {
    // The offset is already inside the day number, so the UTC conversion yields the server's date
    // whatever the host's time zone. With an offset of 480 minutes, t = 57600 becomes local 86400,
    // day 1, "1970-01-02".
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

std::optional<int> ParamId(const Ctx& c, const char* name) {
    std::string text = Trim(c.p.Get(name));
    // The form is checked before the value, to tell a malformed parameter from an impossible id.
    // "-" and "+5" are refused here, "-5" passes and becomes nullopt below, and "031" becomes 31.
    size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits == 0 || text.find_first_not_of("0123456789", text.size() - digits) != std::string::npos)
        Fail(kMalformed, std::string("参数错误：") + name);
    auto v = ParseInt(text);  // nullopt here: too many digits for 64 bits
    if (!v || *v < 0 || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}

int64_t ParamAmount(const Ctx& c, const char* name) {
    auto v = ParseIntegralAmount(Trim(c.p.Get(name)));
    if (!v || *v < 0 || *v > 1000000000) Fail(kMalformed, std::string("参数错误：") + name);
    return *v;
}

bool HasControlChars(std::string_view s) {
    for (char ch : s) {
        // Where char is signed, the bytes of multi-byte UTF-8 characters are negative and would
        // compare below 0x20; the cast keeps Chinese text from counting as control characters.
        unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

// An object member that may be stored as "[]" when empty.
rt::Json& ObjectMember(rt::Json& section, const char* key) {
    rt::Json& v = section[key];
    // Any other stored value, including the null that indexing creates for a missing key, is
    // replaced by an empty object, since the callers go on to use string keys.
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
    // The first matching row in table order wins, so reordering the theme table can change which
    // skin is the default. Callers must handle nullptr for a role with no skin.
    for (const auto& t : cfg.Themes())
        if (t.type == 1000 + hero) return &t;
    return nullptr;
}


// ---- achievements --------------------------------------------------------

void CountEvent(Ctx& c, const std::string& event, int64_t by) {
    // Returning on zero avoids marking the achievement section as changed for nothing.
    if (by == 0) return;
    for (const auto& [kind, ev] : c.set.achievementEvents) {
        // Several kinds may count the same event, so the loop goes on after a match. Kinds without
        // rows in the configuration are skipped and get no stored entry.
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
            // Owned ids that the theme table no longer lists count toward neither total.
            if (!t) continue;
            if (t->type == 1) ++heroes;
            if (t->type >= 1000 && t->type <= 1004) ++skins;
        }
    }
    int64_t level = Int(user, "level", 1);
    for (const auto& [kind, ev] : c.set.achievementEvents) {
        int64_t value;
        // These three are recomputed from the account and overwrite the progress. Other events
        // accumulate through CountEvent and must be left alone here.
        if (ev == "heroes") value = heroes;
        else if (ev == "skins") value = skins;
        else if (ev == "level") value = level;
        else continue;
        if (!c.cfg.HasAchievementKind(kind)) continue;
        const rt::Json& cur = c.a.Get(kAch);
        std::string key = std::to_string(kind);
        // Compared through Get before Mut is called, so an unchanged value does not mark the
        // section for storage.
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
    // Granting an owned theme again adds nothing. The id is not looked up before it is stored, so
    // callers check it first, as Grant does.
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
    // Uses Mut because the stored form may be rewritten, so even a caller that only looks at the
    // slots marks the user section as changed.
    rt::Json& user = c.a.Mut(kUser);
    rt::Json& box = user["box"];
    if (box.is_object()) {
        // The object form {"0":[id,t],...} becomes the array form.
        rt::Json arr = rt::Json::array();
        // Positions are kept: {"2":[7,100]} becomes [[],[],[7,100],[]], and a missing or non-array
        // slot becomes an empty one.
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


// The code's range selects the kind of item, and the offset within the range is its id: 11007 is
// item 7, 13005 is box 5. Currencies and items fall through to the common count at the end; themes
// and boxes return earlier. An unknown code, theme or box refuses the whole call, undoing entries
// already granted in it.
void Grant(Ctx& c, int64_t code, int64_t amount, rt::Json& rewards, BoxMode mode, int depth) {
    if (amount < 0) Fail(kServerError, "奖励配置错误");
    if (code == 1000) {
        rt::Json& user = c.a.Mut(kUser);
        user["money"] = Int(user, "money") + amount;
    } else if (code == 2000) {
        rt::Json& user = c.a.Mut(kUser);
        user["diamond"] = Int(user, "diamond") + amount;
    } else if (code >= 6000 && code < 11000) {
        // The amount plays no part for themes: one is either owned or not.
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
        // Boxes are placed one by one because each may use up the last slot. With one slot free
        // and OpenWhenFull, an amount of 2 stores the first box, counted under its own code, and
        // opens the second, which shows in the rewards only through its contents.
        for (int64_t n = 0; n < amount; ++n) {
            rt::Json& box = BoxSlots(c);
            int slot = FreeSlot(box);
            if (slot >= 0) {
                // A filled slot holds the box id and the time it was placed; FreeSlot relies on
                // this being a non-empty array.
                box[static_cast<size_t>(slot)] = rt::Json::array({boxId, c.now});
                AddCount(rewards, std::to_string(code), 1);
            } else if (mode == BoxMode::DiscardWhenFull) {
                // The box is not lost at once: a ledger entry that expires later is kept for it.
                // The entry holds the bare box id, while the answer uses the full item code.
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
                // Passing depth + 1 is what ends a cycle of boxes containing each other. Started
                // at depth 0, boxes open at depths 0 to 3, and one that would open at depth 4
                // refuses the call.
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


void GrantEntries(Ctx& c, const std::string& entries, const std::string& drops, rt::Json& rewards, BoxMode mode, int depth) {
    // The whole list is parsed before anything is granted. The fixed entries come first, so they
    // take free box slots ahead of the random drops.
    auto list = ParseEntries(entries);
    if (!list) Fail(kServerError, "奖励配置错误");
    for (const auto& e : *list) Grant(c, e.code, e.amount, rewards, mode, depth);
    GrantDrops(c, drops, rewards, mode, depth);
}

// Deducts a price; refuses with the currency's "不足" text when short.
void Pay(Ctx& c, const Entry& price, const char* shortCode) {
    // A negative price would raise the balance when subtracted, so it is refused. A zero price
    // returns before the code is examined and leaves the account unmarked.
    if (price.amount < 0) Fail(kMalformed, "价格错误");
    if (price.amount == 0) return;
    rt::Json& user = c.a.Mut(kUser);
    if (price.code == 1000 || price.code == 2000) {
        const char* key = price.code == 1000 ? "money" : "diamond";
        int64_t have = Int(user, key);
        // The balance is checked before it is written, so a payment cannot take it below zero. The
        // caller chooses the refusal code for a shortage.
        if (have < price.amount) Fail(shortCode, NameOfCurrency(price.code) + "不足");
        user[key] = have - price.amount;
        // What the account spent in all, for the operators' economy figures.
        const char* spent = price.code == 1000 ? "spent_money" : "spent_diamond";
        // Spending is added up apart from the balance, so later grants do not alter it. Item
        // payments keep no such total.
        user[spent] = Int(user, spent) + price.amount;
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

// Only the first entry with exactly this code and amount is deleted, so two identical entries can
// be redeemed once each. Deleting it in the call's transaction means a later refusal brings it
// back.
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
    // The lifetime is added to the call's own time, so `ttl` is in seconds.
    g.expiresAt = c.now + ttl;
    c.tx.AddPending(g);
}

rt::Json DrawMallOffer(const Ctx& c) {
    std::vector<int> shelf;
    for (const auto& m : c.cfg.MallRows()) {
        bool fixed = m.id == 1 || m.id == 2 || m.id == 3 || m.mallId == 3;
        // Shelf 0 means every row except the fixed ones; any other setting picks exactly the rows
        // of that shelf.
        if (c.set.mallOfferShelf == 0 ? !fixed : m.mallId == c.set.mallOfferShelf) shelf.push_back(m.id);
    }
    // Shuffling before the cut makes the choice random, and sorting afterwards only settles the
    // display order. Ids 4 to 7 shuffled to 6,4,7,5 with an offer size of 2 give [4,6]. A shelf no
    // larger than the size is offered whole.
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
    // Several rules below may name the same theme, so ids already in the list are skipped.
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
    // Guarantees a hero to play even when no hero row is marked as owned from the start; nothing
    // is added if the table has no hero.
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
    // Every role from 0 to 4 that has a skin gets its default equipped, whether or not its hero is
    // owned yet.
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
    // Replaces the whole user section. "items" starts as an empty array and turns into an object
    // on the first grant through ObjectMember; "box" starts in the four-slot form that BoxSlots
    // returns.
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
        // Text that is too long or holds control characters is dropped whole, not cut. The limit
        // counts code points, so a Chinese character counts as one, not as its three bytes.
        if (CodePointCount(v) > maxChars || HasControlChars(v)) v.clear();
        return v;
    };
    std::string nickname = field("nickname", 12);
    if (nickname.empty()) nickname = "神秘玩家";
    std::string avatar = Trim(login.Get("avatar"));
    // The client's choice is kept only if it is one of the configured head names.
    if (!cfg.IsHeadName(avatar)) avatar = "headIcon_0";
    std::string country = field("country", 32);
    if (country.empty()) country = "中国";
    std::string device = login.Get("device");
    // One trailing '$' is removed before the length check, so it does not count toward the 64
    // characters.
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
    c.a.Mut(kSign) = rt::Json{{"user_id", uid}, {"sign_days", 0}, {"sign_time", 0}, {"sign_date", ""}};
    c.a.Mut(kLottery) = rt::Json{{"user_id", uid}, {"free_times", 0}, {"share_times", 0}, {"video_times", 0},
                                 {"diamond_times", 0}, {"day_free_times", 0}, {"day_share_times", 0},
                                 {"day_video_times", 0}, {"day_diamond_times", 0}, {"refresh_time", c.now},
                                 {"fail_times", 0}};
    // Share and video start with today's date, so DailyReset leaves a new account alone until the
    // next server day.
    c.a.Mut(kShare) = rt::Json{{"user_id", uid}, {"date", today}, {"total", 0}, {"detail", rt::Json::object()}};
    c.a.Mut(kVideo) = rt::Json{{"user_id", uid}, {"date", today}, {"total", 0}, {"detail", rt::Json::object()}};
    c.a.Mut(kMall) = rt::Json{{"user_id", uid}, {"suipian_products", DrawMallOffer(c)}, {"buyed", rt::Json::array()},
                              {"refresh_time", c.now}};
    // Starts empty; CountEvent and RefreshOwnedKinds create each entry when it is first needed.
    c.a.Mut(kAch) = rt::Json::object();
    c.a.Mut(kClient) = rt::Json::array();
}

// The first call of a new server day resets the daily counters and offers.
void DailyReset(Ctx& c) {
    std::string today = DayText(c.set, c.now);
    // The video section's date alone decides for all four sections, so they must be reset
    // together. Writing today's date into it makes later calls of the day return here.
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
    // Only the per-day counters go back to zero; the running totals such as "free_times" are kept.
    for (const char* k : {"day_free_times", "day_share_times", "day_video_times", "day_diamond_times"}) lottery[k] = 0;
    lottery["refresh_time"] = c.now;
    rt::Json& mall = c.a.Mut(kMall);
    // The purchase list is cleared along with the new draw, so buying limits start afresh each
    // day.
    mall["buyed"] = rt::Json::array();
    mall["suipian_products"] = DrawMallOffer(c);
    mall["refresh_time"] = c.now;
}

int64_t VideoCounter(Ctx& c, const char* key) {
    // Does not compare the date itself: yesterday's count would be returned if DailyReset had not
    // run first. Reading through Get leaves the section unmarked.
    const rt::Json& detail = Member(c.a.Get(kVideo), "detail");
    return detail.is_object() && detail.contains(key) ? Int(detail, key) : 0;
}

void BumpVideo(Ctx& c, const char* key) {
    rt::Json& video = c.a.Mut(kVideo);
    rt::Json& detail = ObjectMember(video, "detail");
    AddCount(detail, key, 1);
    // The total rises with every use, whatever its key, so it stays in step with the per-key
    // counts.
    video["total"] = Int(video, "total") + 1;
}


namespace {

void GrantDrops(Ctx& c, const std::string& drops, rt::Json& rewards, BoxMode mode, int depth) {
    std::string all = Trim(drops);
    size_t start = 0;
    // Each comma-separated group gets its own independent draw. The last one sets `comma` to the
    // text's size, which moves `start` past the end and stops the loop; empty parts are skipped.
    while (!all.empty() && start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        std::string group = Trim(std::string_view(all).substr(start, comma - start));
        start = comma + 1;
        if (group.empty()) continue;
        auto rows = c.cfg.RewardGroup(group);
        int64_t total = 0;
        for (const auto* r : rows) total += r->weight;
        // An unknown group has no rows and also ends up here. It is logged and skipped so the
        // other groups still pay out, and the modulo below never divides by zero.
        if (total <= 0) {
            rt::LogWarn(rt::Cat("server: drop group without weight: ", group));
            continue;
        }
        // The pick lies in 0 .. total - 1 and is walked down the rows. With weights 10, 30, 60 a
        // pick of 35 passes the first row, leaving 25, which is below 30, so the second row is
        // granted. A row of weight 0 is never chosen.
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


}  // namespace

}  // namespace srv::rules
