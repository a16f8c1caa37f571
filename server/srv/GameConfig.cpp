/*
 * Turns the game's two JSON texts, config.json and app_setting.json, into one read-only GameConfig
 * that the call handlers query. Load reads the files, FromTexts parses them, and Build checks and
 * fills a fresh object. A failed Build drops that object, so callers get either a complete config
 * or null with the reasons. Build works in two passes: first the raw shape of each listed table,
 * then typed rows with checks within and across tables, while a Checker gathers problems so that
 * one run reports several. The lookups at the end rely on what Build enforced: gapless ids allow
 * plain indexing, and the other tables go through maps or scans.
 */
#include "srv/GameConfig.h"

#include "schema/ConfigRecords.h"

#include <fstream>
#include <set>
#include <sstream>

namespace srv {

namespace {

// Raw shape of one table, tested before any typed reading.
struct TableSpec {
    const char* name;
    // Columns each record must have. Only their presence is tested here; the values are judged
    // when typed rows are read.
    std::vector<const char*> keys;
    const char* unique;  // key whose value must be unique, or nullptr
};

// Built on the first call and shared afterwards. The order here is also the order in which
// problems are reported. Tables such as aiConfig or items get only this shape check, as Build
// makes no rows from them, but they still travel to the phone in the table answer. A table that
// ReadRecords reads must be listed here, because only listed tables reach its map.
const std::vector<TableSpec>& Tables() {
    static const std::vector<TableSpec> specs = {
        {"theme", {"id", "name", "type", "achievement_type", "quality", "require_type", "require_num", "icon", "prefab", "role_type", "items"}, "id"},
        {"roleConfig", {"id", "name", "type", "profession", "hp", "atk", "defense", "killExp", "moveSp", "moveAniSp", "knockSp", "knockSpAdd", "knockTime", "beHitSp", "beHitSpAdd", "beHitTime", "beHitAniSp", "behit_flySp", "behit_flySpAdd", "behit_flyTime", "behit_flyAniSp", "behit_idleAniSp", "die_flySp", "die_flySpAdd", "die_flyTime", "CameraFOV_Up", "CameraFOV_Down", "CameraFOV_DownSkill3", "CameraFOV_UpSp_start", "CameraFOV_UpSp_add", "CameraFOV_UpSp_add_time", "CameraFOV_DownSp", "icon_pkgName", "icon_resName"}, "type"},
        {"skillConfig", {"id", "role_type", "skill_id", "roleName", "skillName", "skillExplain", "skinIocn", "skill_atk", "damage", "fx_range", "skill_atkAniSp", "skill_rechargeSp", "skill_time", "skill_radius", "skill_angle", "skill_spAdd", "skill_spAddAcc", "skill_spAddAcc_time", "skillRotateSp", "skill_yuanType", "skill_yuanName", "skill_yuanSp", "collider_obstacle_add", "ThrowSkill_time", "ThrowSkill_delayTime", "ThrowSkill_radius", "ThrowSkill_angle", "ThrowSkill_spAdd", "ThrowSkill_spAddAcc", "ThrowSkill_spAddAcc_time", "ThrowSkill_RotateSp"}, "id"},
        {"aiConfig", {"id", "role_type", "diff", "roleName", "moveSp", "seeAngle", "click_TimeMin", "click_TimeMax", "moush_DownMovePro", "normal_MoveTimeMin", "normal_MoveTimeMax", "normal_RotateAngle", "chase_LookAtPro", "chase_MoveTimeMin", "chase_MoveTimeMax", "chase_RotatePro", "chase_RotateAngle", "chase_ExitPro", "skill_AtkPro", "chase_SmallRange", "chase_SmallRangePar", "chase_BigRange", "chase_BigRangePar"}, "id"},
        {"propsConfig", {"id", "type", "prefab", "desc", "time", "HpAdd", "DefndPro", "SpAdd", "FlyKnife_rotate", "ExpAdd"}, "type"},
        {"roguelikeConfig", {"id", "type", "name", "time", "numValue"}, "type"},
        {"aiNameConfig", {"id", "name", "icon_pkgName", "icon_resName"}, "name"},
        {"talent", {"id", "type", "name", "time", "numValue"}, "type"},
        {"talentUpgrade", {"id", "roguelike_id", "level", "consume_entity", "consume_amount", "time", "numValue", "level_max"}, "id"},
        {"mission", {"id", "dec", "map", "enemyNum", "enemyDiffMin", "enemyDiffMax", "win", "winExp", "fail", "propsNum", "propsPro", "reward_entities", "drop_ids"}, "id"},
        {"box", {"id", "name", "desc", "icon", "reward_entities", "drop_ids", "open_time"}, "id"},
        {"items", {"id", "name", "desc", "icon"}, "id"},
        {"mall_product", {"id", "name", "desc", "mall_id", "limit", "reward_entities", "drop_ids", "consume_entiies", "icon"}, "id"},
        {"playerlevel", {"id", "experience", "total_experience", "reward_entities", "rank", "rank_name", "atk_scale", "defend_scale", "hp_scale"}, "id"},
        {"rewards", {"id", "group_name", "reward_item", "reward_num", "reward_weight", "icon"}, "id"},
        {"achievement", {"id", "type", "level", "name", "desc", "require_num", "require_condition", "rewards", "amount", "icon", "texticon", "showsort"}, "id"},
        {"lottery", {"id", "name", "weight", "reward_item", "reward_num", "icon", "reward_ids"}, "id"},
        {"useHead", {"id", "name"}, "id"},
        {"level_stage", {"level", "exp", "atk_add", "hp_add"}, "level"},
    };
    return specs;
}

// Returns false, with `out` untouched, when the file can't be opened. An empty file gives true and
// an empty text.
bool ReadFile(const std::string& path, std::string& out) {
    // Binary mode keeps the bytes as stored, without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Collects the first problems found; the document is refused if any.
class Checker {
public:
    void Fail(const std::string& what) {
        // Eight texts at most keep the message readable. Dropping later ones can't hide a failure:
        // the first is kept, so Ok() stays false from then on.
        if (errors_.size() < 8) errors_.push_back(what);
    }
    bool Ok() const { return errors_.empty(); }
    std::string Text() const {
        std::string out;
        for (const auto& e : errors_) out += (out.empty() ? "" : "; ") + e;
        return out;
    }

    // A column the game's record keeps as text and the server counts with.
    int64_t Int(const std::string& text, const char* table, const char* key) {
        // Follows ParseIntegralAmount, so " 500.0 " counts as 500 while "500.5" is a failure.
        auto v = ParseIntegralAmount(Trim(text));
        if (!v) {
            Fail(std::string(table) + "." + key + " 不是整数: " + text);
            // The 0 only lets the caller go on and find more problems. It never reaches a live
            // config, since Build tests Ok() before it succeeds.
            return 0;
        }
        return *v;
    }

private:
    std::vector<std::string> errors_;
};

// Reads table `T` with the game's own record (schema/ConfigRecords.h), so the
// server sees each value as the phone does and refuses what the phone's loader
// refuses.
template <typename T>
std::vector<T> ReadRecords(const std::map<std::string, rt::Json>& tables, Checker& ck) {
    std::vector<T> out;
    cfg::IssueList issues;
    // ReadTable takes a whole document, so the single table is wrapped in one under its own name.
    rt::Json doc = rt::Json::object();
    // at() throws on a table that isn't in the map. Build therefore stops after the shape pass if
    // anything failed there, since a table that was skipped would be absent.
    doc[T::kTable] = tables.at(T::kTable);
    cfg::ReadTable(doc, out, issues, false);
    // Each issue the reader reports counts as a failure; none passes as a mere warning.
    for (const auto& i : issues.Items()) ck.Fail(i.Line());
    return out;
}

}  // namespace

// Expects both files directly in `dir`. `error` may be null, and is written only on failure.
std::shared_ptr<const GameConfig> GameConfig::Load(const std::string& dir, std::string* error) {
    std::string configText, appText;
    if (!ReadFile(dir + "/config.json", configText)) {
        if (error) *error = "cannot read " + dir + "/config.json";
        return nullptr;
    }
    if (!ReadFile(dir + "/app_setting.json", appText)) {
        if (error) *error = "cannot read " + dir + "/app_setting.json";
        return nullptr;
    }
    return FromTexts(configText, appText, error);
}

std::shared_ptr<const GameConfig> GameConfig::FromTexts(const std::string& configText, const std::string& appSettingText,
                                                        std::string* error) {
    // Shared by both parses, so each message gets its file's name in front to tell them apart.
    std::string why;
    auto doc = rt::ParseJsonObject(configText, &why);
    if (!doc) {
        if (error) *error = "config.json: " + why;
        return nullptr;
    }
    auto app = rt::ParseJsonObject(appSettingText, &why);
    if (!app) {
        if (error) *error = "app_setting.json: " + why;
        return nullptr;
    }
    auto cfg = std::shared_ptr<GameConfig>(new GameConfig());
    if (!cfg->Build(std::move(*doc), std::move(*app), error)) return nullptr;
    return cfg;
}

// Returns false with the collected reasons in `error`. Members may be half filled by then, so the
// object must be thrown away, as FromTexts does.
bool GameConfig::Build(rt::Json doc, rt::Json appSetting, std::string* error) {
    Checker ck;
    std::map<std::string, rt::Json> tables;
    for (const auto& spec : Tables()) {
        if (!doc.contains(spec.name)) {
            ck.Fail(std::string("缺少表 ") + spec.name);
            // Go on with the next table, so that one run names several missing or broken tables.
            continue;
        }
        // A copy, because `doc` must stay as it arrived: its text is later hashed and sent to the
        // phone.
        rt::Json value = doc[spec.name];
        // A table may come as a JSON array or as a string holding the text of one. Both end up as
        // an array in `value`, while `doc` keeps the form it came in.
        if (value.is_string()) {
            auto parsed = rt::ParseJsonArray(value.get<std::string>());
            if (!parsed) {
                ck.Fail(std::string(spec.name) + " 不是数组");
                continue;
            }
            value = std::move(*parsed);
        }
        if (!value.is_array() || value.empty()) {
            ck.Fail(std::string(spec.name) + " 必须是非空数组");
            continue;
        }
        std::set<std::string> seen;
        for (const auto& rec : value) {
            if (!rec.is_object()) {
                ck.Fail(std::string(spec.name) + " 的记录不是对象");
                // The column and uniqueness tests below need an object, so the rest of this table
                // is skipped.
                break;
            }
            for (const char* key : spec.keys)
                if (!rec.contains(key)) ck.Fail(std::string(spec.name) + " 的记录缺少 " + key);
            // insert() reports false in `second` when the text was seen before. Two themes with id
            // 7 give one failure, at the second of them.
            if (spec.unique && !seen.insert(rt::MemberText(rec, spec.unique)).second)
                ck.Fail(std::string(spec.name) + " 的 " + spec.unique + " 重复: " + rt::MemberText(rec, spec.unique));
        }
        tables[spec.name] = std::move(value);
    }
    // First gate: the typed reading below needs each listed table to be present and to be an array
    // of objects.
    if (!ck.Ok()) {
        if (error) *error = ck.Text();
        return false;
    }

    // Every table is read with the game's own record (schema/ConfigRecords.h);
    // the rows below keep what the server plays by.
    for (const SkinData& r : ReadRecords<SkinData>(tables, ck)) {
        ThemeRow t;
        t.id = r.skinid;
        t.type = r.skintype;
        t.requireType = r.require_type;
        t.requireNum = static_cast<int64_t>(r.require_num);
        t.roleType = r.role_type;
        const std::string items = Trim(r.items);
        // An empty column is allowed and becomes 0; any other text must be a whole number.
        t.itemsCode = items.empty() ? 0 : ck.Int(items, "theme", "items");
        t.name = r.skinname;
        t.prefab = r.prefab;
        // The size before the push is the new row's position, so the first row gets 0. Positions
        // stay right when the vector grows, where pointers would not, but themes_ must not be
        // sorted afterwards.
        themeIndex_[t.id] = themes_.size();
        themes_.push_back(std::move(t));
    }
    // Role types that have a row of type 1. The loop below the next one needs the complete set, so
    // it is gathered first.
    std::set<int> heroes;
    for (const auto& t : themes_) {
        if (t.type == 1) {
            heroes.insert(t.roleType);
            // Role 2, for example, must be theme 3.
            if (t.id != t.roleType + 1) ck.Fail("theme 英雄 " + std::to_string(t.id) + " 的 id 必须是 role_type+1");
        }
        if (t.type == 2001 && t.prefab.empty()) ck.Fail("theme 天赋 " + std::to_string(t.id) + " 缺少 prefab");
        // Accepted types are 1, 2001 and 1000 to 1004. The last range is one skin type per role,
        // so 1005 fails.
        if (t.type != 1 && t.type != 2001 && (t.type < 1000 || t.type > 1004))
            ck.Fail("theme 类型未知: " + std::to_string(t.type));
    }
    // Each role from 0 to 4 needs both a type 1 row and at least one skin of type 1000 plus the
    // role: role 3 needs a theme of type 1003.
    for (int r = 0; r <= 4; ++r) {
        if (!heroes.count(r)) ck.Fail("theme 缺少英雄 " + std::to_string(r));
        bool skin = false;
        for (const auto& t : themes_) skin = skin || t.type == 1000 + r;
        if (!skin) ck.Fail("theme 英雄 " + std::to_string(r) + " 没有皮肤");
    }

    // Only the largest killExp of all roles is kept. The cast gives std::max two arguments of the
    // same type.
    for (const RoleConfigData& r : ReadRecords<RoleConfigData>(tables, ck))
        maxKillExp_ = std::max(maxKillExp_, static_cast<double>(r._killExp));

    for (const MissionConfig& r : ReadRecords<MissionConfig>(tables, ck)) {
        MissionRow m;
        m.id = r.id;
        m.enemyNum = r.enemyNum;
        m.win = r.win;
        m.winExp = r.winExp;
        m.fail = r.fail;
        m.rewardEntities = r.reward_entities;
        m.dropIds = r.drop_ids;
        // An empty list passes, as ParseEntries reads "" as no entries; only malformed text fails.
        if (!ParseEntries(m.rewardEntities)) ck.Fail("mission.reward_entities 格式错误: " + m.rewardEntities);
        if (m.enemyNum < 1 || m.enemyNum > 11) ck.Fail("mission.enemyNum 超出 1..11");
        missions_.push_back(std::move(m));
    }
    // Sorting first lets the file list missions in any order. Ids 3, 1, 2 pass, while 1, 2, 4 fail
    // at the third row, and so does a repeated id. Mission() depends on this, since it takes row
    // id - 1 without comparing ids.
    std::sort(missions_.begin(), missions_.end(), [](const MissionRow& a, const MissionRow& b) { return a.id < b.id; });
    for (size_t i = 0; i < missions_.size(); ++i)
        if (missions_[i].id != static_cast<int>(i) + 1) ck.Fail("mission 的 id 必须是 1..n");

    for (const RewardBoxConfig& r : ReadRecords<RewardBoxConfig>(tables, ck)) {
        BoxRow b;
        b.id = r.id;
        b.openTime = r.open_time;
        b.rewardEntities = r.reward_entities;
        b.dropIds = r.drop_ids;
        if (!ParseEntries(b.rewardEntities)) ck.Fail("box.reward_entities 格式错误: " + b.rewardEntities);
        if (b.id < 1 || b.id > 12999) ck.Fail("box.id 超出 1..12999");
        // std::move is only a cast here, so b.id is still intact when it serves as the key; the
        // contents move in the assignment itself.
        boxes_[b.id] = std::move(b);
    }

    for (const MallProductConfig& r : ReadRecords<MallProductConfig>(tables, ck)) {
        MallRow m;
        m.id = r.id;
        m.mallId = r.mall_id;
        m.limit = r.limit;
        m.rewardEntities = r.reward_entities;
        m.dropIds = r.drop_ids;
        m.consume = r.consume_entiies;
        if (!ParseEntries(m.rewardEntities)) ck.Fail("mall_product.reward_entities 格式错误: " + m.rewardEntities);
        if (!ParseEntries(m.consume)) ck.Fail("mall_product.consume_entiies 格式错误: " + m.consume);
        // Position before the push, as for themes: mall_ must keep its order from here on.
        mallIndex_[m.id] = mall_.size();
        mall_.push_back(std::move(m));
    }
    for (int id : {1, 2, 3})
        if (!mallIndex_.count(id)) ck.Fail("mall_product 缺少 id " + std::to_string(id));

    for (const PlayerLevelConfig& r : ReadRecords<PlayerLevelConfig>(tables, ck)) {
        LevelRow l;
        l.id = r.id;
        l.experience = r.experience;
        l.total = r.total_experience;
        l.reward = Trim(r.reward_entities);
        if (l.experience <= 0) ck.Fail("playerlevel.experience 必须大于0");
        // Exactly one entry is required, so an empty text fails here, unlike the reward lists of
        // missions and boxes.
        if (!ParseEntry(l.reward)) ck.Fail("playerlevel.reward_entities 必须是一个奖励: " + l.reward);
        levels_.push_back(std::move(l));
    }
    // After sorting, the ids must run 1 to N for Level() to index by id - 1. Totals must start at
    // 0 and rise strictly, so that no two levels share a threshold: 0, 100, 250 passes, while 0,
    // 100, 100 fails at the third row.
    std::sort(levels_.begin(), levels_.end(), [](const LevelRow& a, const LevelRow& b) { return a.id < b.id; });
    for (size_t i = 0; i < levels_.size(); ++i) {
        if (levels_[i].id != static_cast<int>(i) + 1) ck.Fail("playerlevel 的 id 必须是 1..N");
        if (i == 0 && levels_[i].total != 0) ck.Fail("playerlevel 1 的 total_experience 必须是0");
        if (i > 0 && levels_[i].total <= levels_[i - 1].total) ck.Fail("playerlevel.total_experience 必须递增");
    }

    for (const RewardsConfig& r : ReadRecords<RewardsConfig>(tables, ck)) {
        RewardRow w;
        w.id = r.id;
        w.group = Trim(r.group_name);
        w.item = ck.Int(r.reward_item, "rewards", "reward_item");
        w.num = ck.Int(r.reward_num, "rewards", "reward_num");
        w.weight = ck.Int(r.reward_weight, "rewards", "reward_weight");
        // Zero is allowed here, unlike the lottery's weights below.
        if (w.weight < 0) ck.Fail("rewards.reward_weight 不能为负");
        // The row is kept twice: by id for Reward() and in file order for RewardGroup(). The copy
        // must come before the move in the next line, or the map would hold an emptied row.
        rewards_[w.id] = w;
        rewardOrder_.push_back(std::move(w));
    }
    // The failure text names these as the sign-in rewards: fourteen ids, 101 to 114, all required.
    for (int id = 101; id <= 114; ++id)
        if (!rewards_.count(id)) ck.Fail("rewards 缺少签到奖励 " + std::to_string(id));

    for (const AchievementConfig& r : ReadRecords<AchievementConfig>(tables, ck)) {
        AchievementRow a;
        a.id = r.id;
        a.type = r.type;
        a.level = r.level;
        a.requireNum = r.require_num;
        a.rewards = r.rewards;
        a.amount = r.amount;
        achievements_.push_back(a);
        achievementKinds_.insert(a.type);
    }
    {
        // AchievementKind() sorts one type's rows by level, so a repeated type and level would
        // leave their order undefined.
        std::set<std::pair<int, int>> levels;
        for (const auto& a : achievements_)
            if (!levels.insert({a.type, a.level}).second) ck.Fail("achievement 的 type/level 重复");
    }

    for (const LotteryConfig& r : ReadRecords<LotteryConfig>(tables, ck)) {
        LotteryRow l;
        l.id = r.id;
        l.weight = r.weight;
        l.rewardItem = Trim(r.reward_item);
        l.rewardNum = Trim(r.reward_num);
        l.rewardIds = Trim(r.reward_ids);
        if (l.weight <= 0) ck.Fail("lottery.weight 必须大于0");
        // A slot may name no item, and then its number isn't looked at. When it names one, the
        // item must be a plain integer, while the number may also be written like "500.0".
        if (!l.rewardItem.empty() && (!ParseInt(l.rewardItem) || !ParseIntegralAmount(l.rewardNum)))
            ck.Fail("lottery 奖励格式错误: " + l.rewardItem + ":" + l.rewardNum);
        lottery_.push_back(std::move(l));
    }
    std::sort(lottery_.begin(), lottery_.end(), [](const LotteryRow& a, const LotteryRow& b) { return a.id < b.id; });
    // Both tests are needed: nine rows with ids 1 to 9 would pass the id test alone, and eight
    // rows with a gap would pass the size test alone.
    if (lottery_.size() != 8) ck.Fail("lottery 必须正好有8条");
    for (size_t i = 0; i < lottery_.size(); ++i)
        if (lottery_[i].id != static_cast<int>(i) + 1) ck.Fail("lottery 的 id 必须是 1..8");

    // The leading :: picks the record type. Inside this class the bare name means the lookup
    // method TalentUpgrade().
    for (const ::TalentUpgrade& r : ReadRecords<::TalentUpgrade>(tables, ck)) {
        TalentUpgradeRow u;
        u.id = r.id;
        u.level = r.level;
        u.levelMax = r.level_max;
        u.consumeEntity = ck.Int(r.consume_entity, "talentUpgrade", "consume_entity");
        u.consumeAmount = ck.Int(r.consume_amount, "talentUpgrade", "consume_amount");
        if (u.consumeEntity != 1000 && u.consumeEntity != 2000) ck.Fail("talentUpgrade.consume_entity 必须是1000或2000");
        talentUpgrades_[u.id] = u;
    }
    // Runs after the upgrade rows are loaded. A theme of type 2001 with role type 5 needs upgrade
    // row 501, that is 5 * 100 + 1.
    for (const auto& t : themes_)
        if (t.type == 2001 && !talentUpgrades_.count(t.roleType * 100 + 1))
            ck.Fail("天赋 " + std::to_string(t.id) + " 缺少升级表 " + std::to_string(t.roleType * 100 + 1));

    for (const UserHeadConfig& r : ReadRecords<UserHeadConfig>(tables, ck)) {
        const std::string& name = r.name;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        if (name.rfind("headIcon_", 0) != 0) ck.Fail("useHead.name 必须以 headIcon_ 开头: " + name);
        heads_.push_back(name);
    }

    // The lottery's free-draw allowance, read the way the phone reads it.
    if (doc.contains("global")) {
        const rt::Json& g = doc["global"];
        // Returns true once an object has the member, even if its value isn't a whole number. The
        // search then ends and the allowance keeps its earlier value.
        auto pick = [&](const rt::Json& o) -> bool {
            if (o.is_object() && o.contains("lottery_video_times")) {
                auto v = ParseIntegralAmount(rt::MemberText(o, "lottery_video_times"));
                if (v) lotteryVideoTimes_ = *v;
                return true;
            }
            return false;
        };
        if (g.is_object()) {
            pick(g);
        } else if (g.is_array()) {
            // In an array the first object holding the member decides; later ones are ignored.
            for (const auto& o : g)
                if (pick(o)) break;
        }
    }

    // Every drop group a mission, box, product or wheel slot names must exist,
    // or its reward would silently be nothing.
    {
        // The names were trimmed when the rows were read, and each listed piece is trimmed below,
        // so stray spaces around a comma don't matter. Empty pieces are skipped, so a row without
        // drop groups passes.
        std::set<std::string> groups;
        for (const auto& r : rewardOrder_) groups.insert(r.group);
        auto check = [&](const std::string& list, const std::string& where) {
            for (std::string_view piece : cfg::SplitPieces(list, ',')) {
                const std::string g = Trim(piece);
                if (!g.empty() && !groups.count(g)) ck.Fail(where + " 引用了不存在的奖励组 " + g);
            }
        };
        for (const auto& m : missions_) check(m.dropIds, "mission " + std::to_string(m.id));
        for (const auto& [id, b] : boxes_) check(b.dropIds, "box " + std::to_string(id));
        for (const auto& m : mall_) check(m.dropIds, "mall_product " + std::to_string(m.id));
        for (const auto& l : lottery_) check(l.rewardIds, "lottery " + std::to_string(l.id));
    }

    for (const char* key : {"GameEndTime", "MatckTime", "FailCountDown", "RankList", "LotteryMoney"})
        if (!appSetting.contains(key)) ck.Fail(std::string("app_setting 缺少 ") + key);
    // A missing LotteryMoney was reported just above; testing for it again here avoids a second
    // failure about the same setting.
    if (appSetting.contains("LotteryMoney") && !ParseEntry(rt::MemberText(appSetting, "LotteryMoney")))
        ck.Fail("app_setting.LotteryMoney 格式错误");

    // Second gate, for everything found while reading rows and comparing tables. Nothing below it
    // can fail a check.
    if (!ck.Ok()) {
        if (error) *error = ck.Text();
        return false;
    }

    // Settings travel as strings.
    for (auto it = appSetting.begin(); it != appSetting.end(); ++it)
        if (!it.value().is_string()) it.value() = rt::TextForm(it.value());
    appSetting_ = std::move(appSetting);

    // Serialised once, and the same text serves both the version and the answer, so the two can't
    // disagree.
    std::string docText = rt::Dump(doc);
    // The first 16 hex digits, 64 bits of the hash. Any change in the tables' content gives a new
    // version in practice, while app settings don't enter into it.
    version_ = Sha256Hex(docText).substr(0, 16);
    // Joined as text because docText is JSON already. The code stands first, where AnswerCode()
    // looks for it, and the finished answer is sent for each table call without serialising again.
    tableAnswer_ = "{\"code\":\"0\",\"message\":\"\",\"configs\":" + docText + "}";
    return true;
}

std::string GameConfig::AppSettingText(const std::string& key) const { return rt::MemberText(appSetting_, key); }

// Null for an unknown id. This pointer, like those of the lookups below, refers to a row owned by
// the config, so it is valid only while the config is held.
const ThemeRow* GameConfig::Theme(int id) const {
    auto it = themeIndex_.find(id);
    return it == themeIndex_.end() ? nullptr : &themes_[it->second];
}
// Row id - 1, as Build made the ids gapless. The lower bound is tested before the cast, since 0 or
// a negative id would turn into a huge index.
const MissionRow* GameConfig::Mission(int id) const {
    return id >= 1 && id <= static_cast<int>(missions_.size()) ? &missions_[static_cast<size_t>(id - 1)] : nullptr;
}
const BoxRow* GameConfig::Box(int id) const {
    auto it = boxes_.find(id);
    return it == boxes_.end() ? nullptr : &it->second;
}
const MallRow* GameConfig::Mall(int id) const {
    auto it = mallIndex_.find(id);
    return it == mallIndex_.end() ? nullptr : &mall_[it->second];
}
// Indexes like Mission(): with 50 levels, ids 1 to 50 find a row, while 0 and 51 give null.
const LevelRow* GameConfig::Level(int id) const {
    return id >= 1 && id <= static_cast<int>(levels_.size()) ? &levels_[static_cast<size_t>(id - 1)] : nullptr;
}
const RewardRow* GameConfig::Reward(int id) const {
    auto it = rewards_.find(id);
    return it == rewards_.end() ? nullptr : &it->second;
}
// Scans in file order, and gives an empty list when no row matches. The stored names are trimmed
// and compared exactly, so `group` must be trimmed too.
std::vector<const RewardRow*> GameConfig::RewardGroup(const std::string& group) const {
    std::vector<const RewardRow*> out;
    for (const auto& r : rewardOrder_)
        if (r.group == group) out.push_back(&r);
    return out;
}
// Rows of one type by rising level, whatever their order in the file; empty for an unknown type.
std::vector<const AchievementRow*> GameConfig::AchievementKind(int type) const {
    std::vector<const AchievementRow*> out;
    for (const auto& a : achievements_)
        if (a.type == type) out.push_back(&a);
    std::sort(out.begin(), out.end(), [](const AchievementRow* a, const AchievementRow* b) { return a->level < b->level; });
    return out;
}
// Each type once, in order of first appearance: types 3, 1, 3 give 3, 1.
std::vector<int> GameConfig::AchievementKinds() const {
    std::vector<int> out;
    for (const auto& a : achievements_)
        if (std::find(out.begin(), out.end(), a.type) == out.end()) out.push_back(a.type);
    return out;
}
// Indexes by id - 1; Build allows only the ids 1 to 8.
const LotteryRow* GameConfig::Lottery(int id) const {
    return id >= 1 && id <= static_cast<int>(lottery_.size()) ? &lottery_[static_cast<size_t>(id - 1)] : nullptr;
}
const TalentUpgradeRow* GameConfig::TalentUpgrade(int id) const {
    auto it = talentUpgrades_.find(id);
    return it == talentUpgrades_.end() ? nullptr : &it->second;
}
// Exact, case-sensitive match against the names of the useHead table.
bool GameConfig::IsHeadName(const std::string& name) const {
    return std::find(heads_.begin(), heads_.end(), name) != heads_.end();
}

}  // namespace srv
