/*
 * Fills the game's configuration records from the JSON document, one table at a time. ReadTable
 * finds a type's table by its kTable name, makes a RowReader for each row and lets the type's Read
 * pull its columns; a row is kept only if that reader is still ok. The Read methods bind column
 * names to members and check the form of each value, not how values relate to each other or to
 * other tables. RowKeyOf and RowLabel supply the row name that issues carry, and the
 * instantiations at the end decide which record types other source files can load.
 */
#include "schema/ConfigRecords.h"

// The column names are the document's and need not match the members: "id" goes to skinid and
// "icon" to skinicon. Renaming a member is harmless to the data, but changing a quoted name makes
// rows without the new key fail.
void SkinData::Read(cfg::RowReader& r) {
    r.Int("id", skinid);
    r.Str("name", skinname);
    r.Int("type", skintype);
    r.Int("achievement_type", achievement_type);
    r.Int("quality", quality);
    r.Int("require_type", require_type);
    // Stored as a float but held to the whole-number rule, so "5" is read as 5.0 and "2.5" fails
    // the row.
    r.IntAsFloat("require_num", require_num);
    r.Str("icon", skinicon);
    r.Str("prefab", prefab);
    r.Int("role_type", role_type);
    r.Str("items", items);
}

// Every column here is required: a record lacking even one camera or animation value is refused,
// and ReadTable leaves the whole row out. A number column added here must therefore be in every
// row of the document, or be read with OptionalFloat.
void RoleConfigData::Read(cfg::RowReader& r) {
    r.Int("id", _id);
    r.Str("name", _name);
    r.Int("type", _type);
    r.Str("profession", _profession);
    r.Float("hp", _Hp);
    r.Float("atk", _atk);
    r.Float("defense", _defense);
    r.Float("killExp", _killExp);
    r.Float("moveSp", _moveSp);
    r.Float("moveAniSp", _moveAniSp);
    r.Float("knockSp", _knockSp);
    r.Float("knockSpAdd", _knockSpAdd);
    r.Float("knockTime", _knockTime);
    r.Float("beHitSp", _beHitSp);
    r.Float("beHitSpAdd", _beHitSpAdd);
    r.Float("beHitTime", _beHitTime);
    r.Float("beHitAniSp", _beHitAniSp);
    r.Float("behit_flySp", _behit_flySp);
    r.Float("behit_flySpAdd", _behit_flySpAdd);
    r.Float("behit_flyTime", _behit_flyTime);
    r.Float("behit_flyAniSp", _behit_flyAniSp);
    r.Float("behit_idleAniSp", _behit_idleAniSp);
    r.Float("die_flySp", _die_flySp);
    r.Float("die_flySpAdd", _die_flySpAdd);
    r.Float("die_flyTime", _die_flyTime);
    r.Float("CameraFOV_Up", _CameraFOV_Up);
    r.Float("CameraFOV_Down", _CameraFOV_Down);
    r.Float("CameraFOV_DownSkill3", _CameraFOV_DownSkill3);
    r.Float("CameraFOV_UpSp_start", _CameraFOV_UpSp_start);
    r.Float("CameraFOV_UpSp_add", _CameraFOV_UpSp_add);
    r.Float("CameraFOV_UpSp_add_time", _CameraFOV_UpSp_add_time);
    r.Float("CameraFOV_DownSp", _CameraFOV_DownSp);
    r.Str("icon_pkgName", _icon_pkgName);
    r.Str("icon_resName", _icon_resName);
}

