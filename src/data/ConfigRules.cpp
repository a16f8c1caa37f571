/*
 * Checks a configuration document against rules that span rows and tables, and gathers what it
 * finds as lines in Chinese and English instead of stopping at the first broken rule.
 * CheckDocumentText parses the text, notes member names repeated within one object, and passes the
 * result to CheckDocument, which can also be given a parsed document directly. There the tables
 * are read into typed rows, empty ones are noted, rows are indexed by key, and only then do the
 * rules run. That order matters: the rules look rows up in the indexes and consult the issues
 * already listed, so that one cause is not reported again under another table. Both entry points
 * judge by whether the issue list grew during the call.
 */
#include "data/ConfigRules.h"

#include "schema/ConfigRecords.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace cfg {

namespace {

// Rows are named in issues by this decimal text, and Unreported compares the same text, so a rule
// must pass the row's key here in the form used when the row was reported.
std::string S(int v) { return std::to_string(v); }

// What the rules share: the list they write to and the knowledge of which tables gave no rows. A
// missing reference is worth a line only if its cause has none yet.
struct Checker {
    // The caller's list, also handed to ReadTable, so Unreported sees the reader's lines and those
    // of earlier rules alike. It is held by reference and must outlive the checker.
    IssueList& issues;
    // Filled by noteUnread in CheckDocument, before any index or rule is run; a rule running
    // earlier would take an unread table for one that merely lacks the row.
    std::set<std::string> unreadTables;  // missing, empty or not an array: reported once by the reader

    // An empty row or key means that the issue concerns the whole table or no single member. Both
    // texts must describe the same fault, because they travel in one issue.
    void Add(const char* table, const std::string& row, const char* key, std::string msg, std::string english) {
        issues.Add({table, row, key, std::move(msg), std::move(english)});
    }
    // One line per cause: a rule that finds row `row` of `table` absent stays quiet
    // when the reader already reported that table as unreadable or that row as
    // broken (the row is there, it only failed to read). With `row` empty, asks
    // about the whole table.
    bool Unreported(const std::string& table, const std::string& row = "") const {
        // Without this, an absent table would bring one line for each row that other tables expect
        // in it.
        if (unreadTables.count(table)) return false;
        if (row.empty()) return true;
        // A linear scan over everything listed so far, including lines added by the rules
        // themselves. If hero 3 is reported missing from roleConfig, a skill of hero 3 then finds
        // that line and adds none of its own.
        for (const auto& i : issues.Items()) {
            if (i.table == table && i.row == row) return false;
        }
        return true;
    }
};

// One reward or price: an entity code as understood by checkCode, and how many of it.
struct Entry {
    int code = 0;
    int amount = 0;
};

// Reads exactly one "code:amount" pair: "1000:50" gives code 1000 and amount 50. "1000" has one
// piece and "1000:5;2000:3" splits at the colons into three, so both give nothing. An amount of 0
// is accepted, and the code's range is left to checkCode.
std::optional<Entry> ParseEntry(const std::string& text) {
    auto parts = SplitPieces(text, ':');
    if (parts.size() != 2) return std::nullopt;
    auto code = ParseStrictInt(parts[0]);
    auto amount = ParseStrictInt(parts[1]);
    if (!code || !amount || *amount < 0) return std::nullopt;
    return Entry{*code, *amount};
}

// Builds the lookup from key to row and reports duplicates on the way. The map points into `rows`,
// so that vector must not grow, be sorted or go away while the index is in use.
template <typename T, typename Key>
std::map<int, const T*> Index(const std::vector<T>& rows, Key key, Checker& c, const char* keyName) {
    std::map<int, const T*> out;
    for (const T& r : rows) {
        int k = key(r);
        // emplace does not overwrite, so the first row with a key stays the one that lookups find;
        // each later one gets an issue.
        if (!out.emplace(k, &r).second) c.Add(T::kTable, S(k), keyName, "重复的键", "duplicate key");
    }
    return out;
}

}  // namespace

