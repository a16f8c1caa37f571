#pragma once
// One class per configuration table. Field names are the game's own; each record
// knows its document key (kTable), the record key that identifies a row (kRowKey)
// and how to read itself from a record object.

#include "schema/ConfigFields.h"

#include <string>

namespace cfg {
class RowReader;
}

// One row of "theme": a hero (type 1), a skin of hero r (type 1000 + r) or a talent (type 2001).
struct SkinData {
    static constexpr const char* kTable = "theme";
    static constexpr const char* kRowKey = "id";
    int skinid = 0;
    std::string skinname;
    int skintype = 0;
    int achievement_type = 0;
    int quality = 0;
    int require_type = 0;
    float require_num = 0;
    std::string skinicon;
    std::string prefab;
    int role_type = 0;
    std::string items;
    void Read(cfg::RowReader& r);
};

struct RoleConfigData {
    static constexpr const char* kTable = "roleConfig";
    static constexpr const char* kRowKey = "type";
    int _id = 0;
    std::string _roleId;  // declared by the record, never filled by the loader
    std::string _name;
    int _type = 0;
    std::string _profession;
    float _Hp = 0;
    float _atk = 0;
    float _defense = 0;
    float _killExp = 0;
    float _moveSp = 0;
    float _moveAniSp = 0;
    float _knockSp = 0, _knockSpAdd = 0, _knockTime = 0;
    float _beHitSp = 0, _beHitSpAdd = 0, _beHitTime = 0, _beHitAniSp = 0;
    float _behit_flySp = 0, _behit_flySpAdd = 0, _behit_flyTime = 0, _behit_flyAniSp = 0;
    float _behit_idleAniSp = 0;
    float _die_flySp = 0, _die_flySpAdd = 0, _die_flyTime = 0;
    float _CameraFOV_Up = 40;
    float _CameraFOV_Down = 60;
    float _CameraFOV_DownSkill3 = 70;
    float _CameraFOV_UpSp_start = 30;
    float _CameraFOV_UpSp_add = 30;
    float _CameraFOV_UpSp_add_time = 30;
    float _CameraFOV_DownSp = 40;
    std::string _icon_pkgName, _icon_resName;
    void Read(cfg::RowReader& r);
};

// One hero skill; the table id is hero type × 10 + skill id.
struct RoleSkillConfigData {
    static constexpr const char* kTable = "skillConfig";
    static constexpr const char* kRowKey = "id";
    int _id = 0;
    int _role_type = 0;
    int _skill_id = 0;
    std::string _roleName, _skillName, _skillExplain, _skinIcon;
    float _skill_atk = 0;
    float _damage = 0;
    float _fx_range = 0;
    float _skill_atkAniSp[3] = {0, 0, 0};
    float _skill_rechargeSp = 0, _skill_time = 0, _skill_radius = 0, _skill_angle = 0;
    float _skill_spAdd = 0, _skill_spAddAcc = 0, _skill_spAddAcc_time = 0;
    float _skillRotateSp = 0;
    int _skill_yuanType = 0;
    std::string _skill_yuanName;
    float _skill_yuanSp = 0;
    float _collider_obstacle_add = 0;
    float _ThrowSkill_time = 0, _ThrowSkill_delayTime = 0, _ThrowSkill_radius = 0, _ThrowSkill_angle = 0;
    float _ThrowSkill_spAdd = 0, _ThrowSkill_spAddAcc = 0, _ThrowSkill_spAddAcc_time = 0, _ThrowSkill_RotateSp = 0;
    void Read(cfg::RowReader& r);
};

// AI behaviour of one hero at one difficulty; the table id is hero type × 10 + difficulty.
struct AiConfigData {
    static constexpr const char* kTable = "aiConfig";
    static constexpr const char* kRowKey = "id";
    int _id = 0, _role_type = 0, _diff = 0;
    std::string _roleName;
    float moveSp = 0, seeAngle = 0;
    float click_TimeMin = 0, click_TimeMax = 0;
    float moush_DownMovePro = 0;
    float normal_MoveTimeMin = 0, normal_MoveTimeMax = 0, normal_RotateAngle = 0;
    float chase_LookAtPro = 0, chase_MoveTimeMin = 0, chase_MoveTimeMax = 0;
    float chase_RotatePro = 0, chase_RotateAngle = 0, chase_ExitPro = 0;
    float skill_AtkPro = 0;
    float chase_SmallRange = 0, chase_SmallRangePar = 0, chase_BigRange = 0, chase_BigRangePar = 0;
    // Degrees either side of the target a chaser's release may face
    // ("aim_Error"). Optional: a document without the column aims true.
    float aim_Error = 0;
    void Read(cfg::RowReader& r);
};

struct PropsConfigData {
    static constexpr const char* kTable = "propsConfig";
    static constexpr const char* kRowKey = "type";
    int _id = 0;
    int _type = 0;
    std::string _name;  // the text of "type"
    std::string _prefab;
    std::string desc;
    float _time = 0;
    float _HpAdd = 0, _DefndPro = 0, _SpAdd = 0, _FlyKnife_rotate = 0, _ExpAdd = 0;
    // Attack of one knife of the knife ring touching a fighter ("FlyKnife_atk").
    // Optional: a document without the column gets this default.
    static constexpr float kFlyKnife_atkDefault = 30;
    float _FlyKnife_atk = kFlyKnife_atkDefault;
    void Read(cfg::RowReader& r);
};

struct RoguelikeConfigData {
    static constexpr const char* kTable = "roguelikeConfig";
    static constexpr const char* kRowKey = "type";
    int _id = 0;
    int _type = 0;
    std::string _name;
    float _time = 0;
    float _numValue = 0;
    void Read(cfg::RowReader& r);
};