void RoleSkillConfigData::Read(cfg::RowReader& r) {
    r.Int("id", _id);
    r.Int("role_type", _role_type);
    r.Int("skill_id", _skill_id);
    r.Str("roleName", _roleName);
    r.Str("skillName", _skillName);
    r.Str("skillExplain", _skillExplain);
    // Keys are matched letter for letter, so this string has to stay as the document spells it; a
    // record carrying only "skinIcon" would fail with a missing key.
    r.Str("skinIocn", _skinIcon);
    r.Float("skill_atk", _skill_atk);
    r.Float("damage", _damage);
    r.Float("fx_range", _fx_range);
    // The only column in these records read as a triple. It may hold fewer than three numbers:
    // "1;1.5" gives 1, 1.5, 0, so an unwritten place is zero and does not repeat the last number.
    r.Triple("skill_atkAniSp", _skill_atkAniSp);
    r.Float("skill_rechargeSp", _skill_rechargeSp);
    r.Float("skill_time", _skill_time);
    r.Float("skill_radius", _skill_radius);
    r.Float("skill_angle", _skill_angle);
    r.Float("skill_spAdd", _skill_spAdd);
    r.Float("skill_spAddAcc", _skill_spAddAcc);
    r.Float("skill_spAddAcc_time", _skill_spAddAcc_time);
    r.Float("skillRotateSp", _skillRotateSp);
    r.Int("skill_yuanType", _skill_yuanType);
    r.Str("skill_yuanName", _skill_yuanName);
    r.Float("skill_yuanSp", _skill_yuanSp);
    r.Float("collider_obstacle_add", _collider_obstacle_add);
    r.Float("ThrowSkill_time", _ThrowSkill_time);
    r.Float("ThrowSkill_delayTime", _ThrowSkill_delayTime);
    r.Float("ThrowSkill_radius", _ThrowSkill_radius);
    r.Float("ThrowSkill_angle", _ThrowSkill_angle);
    r.Float("ThrowSkill_spAdd", _ThrowSkill_spAdd);
    r.Float("ThrowSkill_spAddAcc", _ThrowSkill_spAddAcc);
    r.Float("ThrowSkill_spAddAcc_time", _ThrowSkill_spAddAcc_time);
    r.Float("ThrowSkill_RotateSp", _ThrowSkill_RotateSp);
}

// The Min and Max columns are read independently, and a pair in the wrong order is not reported
// here.
void AiConfigData::Read(cfg::RowReader& r) {
    r.Int("id", _id);
    r.Int("role_type", _role_type);
    r.Int("diff", _diff);
    r.Str("roleName", _roleName);
    r.Float("moveSp", moveSp);
    r.Float("seeAngle", seeAngle);
    r.Float("click_TimeMin", click_TimeMin);
    r.Float("click_TimeMax", click_TimeMax);
    r.Float("moush_DownMovePro", moush_DownMovePro);
    r.Float("normal_MoveTimeMin", normal_MoveTimeMin);
    r.Float("normal_MoveTimeMax", normal_MoveTimeMax);
    r.Float("normal_RotateAngle", normal_RotateAngle);
    r.Float("chase_LookAtPro", chase_LookAtPro);
    r.Float("chase_MoveTimeMin", chase_MoveTimeMin);
    r.Float("chase_MoveTimeMax", chase_MoveTimeMax);
    r.Float("chase_RotatePro", chase_RotatePro);
    r.Float("chase_RotateAngle", chase_RotateAngle);
    r.Float("chase_ExitPro", chase_ExitPro);
    r.Float("skill_AtkPro", skill_AtkPro);
    r.Float("chase_SmallRange", chase_SmallRange);
    r.Float("chase_SmallRangePar", chase_SmallRangePar);
    r.Float("chase_BigRange", chase_BigRange);
    r.Float("chase_BigRangePar", chase_BigRangePar);
    // Documents without this column still load; the member then keeps the value a new record
    // starts with. A column that is present but malformed still fails the row.
    r.OptionalFloat("aim_Error", aim_Error);
}

void PropsConfigData::Read(cfg::RowReader& r) {
    r.Int("id", _id);
    r.Int("type", _type);
    r.Str("type", _name);
    r.Str("prefab", _prefab);
    r.Str("desc", desc);
    r.Float("time", _time);
    r.Float("HpAdd", _HpAdd);
    r.Float("DefndPro", _DefndPro);
    r.Float("SpAdd", _SpAdd);
    r.Float("FlyKnife_rotate", _FlyKnife_rotate);
    r.Float("ExpAdd", _ExpAdd);
    // Optional, like aim_Error above: leaving it out is accepted, while an empty string in it is
    // not, since "" is no number.
    r.OptionalFloat("FlyKnife_atk", _FlyKnife_atk);
}

void RoguelikeConfigData::Read(cfg::RowReader& r) {
    r.Int("id", _id);
    r.Int("type", _type);
    r.Str("name", _name);
    r.Float("time", _time);
    r.Float("numValue", _numValue);
}

void AiNameConfig::Read(cfg::RowReader& r) {
    r.Int("id", _id);
    r.Str("name", _name);
    r.Str("icon_pkgName", _icon_pkgName);
    r.Str("icon_resName", _icon_resName);
}

void TalentConfig::Read(cfg::RowReader& r) {
    r.Int("id", _id);
    r.Int("type", _type);
    r.Str("name", _name);
    r.Float("time", _time);
    r.Float("numValue", _numValue);
}