// True when this call added nothing to `issues`; lines that were there before do not count against
// the document. The typed rows live only for the duration of the call, as do the indexes that
// point into them.
bool CheckDocument(const rt::Json& doc, IssueList& issues) {
    // The baseline for the answer, taken before the reader runs so that its issues count as
    // failures too.
    const std::size_t before = issues.Size();
    Checker c{issues, {}};
    // No table could be looked up in anything else, so this is the one finding that ends the check
    // early.
    if (!doc.is_object()) {
        c.Add("document", "", "", "配置文档不是JSON对象", "the configuration document is not a JSON object");
        return false;
    }

    std::vector<SkinData> theme;
    std::vector<RoleConfigData> roles;
    std::vector<RoleSkillConfigData> skills;
    std::vector<AiConfigData> ais;
    std::vector<PropsConfigData> props;
    std::vector<RoguelikeConfigData> rogues;
    std::vector<AiNameConfig> names;
    std::vector<TalentConfig> talents;
    std::vector<TalentUpgrade> upgrades;
    std::vector<MissionConfig> missions;
    std::vector<RewardBoxConfig> boxes;
    std::vector<ItemConfig> items;
    std::vector<MallProductConfig> mall;
    std::vector<PlayerLevelConfig> levels;
    std::vector<RewardsConfig> rewards;
    std::vector<AchievementConfig> achievements;
    std::vector<LotteryConfig> lottery;
    std::vector<UserHeadConfig> heads;
    std::vector<level_stage> stages;
    // Reading every table before the first rule lets rules refer to tables in either direction,
    // for example missions to aiConfig and theme to items. The reader's complaints are then all in
    // the list when Unreported first searches it.
    ReadTable(doc, theme, issues, false);
    ReadTable(doc, roles, issues, false);
    ReadTable(doc, skills, issues, false);
    ReadTable(doc, ais, issues, false);
    ReadTable(doc, props, issues, false);
    ReadTable(doc, rogues, issues, false);
    ReadTable(doc, names, issues, false);
    ReadTable(doc, talents, issues, false);
    ReadTable(doc, upgrades, issues, false);
    ReadTable(doc, missions, issues, false);
    ReadTable(doc, boxes, issues, false);
    ReadTable(doc, items, issues, false);
    ReadTable(doc, mall, issues, false);
    ReadTable(doc, levels, issues, false);
    ReadTable(doc, rewards, issues, false);
    ReadTable(doc, achievements, issues, false);
    ReadTable(doc, lottery, issues, false);
    ReadTable(doc, heads, issues, false);
    ReadTable(doc, stages, issues, false);
    // Emptiness of the typed rows is the test, so a table counts as unread whether it was absent
    // or none of its rows could be read.
    auto noteUnread = [&](const char* table, bool empty) {
        if (empty) c.unreadTables.insert(table);
    };
    noteUnread(SkinData::kTable, theme.empty());
    noteUnread(RoleConfigData::kTable, roles.empty());
    noteUnread(RoleSkillConfigData::kTable, skills.empty());
    noteUnread(AiConfigData::kTable, ais.empty());
    noteUnread(PropsConfigData::kTable, props.empty());
    noteUnread(RoguelikeConfigData::kTable, rogues.empty());
    noteUnread(AiNameConfig::kTable, names.empty());
    noteUnread(TalentConfig::kTable, talents.empty());
    noteUnread(TalentUpgrade::kTable, upgrades.empty());
    noteUnread(MissionConfig::kTable, missions.empty());
    noteUnread(RewardBoxConfig::kTable, boxes.empty());
    noteUnread(ItemConfig::kTable, items.empty());
    noteUnread(MallProductConfig::kTable, mall.empty());
    noteUnread(PlayerLevelConfig::kTable, levels.empty());
    noteUnread(RewardsConfig::kTable, rewards.empty());
    noteUnread(AchievementConfig::kTable, achievements.empty());
    noteUnread(LotteryConfig::kTable, lottery.empty());
    noteUnread(UserHeadConfig::kTable, heads.empty());
    noteUnread(level_stage::kTable, stages.empty());

    // From here on the vectors must stay unchanged, since the indexes hold pointers to their
    // elements.
    auto themeById = Index(theme, [](const SkinData& r) { return r.skinid; }, c, "id");
    auto roleByType = Index(roles, [](const RoleConfigData& r) { return r._type; }, c, "type");
    auto skillById = Index(skills, [](const RoleSkillConfigData& r) { return r._id; }, c, "id");
    auto aiById = Index(ais, [](const AiConfigData& r) { return r._id; }, c, "id");
    // Keyed by type, although missions name props by id; the rule below that id must equal type is
    // what makes that lookup valid.
    auto propByType = Index(props, [](const PropsConfigData& r) { return r._type; }, c, "type");
    auto rogueByType = Index(rogues, [](const RoguelikeConfigData& r) { return r._type; }, c, "type");
    auto talentByType = Index(talents, [](const TalentConfig& r) { return r._type; }, c, "type");
    auto upgradeById = Index(upgrades, [](const TalentUpgrade& r) { return r.id; }, c, "id");
    auto missionById = Index(missions, [](const MissionConfig& r) { return r.id; }, c, "id");
    auto boxById = Index(boxes, [](const RewardBoxConfig& r) { return r.id; }, c, "id");
    auto itemById = Index(items, [](const ItemConfig& r) { return r.id; }, c, "id");
    auto mallById = Index(mall, [](const MallProductConfig& r) { return r.id; }, c, "id");
    auto levelById = Index(levels, [](const PlayerLevelConfig& r) { return r.id; }, c, "id");
    {
        // A second uniqueness rule for levels, beside the one on id: two levels must not begin at
        // the same total experience.
        std::set<int> totals;
        for (const auto& l : levels) {
            if (!totals.insert(l.total_experience).second) c.Add("playerlevel", S(l.id), "total_experience", "重复的键", "duplicate key");
        }
    }
    auto rewardById = Index(rewards, [](const RewardsConfig& r) { return r.id; }, c, "id");
    // Called only for its duplicate report; no rule looks an achievement up by id, so the map is
    // dropped. The avatars below are treated likewise.
    Index(achievements, [](const AchievementConfig& r) { return r.id; }, c, "id");
    auto lotteryById = Index(lottery, [](const LotteryConfig& r) { return r.id; }, c, "id");
    Index(heads, [](const UserHeadConfig& r) { return r.id; }, c, "id");
    auto stageByLevel = Index(stages, [](const level_stage& r) { return r.level; }, c, "level");
    {
        // AI names are keyed by text, which Index cannot do with its int keys, so uniqueness is
        // checked by hand.
        std::set<std::string> seen;
        for (const auto& n : names) {
            if (!seen.insert(n._name).second) c.Add(AiNameConfig::kTable, n._name, "name", "重复的键", "duplicate key");
        }
    }

    // Entity codes of rewards and prices: coins, diamonds, skins, items, boxes.
    auto checkCode = [&](const char* table, const std::string& row, const char* key, int code) {
        // The two currencies, coins and diamonds, are fixed codes with no table row behind them.
        if (code == 1000 || code == 2000) return;
        if (code >= 13000 && code <= 25999) {
            if (!boxById.count(code - 13000) && c.Unreported("box", S(code - 13000))) c.Add(table, row, key, "宝箱不存在: " + S(code), "no such box: " + S(code));
        } else if (code >= 11000 && code <= 12999) {
            if (!itemById.count(code - 11000) && c.Unreported("items", S(code - 11000))) c.Add(table, row, key, "道具不存在: " + S(code), "no such item: " + S(code));
        } else if (code >= 6000 && code <= 10999) {
            auto it = themeById.find(code - 6000);
            // Two different faults: a row that is absent, reported only if nothing has named it
            // yet, and a row that exists but is a hero or a talent. The second is reported
            // regardless, because only skin rows (types 1000 to 1004) can be given as a skin.
            if (it == themeById.end() ? c.Unreported("theme", S(code - 6000))
                                      : it->second->skintype < 1000 || it->second->skintype > 1004)
                c.Add(table, row, key, "皮肤不存在: " + S(code), "no such skin: " + S(code));
        } else {
            c.Add(table, row, key, "未知的实体代码: " + S(code), "unknown entity code: " + S(code));
        }
    };
    // Checks a member that holds a single "code:amount" text. `allowEmpty` says whether the table
    // may leave it out; text that is present is held to the same form either way.
    auto checkEntries = [&](const char* table, const std::string& row, const char* key, const std::string& text,
                            bool allowEmpty) {
        if (text.empty()) {
            if (!allowEmpty) c.Add(table, row, key, "奖励为空", "the reward is empty");
            return;
        }
        auto e = ParseEntry(text);
        if (!e) {
            c.Add(table, row, key, "需要 \"代码:数量\"，实际为 \"" + text + "\"", "needs \"code:amount\", got \"" + text + "\"");
            // Without a readable pair there is no code to look up, so the malformed text yields
            // just the one line.
            return;
        }
        // Only the code needs a lookup; ParseEntry has already refused a negative amount.
        checkCode(table, row, key, e->code);
    };

    // ---------------------------------------------------------------- heroes
    for (int r = 0; r < 5; ++r) {
        // Runs before the theme and skill rules on purpose of one line per cause: once a missing
        // hero is listed here, their own lookups of that hero stay quiet through Unreported.
        if (!roleByType.count(r) && c.Unreported("roleConfig", S(r))) c.Add("roleConfig", S(r), "type", "缺少英雄类型 " + S(r), "hero type " + S(r) + " is missing");
    }
    for (const auto& r : roles) {
        const std::string row = S(r._type);
        // Together with the loop above this pins the set of heroes to exactly 0 to 4. Other
        // sections build on it, such as the skin types 1000 to 1004, which are 1000 plus the hero.
        if (r._type < 0 || r._type > 4) c.Add("roleConfig", row, "type", "英雄类型必须为0到4", "the hero type must be 0 to 4");
        // A local table of member name and value, so that one loop covers them and each issue
        // still names its own member. A further value that must be above 0 only needs a line here.
        struct {
            const char* key;
            float v;
        } positives[] = {{"hp", r._Hp},
                         {"atk", r._atk},
                         {"moveSp", r._moveSp},
                         {"moveAniSp", r._moveAniSp},
                         {"beHitAniSp", r._beHitAniSp},
                         {"behit_flyAniSp", r._behit_flyAniSp},
                         {"behit_idleAniSp", r._behit_idleAniSp},
                         {"beHitTime", r._beHitTime},
                         {"behit_flyTime", r._behit_flyTime},
                         {"die_flyTime", r._die_flyTime}};
        for (const auto& p : positives) {
            // Written as a negated comparison so that a NaN, for which every comparison is false,
            // is reported as well.
            if (!(p.v > 0)) c.Add("roleConfig", row, p.key, "必须大于0", "must be above 0");
        }
        if (r._defense < 0) c.Add("roleConfig", row, "defense", "不能为负数", "cannot be negative");
    }

    // ---------------------------------------------------------------- theme
    std::map<int, int> heroRows;  // hero → type-1 rows
    // Counted while walking the rows and compared with roleByType afterwards, when it is known
    // which heroes have none.
    std::map<int, int> skinRows;  // hero → skins
    std::set<int> talentTypes;
    for (const auto& s : theme) {
        const std::string row = S(s.skinid);
        // The type decides which set of rules applies: 1 is a hero, 1002 a skin of hero 2, 2001 a
        // talent. A row of another type gets an issue and still passes through the price rules at
        // the end of the loop.
        const bool hero = s.skintype == 1, skin = s.skintype >= 1000 && s.skintype <= 1004, talent = s.skintype == 2001;
        if (!hero && !skin && !talent) c.Add("theme", row, "type", "类型必须为1、1000到1004或2001", "the type must be 1, 1000 to 1004 or 2001");
        if (hero) {
            ++heroRows[s.role_type];
            if (!roleByType.count(s.role_type) && c.Unreported("roleConfig", S(s.role_type))) c.Add("theme", row, "role_type", "英雄不存在于roleConfig", "no such hero in roleConfig");
            // Hero 0 is row 1 and hero 4 is row 5. The missing-hero check after this loop names
            // its row by the same sum.
            if (s.skinid != s.role_type + 1) c.Add("theme", row, "id", "英雄条目的id必须等于role_type+1", "a hero row's id must equal role_type+1");
            if (s.require_type != 1 && s.require_type != 2 && s.require_type != 10)
                c.Add("theme", row, "require_type", "英雄只能是1(拥有)、2(金币)或10(钻石)，商店才显示价格", "a hero can only be 1 (owned), 2 (coins) or 10 (diamonds), or the shop shows no price");
        }
        if (skin) {
            ++skinRows[s.skintype - 1000];
            // The hero is stated twice in a skin row, in type and in role_type, and the two must
            // agree: type 1003 needs role_type 3.
            if (s.role_type != s.skintype - 1000) c.Add("theme", row, "role_type", "皮肤的role_type必须等于type-1000", "a skin's role_type must equal type-1000");
            // A skin's entity code is 6000 plus its id, so 4999 gives 10999, the last skin code.
            // Id 5000 would give 11000, which checkCode reads as item 0.
            if (s.skinid > 4999) c.Add("theme", row, "id", "皮肤id不能超过4999", "a skin id cannot exceed 4999");
            if (s.prefab.empty()) c.Add("theme", row, "prefab", "皮肤必须给出角色模板", "a skin must name its hero template");
            if (s.require_type != 1 && s.require_type != 11)
                c.Add("theme", row, "require_type", "皮肤只能是1(拥有)或11(碎片)，商店才显示价格", "a skin can only be 1 (owned) or 11 (shards), or the shop shows no price");
        }
        if (talent) {
            talentTypes.insert(s.role_type);
            if (s.role_type < 1 || s.role_type > 5) c.Add("theme", row, "role_type", "天赋类型必须为1到5", "the talent type must be 1 to 5");
            if (s.prefab.empty() || s.prefab != s.skinicon) c.Add("theme", row, "prefab", "天赋的prefab必须等于icon", "a talent's prefab must equal its icon");
            // The price of unlocking a talent is on its level 1 upgrade row, at type*100+1: talent
            // 3 looks at row 301. If that row is absent nothing is compared here; the talent
            // section deals with it.
            auto u1 = upgradeById.find(s.role_type * 100 + 1);
            if (u1 != upgradeById.end()) {
                // Diamonds (2000) call for require_type 3 and anything else for 2. An entity that
                // is neither currency is reported on the upgrade row itself.
                int want = u1->second->consume_entity == "2000" ? 3 : 2;
                if (s.require_type != want)
                    c.Add("theme", row, "require_type", "天赋的require_type必须与解锁价格一致(" + S(want) + ")", "a talent's require_type must match its unlock price (" + S(want) + ")");
            }
        }
        // The price rules depend on how the row is obtained, not on what it is. Type 11 is paid in
        // an item, so its currency is an item code: 11007 means item 7 must exist.
        if (s.require_type == 11) {
            auto code = ParseStrictInt(s.items);
            if (!code || *code < 11000 || *code > 12999 ||
                (!itemById.count(*code - 11000) && c.Unreported("items", S(*code - 11000))))
                c.Add("theme", row, "items", "碎片价格必须是存在的道具代码11000+id", "a shard price must be an existing item code 11000+id");
        } else if (s.require_type == 2 || s.require_type == 10 || s.require_type == 3) {
            // Way 2 is paid in coins, ways 3 and 10 in diamonds. Talents are exempt, because their
            // price is taken from talentUpgrade and compared through require_type above.
            std::string want = s.require_type == 2 ? "1000" : "2000";
            if (!talent && s.items != want) c.Add("theme", row, "items", "价格货币必须为" + want, "the price currency must be " + want);
        } else if (s.require_type != 1) {
            c.Add("theme", row, "require_type", "未知的获取方式", "unknown way to obtain");
        }
        if (s.require_num < 0) c.Add("theme", row, "require_num", "不能为负数", "cannot be negative");
    }
    for (const auto& [type, role] : roleByType) {
        (void)role;
        // With theme unread the counts are zero for each hero, and the lines below would only
        // repeat that one cause.
        if (!c.Unreported("theme")) break;
        // operator[] gives 0 for a hero that no row mentioned, which is exactly the case looked
        // for.
        if (heroRows[type] == 0) c.Add("theme", S(type + 1), "type", "英雄" + S(type) + "缺少类型1的条目", "hero " + S(type) + " has no type 1 row");
        if (skinRows[type] == 0) c.Add("theme", "", "type", "英雄" + S(type) + "至少需要一个皮肤", "hero " + S(type) + " needs at least one skin");
    }
    for (int t = 1; t <= 5; ++t) {
        // The row is left empty because no id can be named: a talent row is recognised by its type
        // and role_type, and its id follows no rule here.
        if (!talentTypes.count(t) && c.Unreported("theme")) c.Add("theme", "", "role_type", "缺少天赋类型 " + S(t) + " 的条目(type 2001)", "no row (type 2001) for talent type " + S(t));
    }

    // ---------------------------------------------------------------- skills
    for (const auto& s : skills) {
        const std::string row = S(s._id);
        // Hero 2's skill 3 is row 23. The completeness check below looks skills up by this sum, so
        // a row with another id would not be found under its hero.
        if (s._id != s._role_type * 10 + s._skill_id) c.Add("skillConfig", row, "id", "id必须等于role_type*10+skill_id", "id must equal role_type*10+skill_id");
        if (s._skill_id < 1 || s._skill_id > 3) c.Add("skillConfig", row, "skill_id", "技能编号必须为1到3", "the skill number must be 1 to 3");
        if (!roleByType.count(s._role_type) && c.Unreported("roleConfig", S(s._role_type))) c.Add("skillConfig", row, "role_type", "英雄不存在于roleConfig", "no such hero in roleConfig");
        if (!(s._skill_rechargeSp > 0)) c.Add("skillConfig", row, "skill_rechargeSp", "必须大于0", "must be above 0");
        if (!(s._damage > 0)) c.Add("skillConfig", row, "damage", "必须大于0", "must be above 0");
        if (s._skill_angle < -1 || s._skill_angle > 1) c.Add("skillConfig", row, "skill_angle", "必须为-1到1", "must be -1 to 1");
        if (s._skill_yuanName.empty()) c.Add("skillConfig", row, "skill_yuanName", "必须给出指示器名称", "must name an aiming indicator");
        // Animation speeds the hero's marked frames switch to; 0 would freeze the animation.
        std::vector<int> used = {0};
        // The list names the entries of skill_atkAniSp that this skill really uses; a 0 elsewhere
        // is accepted. Heroes 0 and 1 use only the first. Hero 3 uses one, two and three entries
        // for skills 1, 2 and 3, and hero 4 uses two, or three for skill 3. A change to a hero's
        // animation frames has to be repeated here.
        if (s._role_type == 2) used = {0, 1};
        if (s._role_type == 3 && s._skill_id == 2) used = {0, 1};
        if (s._role_type == 3 && s._skill_id == 3) used = {0, 1, 2};
        if (s._role_type == 4) used = s._skill_id == 3 ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1};
        for (int i : used) {
            // The index counts from 0 and the message from 1, so entry 1 is reported as animation
            // speed 2.
            if (!(s._skill_atkAniSp[i] > 0))
                c.Add("skillConfig", row, "skill_atkAniSp", "第" + S(i + 1) + "个动画速度必须大于0", "animation speed " + S(i + 1) + " must be above 0");
        }
        // The interval matters for these two skills only; on other rows 0 is a valid value.
        if (s._role_type == 2 && (s._skill_id == 2 || s._skill_id == 3) && !(s._ThrowSkill_delayTime > 0))
            c.Add("skillConfig", row, "ThrowSkill_delayTime", "米索拉技能2和3的发射间隔必须大于0", "Misola's skills 2 and 3 need a launch interval above 0");
        if (s._ThrowSkill_spAdd < 0) c.Add("skillConfig", row, "ThrowSkill_spAdd", "不能为负数", "cannot be negative");
    }
    // Walks the heroes that exist rather than 0 to 4, so a hero missing from roleConfig does not
    // bring three more lines about its skills.
    for (const auto& [type, role] : roleByType) {
        (void)role;
        for (int n = 1; n <= 3; ++n) {
            if (!skillById.count(type * 10 + n) && c.Unreported("skillConfig", S(type * 10 + n))) c.Add("skillConfig", S(type * 10 + n), "id", "缺少英雄" + S(type) + "的技能" + S(n), "hero " + S(type) + " has no skill " + S(n));
        }
    }

    // ---------------------------------------------------------------- AI
    for (const auto& a : ais) {
        const std::string row = S(a._id);
        // Hero 1 at difficulty 4 is row 14; the missions further down look rows up by the same
        // sum.
        if (a._id != a._role_type * 10 + a._diff) c.Add("aiConfig", row, "id", "id必须等于role_type*10+diff", "id must equal role_type*10+diff");
        if (!(a.moveSp > 0)) c.Add("aiConfig", row, "moveSp", "必须大于0", "must be above 0");
        // These values are percentages on a scale of 0 to 100, unlike DefndPro in propsConfig,
        // which is a share from 0 to 1.
        struct {
            const char* key;
            float v;
        } pros[] = {{"chase_LookAtPro", a.chase_LookAtPro}, {"chase_RotatePro", a.chase_RotatePro},
                    {"chase_ExitPro", a.chase_ExitPro},     {"skill_AtkPro", a.skill_AtkPro},
                    {"chase_SmallRangePar", a.chase_SmallRangePar}, {"chase_BigRangePar", a.chase_BigRangePar},
                    {"moush_DownMovePro", a.moush_DownMovePro}};
        for (const auto& p : pros) {
            if (p.v < 0 || p.v > 100) c.Add("aiConfig", row, p.key, "百分比必须为0到100", "a percentage must be 0 to 100");
        }
        // The shortest click time may be 0, while the two move times below must be above 0. For
        // each pair min equal to max is accepted and gives a fixed time.
        if (a.click_TimeMin < 0 || a.click_TimeMax < a.click_TimeMin) c.Add("aiConfig", row, "click_TimeMax", "时间区间无效", "invalid time range (min below 0 or max below min)");
        if (!(a.normal_MoveTimeMin > 0) || a.normal_MoveTimeMax < a.normal_MoveTimeMin)
            c.Add("aiConfig", row, "normal_MoveTimeMax", "时间区间无效", "invalid time range (min below 0 or max below min)");
        if (!(a.chase_MoveTimeMin > 0) || a.chase_MoveTimeMax < a.chase_MoveTimeMin)
            c.Add("aiConfig", row, "chase_MoveTimeMax", "时间区间无效", "invalid time range (min below 0 or max below min)");
        // The allowed range is tested and then negated, so a NaN is refused along with values
        // outside it.
        if (!(a.aim_Error >= 0 && a.aim_Error <= 180)) c.Add("aiConfig", row, "aim_Error", "必须为0到180度", "must be 0 to 180 degrees");
    }

    // ---------------------------------------------------------------- props
    for (int t = 0; t <= 7; ++t) {
        // Prop types 0 to 7 must all be present, type 0 included, although a mission may not list
        // it.
        if (!propByType.count(t) && c.Unreported("propsConfig", S(t))) c.Add("propsConfig", S(t), "type", "缺少道具类型 " + S(t), "prop type " + S(t) + " is missing");
    }
    for (const auto& p : props) {
        const std::string row = S(p._type);
        // Missions give a prop by id and the lookup there is by type, so the two have to be the
        // same number.
        if (p._id != p._type) c.Add("propsConfig", row, "id", "id必须等于type(关卡按类型查找道具)", "id must equal type (a stage looks props up by type)");
        // Type 3 needs a name ending in "_3". The underscore belongs to the test: without it a
        // name ending in "_13" would pass for type 3.
        const std::string suffix = "_" + S(p._type);
        // The length is compared first because the sizes are unsigned: for a name shorter than the
        // suffix the subtraction would wrap round and compare would throw.
        if (p._prefab.size() < suffix.size() || p._prefab.compare(p._prefab.size() - suffix.size(), suffix.size(), suffix) != 0)
            c.Add("propsConfig", row, "prefab", "模板名必须以\"" + suffix + "\"结尾", "the template name must end in \"" + suffix + "\"");
        if (p._DefndPro < 0 || p._DefndPro > 1) c.Add("propsConfig", row, "DefndPro", "必须为0到1", "must be 0 to 1");
        // Type 0 has no duration to demand, as it is never placed on a map.
        if (p._type != 0 && !(p._time > 0)) c.Add("propsConfig", row, "time", "必须大于0", "must be above 0");
        if (!(p._FlyKnife_atk >= 0)) c.Add("propsConfig", row, "FlyKnife_atk", "不能为负数", "cannot be negative");
    }

    // ---------------------------------------------------------------- roguelike, talents
    for (int t = 1; t <= 5; ++t) {
        if (!rogueByType.count(t) && c.Unreported("roguelikeConfig", S(t))) c.Add("roguelikeConfig", S(t), "type", "缺少类型 " + S(t), "type " + S(t) + " is missing");
        if (!talentByType.count(t) && c.Unreported("talent", S(t))) c.Add("talent", S(t), "type", "缺少类型 " + S(t), "type " + S(t) + " is missing");
    }
    for (const auto& u : upgrades) {
        const std::string row = S(u.id);
        // Integer division drops the last two digits, so the test says that they are the level:
        // 305 becomes 300 and needs level 5. Id 300 with level 0 would fit the sum, hence the
        // separate demand for at least 1.
        if (u.id != (u.id / 100) * 100 + u.level || u.level < 1) c.Add("talentUpgrade", row, "id", "id必须等于天赋类型*100+level", "id must equal talent type*100+level");
        if (u.consume_entity != "1000" && u.consume_entity != "2000")
            c.Add("talentUpgrade", row, "consume_entity", "必须为1000或2000", "must be 1000 or 2000");
        // The amount is stored as text, so it has to be a whole number first and not negative
        // second.
        auto amount = ParseStrictInt(u.consume_amount);
        if (!amount || *amount < 0) c.Add("talentUpgrade", row, "consume_amount", "必须为非负整数", "must be a whole number, not negative");
    }
    // The chain of levels is checked per talent and starts from level 1, whose level_max says how
    // many rows must follow. The level_max of higher rows is not consulted.
    for (int t = 1; t <= 5; ++t) {
        auto u1 = upgradeById.find(t * 100 + 1);
        if (u1 == upgradeById.end()) {
            if (c.Unreported("talentUpgrade", S(t * 100 + 1))) c.Add("talentUpgrade", S(t * 100 + 1), "id", "缺少天赋" + S(t) + "的1级", "talent " + S(t) + " has no level 1");
            continue;
        }
        int maxLevel = u1->second->level_max;
        // 99 is the most that two digits of the id can carry; level 100 of talent 1 would have id
        // 200, in the next talent's block. Leaving here also keeps a mistyped maximum from
        // producing a line for each level.
        if (maxLevel < 1 || maxLevel > 99) {
            c.Add("talentUpgrade", S(t * 100 + 1), "level_max", "必须为1到99", "must be 1 to 99");
            continue;
        }
        // With level_max 3, talent 2 needs rows 202 and 203 beside 201.
        for (int lv = 2; lv <= maxLevel; ++lv) {
            if (!upgradeById.count(t * 100 + lv) && c.Unreported("talentUpgrade", S(t * 100 + lv))) c.Add("talentUpgrade", S(t * 100 + lv), "id", "缺少天赋" + S(t) + "的" + S(lv) + "级", "talent " + S(t) + " has no level " + S(lv));
        }
    }

    // ---------------------------------------------------------------- missions
    int maxEnemies = 0;
    // With n rows, the ids 1 to n must each be found, which leaves no room for any other. Ids 1, 2
    // and 4 make three rows, and mission 3 is reported. The order of the rows in the table does
    // not matter.
    for (std::size_t i = 0; i < missions.size(); ++i) {
        if (!missionById.count(static_cast<int>(i) + 1) && c.Unreported("mission", S(static_cast<int>(i) + 1)))
            c.Add("mission", S(static_cast<int>(i) + 1), "id", "关卡id必须从1开始连续", "mission ids must run from 1 without gaps");
    }
    for (const auto& m : missions) {
        const std::string row = S(m.id);
        maxEnemies = std::max(maxEnemies, m.enemyNum);
        if (m.map.empty()) c.Add("mission", row, "map", "必须给出地图模板", "must name a map template");
        // Enemies need a health bar and a name each, so the smaller supply sets the limit: with 8
        // names the limit is 8, with 20 it is 11. If the names were not read the limit would be 0,
        // which is why the test also asks Unreported.
        const int cap = std::min<int>(11, static_cast<int>(names.size()));
        if ((m.enemyNum < 1 || m.enemyNum > cap) && c.Unreported("aiNameConfig"))
            c.Add("mission", row, "enemyNum", "必须为1到" + S(cap) + "(血条11个、AI名称" + S(static_cast<int>(names.size())) + "个)", "must be 1 to " + S(cap) + " (11 health bars, " + S(static_cast<int>(names.size())) + " AI names)");
        if (m.enemyDiffMin < 1 || m.enemyDiffMax < m.enemyDiffMin) c.Add("mission", row, "enemyDiffMax", "难度区间无效", "invalid difficulty range");
        if (!(m.huntPlayer > 0 && m.huntPlayer <= 10)) c.Add("mission", row, "huntPlayer", "必须大于0且不超过10", "must be above 0 and at most 10");
        for (const auto& [type, role] : roleByType) {
            (void)role;
            // A mission needs AI rows for each hero at each difficulty in its range: heroes 0 to 4
            // at difficulties 1 to 2 make ten rows. The loop stops after 100 difficulties, so a
            // mistyped maximum cannot flood the list.
            for (int d = m.enemyDiffMin; d <= m.enemyDiffMax && d - m.enemyDiffMin < 100; ++d) {
                // The issue goes on the mission's row, not on aiConfig, so two missions that need
                // the same absent row each get a line.
                if (!aiById.count(type * 10 + d) && c.Unreported("aiConfig", S(type * 10 + d)))
                    c.Add("mission", row, "enemyDiffMax", "aiConfig缺少英雄" + S(type) + "难度" + S(d) + "的行(id " + S(type * 10 + d) + ")", "aiConfig has no row for hero " + S(type) + " at difficulty " + S(d) + " (id " + S(type * 10 + d) + ")");
            }
        }
        int sum = 0;
        for (std::string_view piece : SplitPieces(m.propsPro, ';')) {
            // A trailing or doubled ';' gives an empty piece, which is tolerated.
            if (piece.empty()) continue;
            auto parts = SplitPieces(piece, ':');
            // Both numbers are read only when the piece has exactly two parts; otherwise they stay
            // empty and the next test reports the piece as a whole.
            auto id = parts.size() == 2 ? ParseStrictInt(parts[0]) : std::nullopt;
            auto w = parts.size() == 2 ? ParseStrictInt(parts[1]) : std::nullopt;
            if (!id || !w || *w < 0) {
                c.Add("mission", row, "propsPro", "需要 \"道具id:权重\"，实际为 \"" + std::string(piece) + "\"", "needs \"prop id:weight\", got \"" + std::string(piece) + "\"");
                // A piece that cannot be read adds nothing to the sum, so it does not cause a
                // second line about the total.
                continue;
            }
            // Prop 0 exists in the table but is refused in a mission, whatever the lookup says.
            if ((!propByType.count(*id) && c.Unreported("propsConfig", S(*id))) || *id == 0) c.Add("mission", row, "propsPro", "道具不存在: " + S(*id), "no such prop: " + S(*id));
            sum += *w;
        }
        // The weights are shares of 100 and may add up to less: "1:30;3:50" gives 80 and passes,
        // "1:60;3:50" gives 110 and does not.
        if (sum > 100) c.Add("mission", row, "propsPro", "权重之和超过100: " + S(sum), "the weights add up to more than 100: " + S(sum));
        if (m.win < 0 || m.fail < 0) c.Add("mission", row, "win", "金币奖励不能为负数", "a coin reward cannot be negative");
        // A mission may go without this reward, unlike boxes, mall products and levels.
        checkEntries("mission", row, "reward_entities", m.reward_entities, true);
    }

    // ---------------------------------------------------------------- names, boxes, items
    for (const auto& n : names) {
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        // What follows it is not examined.
        if (n._icon_resName.rfind("headIcon_", 0) != 0) c.Add("aiNameConfig", n._name, "icon_resName", "头像必须是headIcon_<n>", "the portrait must be headIcon_<n>");
    }
    for (const auto& b : boxes) {
        const std::string row = S(b.id);
        // 13000 plus the id must stay within the box codes, which end at 25999.
        if (b.id < 0 || b.id > 12999) c.Add("box", row, "id", "宝箱id必须为0到12999", "a box id must be 0 to 12999");
        if (b.open_time < 0) c.Add("box", row, "open_time", "不能为负数", "cannot be negative");
        checkEntries("box", row, "reward_entities", b.reward_entities, false);
    }
    for (const auto& it : items) {
        // 11000 plus the id must stay below 13000, where the box codes begin: item 2000 would read
        // as box 0.
        if (it.id < 0 || it.id > 1999) c.Add("items", S(it.id), "id", "道具id必须为0到1999", "an item id must be 0 to 1999");
    }

    // ---------------------------------------------------------------- mall
    for (int id : {1, 2, 3}) {
        if (!mallById.count(id) && c.Unreported("mall_product", S(id))) c.Add("mall_product", S(id), "id", "商城必须有商品" + S(id), "the mall needs product " + S(id));
    }
    for (const auto& p : mall) {
        const std::string row = S(p.id);
        if (p.limit < 0) c.Add("mall_product", row, "limit", "不能为负数", "cannot be negative");
        checkEntries("mall_product", row, "reward_entities", p.reward_entities, false);
        // The price may be left out except for product 3 and for products on shelf 3, where an
        // empty text is an issue.
        checkEntries("mall_product", row, "consume_entiies", p.consume_entiies, p.id != 3 && p.mall_id != 3);
        if (p.mall_id == 3) {
            // On shelf 3 the icon member holds a page number instead of an icon name, so it is
            // read as a number.
            auto page = ParseStrictInt(p.icon);
            if (!page || *page < 0 || *page > 2) c.Add("mall_product", row, "icon", "货架3的icon必须是页码0到2", "shelf 3's icon must be a page number 0 to 2");
        }
    }

    // ---------------------------------------------------------------- levels
    if (!levels.empty() && !levelById.count(1) && c.Unreported("playerlevel", "1")) c.Add("playerlevel", "1", "id", "必须有等级1(新账号的等级)", "level 1 (a new account's level) is required");
    // Unlike missions, levels must also stand in order, since each row is compared with its
    // position and with the row before it. A swapped pair is reported even when no id is missing.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        const std::string row = S(l.id);
        if (l.id != static_cast<int>(i) + 1) c.Add("playerlevel", row, "id", "等级必须从1开始连续排列", "levels must run from 1 without gaps");
        if (l.experience <= 0) c.Add("playerlevel", row, "experience", "必须大于0", "must be above 0");
        if (i == 0 && l.total_experience != 0) c.Add("playerlevel", row, "total_experience", "第一级的总经验必须为0", "the first level's total experience must be 0");
        // Totals accumulate: if level 1 has total 0 and experience 100, level 2 must have total
        // 100, and with experience 150 of its own level 3 must have 250. A gap would leave
        // experience that belongs to no level, an overlap experience that belongs to two.
        if (i > 0 && l.total_experience != levels[i - 1].total_experience + levels[i - 1].experience)
            c.Add("playerlevel", row, "total_experience", "必须等于上一级的total_experience+experience", "must equal the previous level's total_experience+experience");
        if (l.rank.empty()) c.Add("playerlevel", row, "rank", "必须给出段位图标", "must name a rank icon");
        // One line stands for the three scales and is filed under hp_scale, so the value at fault
        // may be either of the other two.
        if (!(l.atk_scale > 0) || !(l.defend_scale > 0) || !(l.hp_scale > 0))
            c.Add("playerlevel", row, "hp_scale", "强度系数必须大于0", "the strength scale must be above 0");
        checkEntries("playerlevel", row, "reward_entities", l.reward_entities, false);
    }

    // ---------------------------------------------------------------- sign-in rewards
    for (int id = 101; id <= 114; ++id) {
        auto it = rewardById.find(id);
        if (it == rewardById.end()) {
            if (c.Unreported("rewards", S(id))) c.Add("rewards", S(id), "id", "签到需要奖励组101到114", "sign-in needs reward groups 101 to 114");
            continue;
        }
        const auto& r = *it->second;
        // Sign-in can pay out currencies only, so the skins, items and boxes that checkCode would
        // accept are refused here.
        if (r.reward_item != "1000" && r.reward_item != "2000") c.Add("rewards", S(id), "reward_item", "签到奖励必须是金币1000或钻石2000", "a sign-in reward must be coins 1000 or diamonds 2000");
        auto n = ParseStrictInt(r.reward_num);
        if (!n || *n <= 0) c.Add("rewards", S(id), "reward_num", "必须为正整数", "must be a positive whole number");
    }

    // ---------------------------------------------------------------- achievements
    {
        // Levels seen per achievement type. The inner set refuses a repeated level and keeps the
        // rest in ascending order, which the gap check after the loop relies on.
        std::map<int, std::set<int>> levelsOf;
        for (const auto& a : achievements) {
            const std::string row = S(a.id);
            if (!levelsOf[a.type].insert(a.level).second) c.Add("achievement", row, "level", "同一类型的等级重复", "level repeated within one type");
            if (a.require_num <= 0) c.Add("achievement", row, "require_num", "必须大于0", "must be above 0");
            // Here the code and the amount are separate numbers, so checkCode is called directly
            // instead of checkEntries.
            checkCode("achievement", row, "rewards", a.rewards);
            if (a.amount <= 0) c.Add("achievement", row, "amount", "必须大于0", "must be above 0");
        }
        for (const auto& [type, lvls] : levelsOf) {
            int expect = 1;
            for (int lv : lvls) {
                // Levels 1, 2 and 4 fail at 4, where 3 was expected. The loop stops there, because
                // each later level would be off by the same gap.
                if (lv != expect) {
                    c.Add("achievement", "", "level", "类型" + S(type) + "的等级必须从1开始连续", "type " + S(type) + "'s levels must run from 1 without gaps");
                    break;
                }
                ++expect;
            }
        }
    }

    // ---------------------------------------------------------------- lottery
    {
        int weight = 0;
        // This loop finds missing slots and the range test below finds surplus ones; duplicates
        // were already reported by the index. Together they give exactly eight.
        for (int id = 1; id <= 8; ++id) {
            if (!lotteryById.count(id) && c.Unreported("lottery", S(id))) c.Add("lottery", S(id), "id", "转盘必须正好有1到8号", "the wheel must have exactly slots 1 to 8");
        }
        for (const auto& l : lottery) {
            const std::string row = S(l.id);
            if (l.id < 1 || l.id > 8) c.Add("lottery", row, "id", "转盘只有1到8号", "the wheel only has slots 1 to 8");
            if (l.weight < 0) c.Add("lottery", row, "weight", "不能为负数", "cannot be negative");
            weight += l.weight;
            // A slot without a reward item is allowed, and its reward_num is then not looked at.
            if (!l.reward_item.empty()) {
                auto code = ParseStrictInt(l.reward_item);
                if (!code) {
                    c.Add("lottery", row, "reward_item", "必须是实体代码", "must be an entity code");
                } else {
                    checkCode("lottery", row, "reward_item", *code);
                }
                auto n = ParseStrictInt(l.reward_num);
                if (!n || *n <= 0) c.Add("lottery", row, "reward_num", "必须为正整数", "must be a positive whole number");
            }
        }
        // A draw by weight needs something to draw from: single slots may weigh 0, but not all of
        // them.
        if (!lottery.empty() && weight <= 0) c.Add("lottery", "", "weight", "权重之和必须大于0", "the weights must add up to more than 0");
    }

    // ---------------------------------------------------------------- avatars, level steps
    for (const auto& h : heads) {
        if (h.name.rfind("headIcon_", 0) != 0) c.Add("useHead", S(h.id), "name", "头像名必须是headIcon_<n>", "a portrait name must be headIcon_<n>");
    }
    // The order of the table counts here, as the first row is the one picked when a portrait is
    // not found.
    if (!heads.empty() && heads.front().name != "headIcon_0")
        c.Add("useHead", S(heads.front().id), "name", "第一个头像应为headIcon_0(找不到头像时选中第一个)", "the first portrait should be headIcon_0 (picked when a portrait is not found)");
    // Same test as for missions: n rows must cover levels 1 to n, in whatever order they stand.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (!stageByLevel.count(static_cast<int>(i) + 1) && c.Unreported("level_stage", S(static_cast<int>(i) + 1)))
            c.Add("level_stage", S(static_cast<int>(i) + 1), "level", "等级必须从1开始连续", "levels must run from 1 without gaps");
    }
    for (const auto& s : stages) {
        if (s.exp <= 0) c.Add("level_stage", S(s.level), "exp", "必须大于0", "must be above 0");
    }

    // ---------------------------------------------------------------- global
    auto global = doc.find("global");
    if (global == doc.end()) {
        c.Add("global", "", "", "文档缺少global(lottery_video_times)", "the document has no global (lottery_video_times)");
    } else {
        // A copy of the section in structured form, or nothing when its text could not be parsed.
        // The section may be an object, an array, or a text that itself contains JSON.
        std::optional<rt::Json> g;
        if (global->is_object() || global->is_array()) {
            g = *global;
        } else {
            try {
                g = rt::ParseJson(rt::TextForm(*global));
            } catch (const rt::Json::exception&) {
                // A text that is not JSON is a fault of the document and must not end the check;
                // the empty value is reported below.
                g.reset();
            }
        }
        bool found = false;
        // Takes the setting from the first object that has it and ignores the rest, so in an array
        // the other elements may lack it or carry other members.
        auto take = [&](const rt::Json& o) {
            if (found || !o.is_object() || !o.contains("lottery_video_times")) return;
            // Set before the value is judged: a malformed value is reported as such and not also
            // as missing.
            found = true;
            auto n = ParseStrictInt(rt::MemberText(o, "lottery_video_times"));
            if (!n || *n < 0) c.Add("global", "", "lottery_video_times", "必须为非负整数", "must be a whole number, not negative");
        };
        if (g && g->is_object()) take(*g);
        if (g && g->is_array()) {
            for (const auto& e : *g) take(e);
        }
        if (!g || (!g->is_object() && !g->is_array())) c.Add("global", "", "", "必须是对象或对象数组", "must be an object or an array of objects");
        if (!found) c.Add("global", "", "lottery_video_times", "缺少每日视频抽奖次数", "the daily video draws are missing");
    }

    return issues.Size() == before;
}