struct AiNameConfig {
    static constexpr const char* kTable = "aiNameConfig";
    static constexpr const char* kRowKey = "name";
    int _id = 0;
    std::string _name;
    std::string _icon_pkgName, _icon_resName;
    int _roleType = 0;  // set by GetAiNameConfigList
    int _roleDiff = 0;  // set by GetAiNameConfigList

    AiNameConfig() = default;
    // The player's own entry.
    AiNameConfig(std::string name, std::string iconPkg, std::string iconRes)
        : _name(std::move(name)), _icon_pkgName(std::move(iconPkg)), _icon_resName(std::move(iconRes)) {}
    void Read(cfg::RowReader& r);
};

struct TalentConfig {
    static constexpr const char* kTable = "talent";
    static constexpr const char* kRowKey = "type";
    int _id = 0;
    int _type = 0;
    std::string _name;
    float _time = 0;
    float _numValue = 0;
    void Read(cfg::RowReader& r);
};

// One level of one talent; the table id is talent type × 100 + level.
struct TalentUpgrade {
    static constexpr const char* kTable = "talentUpgrade";
    static constexpr const char* kRowKey = "id";
    int id = 0, roguelike_id = 0, level = 0;
    std::string consume_entity;
    std::string consume_amount;
    float time = 0, numValue = 0;
    int level_max = 0;
    void Read(cfg::RowReader& r);
};

struct MissionConfig {
    static constexpr const char* kTable = "mission";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    std::string dec;
    std::string map;
    int enemyNum = 0;
    int enemyDiffMin = 0, enemyDiffMax = 0;
    int win = 0;
    float winExp = 0;
    int fail = 0;
    int propsNum = 0;
    std::string propsPro;
    std::string reward_entities, drop_ids;
    // How much the opponents are drawn to the player's hero when they choose
    // whom to hunt ("huntPlayer", battle/HuntRules.h): 1 as to anyone else,
    // 2 from twice as far. Optional, default 1.
    static constexpr float kHuntPlayerDefault = 1;
    float huntPlayer = kHuntPlayerDefault;
    int mMainRoleSkinId = 0;  // filled by the match set-up
    int mMainRoleType = 0;    // filled by the match set-up
    void Read(cfg::RowReader& r);
};

struct RewardBoxConfig {
    static constexpr const char* kTable = "box";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    std::string name, desc, icon;
    std::string reward_entities, drop_ids;
    int open_time = 0;
    void Read(cfg::RowReader& r);
};

struct ItemConfig {
    static constexpr const char* kTable = "items";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    std::string name, desc, icon;
    void Read(cfg::RowReader& r);
};

struct MallProductConfig {
    static constexpr const char* kTable = "mall_product";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    std::string name, desc;
    int mall_id = 0;
    int limit = 0;
    std::string reward_entities, drop_ids;
    std::string consume_entiies;
    std::string icon;
    void Read(cfg::RowReader& r);
};

struct PlayerLevelConfig {
    static constexpr const char* kTable = "playerlevel";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    int experience = 0;
    int total_experience = 0;
    std::string reward_entities;
    std::string rank, rank_name;
    float atk_scale = 0, defend_scale = 0, hp_scale = 0;
    void Read(cfg::RowReader& r);
};

struct RewardsConfig {
    static constexpr const char* kTable = "rewards";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    std::string group_name, reward_item, reward_num, reward_weight, icon;
    void Read(cfg::RowReader& r);
};

struct AchievementConfig {
    static constexpr const char* kTable = "achievement";
    static constexpr const char* kRowKey = "id";
    int id = 0, type = 0, level = 0;
    std::string name, desc;
    int require_num = 0, require_condition = 0;
    int rewards = 0, amount = 0;
    std::string icon, texticon;
    int showsort = 0;
    void Read(cfg::RowReader& r);
};

struct LotteryConfig {
    static constexpr const char* kTable = "lottery";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    std::string name;
    int weight = 0;
    std::string reward_item, reward_num, icon, reward_ids;
    void Read(cfg::RowReader& r);
};

struct UserHeadConfig {
    static constexpr const char* kTable = "useHead";
    static constexpr const char* kRowKey = "id";
    int id = 0;
    std::string name;
    void Read(cfg::RowReader& r);
};

// One in-match level step.
struct level_stage {
    static constexpr const char* kTable = "level_stage";
    static constexpr const char* kRowKey = "level";
    int level = 0;
    int exp = 0;
    float atk_add = 0, hp_add = 0;
    void Read(cfg::RowReader& r);
};

namespace cfg {

// The 19 document keys in load order.
inline constexpr const char* kTableKeys[19] = {
    "theme",   "roleConfig", "skillConfig",  "aiConfig",    "propsConfig", "roguelikeConfig", "aiNameConfig",
    "talent",  "talentUpgrade", "mission",   "box",         "items",       "mall_product",    "playerlevel",
    "rewards", "achievement", "lottery",     "useHead",     "level_stage"};

// Reads every record of table `T` from the document object `doc`. A missing key,
// a value that is not an array (or array text), an empty array, a record that is
// not an object and every bad field add issues. With stopAtFirst the first issue
// ends the read. Returns true when no issue was added.
template <typename T>
bool ReadTable(const rt::Json& doc, std::vector<T>& out, IssueList& issues, bool stopAtFirst);

// How a problem names its row: the value of the table's key column (kRowKey) as
// the document writes it — "id" for most tables, "type", "name" or "level" for the
// tables keyed so. A record without that value is named by its place, "#N",
// counting records from 1. A table no record class reads is keyed by "id".
const char* RowKeyOf(std::string_view table);
std::string RowLabel(const rt::Json& record, std::string_view table, std::size_t index);

}  // namespace cfg