// The consume columns are kept as plain text. Whatever structure they have is left for their users
// to parse, so a malformed entry inside them raises no issue at this point.
void TalentUpgrade::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Int("roguelike_id", roguelike_id);
    r.Int("level", level);
    r.Str("consume_entity", consume_entity);
    r.Str("consume_amount", consume_amount);
    r.Float("time", time);
    r.Float("numValue", numValue);
    r.Int("level_max", level_max);
}

// Counts, difficulties and the win and fail values must be whole numbers, so "3.0" is refused,
// while winExp and huntPlayer may carry a fraction. The map, propsPro, reward and drop columns are
// stored as text without looking inside.
void MissionConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Str("dec", dec);
    r.Str("map", map);
    r.Int("enemyNum", enemyNum);
    r.Int("enemyDiffMin", enemyDiffMin);
    r.Int("enemyDiffMax", enemyDiffMax);
    r.Int("win", win);
    r.Float("winExp", winExp);
    r.Int("fail", fail);
    r.Int("propsNum", propsNum);
    r.Str("propsPro", propsPro);
    r.Str("reward_entities", reward_entities);
    r.Str("drop_ids", drop_ids);
    r.OptionalFloat("huntPlayer", huntPlayer);
}

void RewardBoxConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Str("name", name);
    r.Str("desc", desc);
    r.Str("icon", icon);
    r.Str("reward_entities", reward_entities);
    r.Str("drop_ids", drop_ids);
    // Read as a whole number, unlike the "time" columns of other records, which accept fractions.
    r.Int("open_time", open_time);
}

void ItemConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Str("name", name);
    r.Str("desc", desc);
    r.Str("icon", icon);
}

void MallProductConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Str("name", name);
    r.Str("desc", desc);
    r.Int("mall_id", mall_id);
    r.Int("limit", limit);
    r.Str("reward_entities", reward_entities);
    r.Str("drop_ids", drop_ids);
    // This key too must match the document's spelling exactly; a row that has only
    // "consume_entities" is refused.
    r.Str("consume_entiies", consume_entiies);
    r.Str("icon", icon);
}

// experience and total_experience come from separate columns and are not compared, so a total that
// disagrees with the rows before it loads without an issue. Each must fit a 32-bit int: 2147483648
// fails the row.
void PlayerLevelConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Int("experience", experience);
    r.Int("total_experience", total_experience);
    r.Str("reward_entities", reward_entities);
    r.Str("rank", rank);
    r.Str("rank_name", rank_name);
    r.Float("atk_scale", atk_scale);
    r.Float("defend_scale", defend_scale);
    r.Float("hp_scale", hp_scale);
}

// The item, number and weight columns remain text here; whether they agree with each other is not
// checked on loading.
void RewardsConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Str("group_name", group_name);
    r.Str("reward_item", reward_item);
    r.Str("reward_num", reward_num);
    r.Str("reward_weight", reward_weight);
    r.Str("icon", icon);
}

void AchievementConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Int("type", type);
    r.Int("level", level);
    r.Str("name", name);
    r.Str("desc", desc);
    // An int here, although the skin table's column of the same name is stored as a float; both
    // accept whole numbers only.
    r.Int("require_num", require_num);
    r.Int("require_condition", require_condition);
    r.Int("rewards", rewards);
    r.Int("amount", amount);
    r.Str("icon", icon);
    r.Str("texticon", texticon);
    r.Int("showsort", showsort);
}

void LotteryConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Str("name", name);
    // Only the form is checked, so zero and negative weights load as written.
    r.Int("weight", weight);
    r.Str("reward_item", reward_item);
    r.Str("reward_num", reward_num);
    r.Str("icon", icon);
    r.Str("reward_ids", reward_ids);
}

void UserHeadConfig::Read(cfg::RowReader& r) {
    r.Int("id", id);
    r.Str("name", name);
}

// The one record here that reads no "id" column. Its rows are labelled through the kRowKey it
// declares, which is why the type has to be in RowKeyOf's list.
void level_stage::Read(cfg::RowReader& r) {
    r.Int("level", level);
    r.Int("exp", exp);
    r.Float("atk_add", atk_add);
    r.Float("hp_add", hp_add);
}