// Adds what can only be seen in the text: syntax faults and repeated names. A parsed object keeps
// one value per name, so a repeat would be gone by the time CheckDocument looks. True only if
// neither step added an issue.
bool CheckDocumentText(std::string_view text, IssueList& issues) {
    const std::size_t before = issues.Size();
    // Track member names per open object, so a repeated name is reported with its path.
    std::vector<std::set<std::string>> open;
    // One element per open object or array, holding the member name it was opened under; the root
    // and the elements of an array have none and push an empty text. `open` grows with objects
    // only, so the two differ in depth.
    std::vector<std::string> path;
    // The name just read, waiting for its value. If that is an object or array, the name moves to
    // the path.
    std::string pendingKey;
    // Collected aside and turned into issues only after the parse has succeeded.
    std::vector<std::string> repeats;
    // Called by the parser at each start, end, name and plain value. In
    // {"theme":[{"id":1,"id":2}]} the second "id" is met with the path "", "theme", "", which
    // gives "theme/id".
    auto cb = [&](int depth, nlohmann::detail::parse_event_t event, rt::Json& parsed) {
        (void)depth;
        using E = nlohmann::detail::parse_event_t;
        switch (event) {
            case E::object_start:
                open.emplace_back();
                path.push_back(pendingKey);
                // Cleared so that the next object in the same array does not take over this name.
                pendingKey.clear();
                break;
            case E::object_end:
                if (!open.empty()) open.pop_back();
                if (!path.empty()) path.pop_back();
                break;
            case E::array_start:
                path.push_back(pendingKey);
                pendingKey.clear();
                break;
            case E::array_end:
                if (!path.empty()) path.pop_back();
                break;
            case E::key: {
                pendingKey = parsed.get<std::string>();
                // insert fails only if this same object already had the name; equal names in two
                // rows of a table are in different sets and do not clash.
                if (!open.empty() && !open.back().insert(pendingKey).second) {
                    std::string where;
                    for (const auto& p : path) {
                        // Unnamed levels are skipped, so the path shows the table but not which
                        // row of it.
                        if (!p.empty()) where += p + "/";
                    }
                    repeats.push_back(where + pendingKey);
                }
                break;
            }
            case E::value:
                // Without this, the next row of a table would be filed under the last member of
                // the row before it, and its path would come out wrong.
                pendingKey.clear();
                break;
        }
        // Returning false would make the parser drop the value, so the answer is true even for a
        // repeat; the callback only watches.
        return true;
    };
    rt::Json doc;
    try {
        doc = rt::Json::parse(text.begin(), text.end(), cb);
    } catch (const rt::Json::exception& e) {
        issues.Add({"document", "", "", std::string("JSON解析失败: ") + e.what(), std::string("the JSON does not parse: ") + e.what()});
        // There is no document to check after a syntax fault, and repeats seen up to that point
        // are dropped with it.
        return false;
    }
    for (const auto& r : repeats) {
        // The table is the part before the first slash: "theme/id" gives "theme". A name repeated
        // at the top level has no slash, so find answers npos and the whole text is taken.
        std::string table = r.substr(0, r.find('/'));
        issues.Add({table, "", r, "同一对象中键名重复", "key repeated within one object"});
    }
    // Its answer can be ignored, since its issues land in the same list and the count below covers
    // them along with the repeats.
    CheckDocument(doc, issues);
    return issues.Size() == before;
}

}  // namespace cfg