namespace cfg {

// Returns true only if the table exists, has at least one row and added no issue. With three rows
// of which the second is bad, a full pass leaves rows one and three in out and returns false; with
// stopAtFirst it leaves row one and returns at once. A false result therefore does not mean out is
// empty. Rows sharing a key are all kept, in document order.
template <typename T>
bool ReadTable(const rt::Json& doc, std::vector<T>& out, IssueList& issues, bool stopAtFirst) {
    // The list may already hold issues from other tables, so success is judged by growth from this
    // size, not by the list being empty.
    const std::size_t before = issues.Size();
    // Cleared before any check, so a failed load cannot leave rows from an earlier one behind.
    out.clear();
    // The lookup runs only on an object; for any other document end() stands in, and both cases
    // end in the same missing-table issue.
    auto member = doc.is_object() ? doc.find(T::kTable) : doc.end();
    if (!doc.is_object() || member == doc.end()) {
        issues.Add({T::kTable, "", "", "文档缺少该表", "the document has no such table"});
        return false;
    }
    std::string why;
    // The table may be a real array or a string containing one; from here on both are handled
    // alike through this copy.
    std::optional<rt::Json> rows = TableArray(*member, &why);
    if (!rows) {
        issues.Add({T::kTable, "", "", "表的内容不是记录数组: " + why, "the table's content is not an array of records: " + why});
        return false;
    }
    if (rows->empty()) {
        issues.Add({T::kTable, "", "", "表为空", "the table is empty"});
        return false;
    }
    out.reserve(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const rt::Json& rec = (*rows)[i];
        const std::string label = RowLabel(rec, T::kTable, i);
        if (!rec.is_object()) {
            issues.Add({T::kTable, label, "", "记录不是JSON对象", "the record is not a JSON object"});
            if (stopAtFirst) return false;
            continue;
        }
        RowReader reader(rec, T::kTable, label, issues, stopAtFirst);
        // A fresh record for each row keeps an absent optional column from inheriting the previous
        // row's value.
        T record;
        record.Read(reader);
        // Without stopAtFirst, Read has already gone through all columns, so every bad field of
        // the row is reported before the row is dropped. A partly filled record does not reach
        // out.
        if (!reader.ok()) {
            if (stopAtFirst) return false;
            continue;
        }
        out.push_back(std::move(record));
    }
    return issues.Size() == before;
}

namespace {
// The fold tries the types in order and stops at the first whose kTable equals the name; the comma
// expression stores that type's key and yields true to end the search. A name that matches none
// keeps "id".
template <typename... T>
const char* RowKeyAmong(std::string_view table) {
    const char* key = "id";
    ((table == T::kTable ? (key = T::kRowKey, true) : false) || ...);
    return key;
}
}  // namespace

// A record type missing from this list still compiles, but its rows are then labelled by "id"
// whatever its kRowKey says. Add new types here as well as to the instantiations below.
const char* RowKeyOf(std::string_view table) {
    return RowKeyAmong<SkinData, RoleConfigData, RoleSkillConfigData, AiConfigData, PropsConfigData,
                       RoguelikeConfigData, AiNameConfig, TalentConfig, TalentUpgrade, MissionConfig,
                       RewardBoxConfig, ItemConfig, MallProductConfig, PlayerLevelConfig, RewardsConfig,
                       AchievementConfig, LotteryConfig, UserHeadConfig, level_stage>(table);
}

// Falls back to the position, counted from one, when the record is not an object or its key text
// is empty: index 4 becomes "#5". Every issue thus names a row that can be found in the document.
std::string RowLabel(const rt::Json& record, std::string_view table, std::size_t index) {
    std::string label;
    if (record.is_object()) label = rt::MemberText(record, RowKeyOf(table));
    return label.empty() ? "#" + std::to_string(index + 1) : label;
}

// The body of ReadTable is in this source file, so other files can link only to the versions
// instantiated here. A new record type without its line compiles where it is used and then fails
// at link time.
template bool ReadTable(const rt::Json&, std::vector<SkinData>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<RoleConfigData>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<RoleSkillConfigData>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<AiConfigData>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<PropsConfigData>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<RoguelikeConfigData>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<AiNameConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<TalentConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<TalentUpgrade>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<MissionConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<RewardBoxConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<ItemConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<MallProductConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<PlayerLevelConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<RewardsConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<AchievementConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<LotteryConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<UserHeadConfig>&, IssueList&, bool);
template bool ReadTable(const rt::Json&, std::vector<level_stage>&, IssueList&, bool);

}  // namespace cfg
