#pragma once
// The balancing tables of the game, built at once from the configuration document
// (one JSON object of 19 table keys). Every other subsystem reads them through the
// lookups below. A lookup of a missing key logs its Chinese line and answers
// nothing (an empty optional or a null pointer); lookups hand out copies unless
// they say they return the stored entry.

#include "schema/ConfigFields.h"
#include "schema/ConfigRecords.h"
#include "data/GameEnums.h"
#include "data/OrderedIndex.h"
#include "data/Tool.h"
#include "frame/Instance.h"
#include "platform/core/Component.h"
#include "platform/core/Json.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Theme entries are shared: the shop and the talent view mark owned entries in
// the stored table (require_type 1), and every index points at the same entry.
using SkinDataPtr = std::shared_ptr<SkinData>;
using SkinGroup = OrderedIndex<int, SkinDataPtr>;  // skinid → entry, table order

// The manager lives on a scene object (instance pattern); a plain DataManager
// object, not attached to anything, works the same (tests, config-check).
class DataManager : public rt::Component, public ManagerInstance<DataManager> {
public:
    static constexpr const char* kTypeName = "DataManager";
    void OnCreate() override { StoreInstance(this); }

    // Start-up hook of the boot sequence; the tables arrive later with the login.
    void InitData() {}

    // Builds the 19 tables in document order from the document's top-level members.
    // A missing table, a missing record key, a bad number, more than three numbers
    // in "skill_atkAniSp", a repeated table key or an empty table stops the load at
    // that table with one log line naming table, row and key: the tables before it
    // are rebuilt, that table and the ones after it keep their previous contents.
    bool SetDataManager(const rt::Json& config);
    bool SetDataManager(const Hashtable& config) { return SetDataManager(config.Json()); }
    // The problem that stopped the last load (empty after a clean load).
    const cfg::IssueList& LastLoadIssues() const { return mLastIssues; }

    // --- theme ---
    const SkinGroup& GetAllSkinData() const { return mSkinDataDic; }
    SkinDataPtr GetSkinDataById(int id) const;                // stored entry
    const SkinGroup* GetSkinDataBySkinType(int skinType) const;  // stored group
    SkinDataPtr GetSkinPrefabByRoleType(int type) const;       // first type-1 entry of the hero

    // --- heroes, skills, AI ---
    std::optional<RoleConfigData> GetRoleConfigData(RoleKingType type) const;
    std::optional<RoleConfigData> GetRoleConfigData(int type) const;
    // A uniformly random hero type among the loaded heroes.
    RoleKingType GetRoleConfig_RangeType() const;
    std::optional<RoleSkillConfigData> GetRoleSkillConfigData(RoleKingType type, int skillId) const;
    std::optional<RoleSkillConfigData> GetRoleSkillConfigData(int type, int skillId) const;
    std::optional<AiConfigData> GetAiConfigDic(RoleKingType type, int diff) const;
    std::optional<AiConfigData> GetAiConfigDic(int type, int diff) const;

    // --- props, upgrades, opponents, talents ---
    // The table's own row (valid while the tables are), nullptr when the kind has none.
    const PropsConfigData* GetPropsConfigData(PropsType type) const;
    std::optional<RoguelikeConfigData> GetRoguelikeConfigData(RoguelikeType type) const;
    // `num` distinct upgrades drawn uniformly from types 1..5, in draw order.
    std::vector<RoguelikeConfigData> GetRoguelikeConfigDataList(int num) const;
    // The same draw into `out`, without copying or allocating (the records
    // stay the table's): `num` upgrades, fewer when the table has fewer types
    // or `out` less room. Returns how many were drawn.
    std::size_t DrawRoguelikeConfigs(int num, std::span<const RoguelikeConfigData*> out) const;
    std::optional<AiNameConfig> GetAiNameConfigDicData(const std::string& name) const;
    // `length` distinct opponent entries drawn at random, each with a random hero and difficulty 1.
    std::vector<AiNameConfig> GetAiNameConfigList(int length) const;
    std::optional<TalentConfig> GetTalentConfig(TalentType type) const;
    std::optional<TalentUpgrade> GetTalentUpgrade(TalentType type, int level) const;

    // --- missions, shop, levels ---
    // Stage numbers cycle through missions 1..n: key (id mod n) + 1.
    // Missions in the table; stage s plays mission (s mod count) + 1.
    int MissionCount() const { return static_cast<int>(mMissionConfigDic.size()); }
    std::optional<MissionConfig> GetMissionConfig(int id) const;
    // Whether the mission table has a row with this id.
    bool HasMission(int id) const { return mMissionConfigDic.Contains(id); }
    std::optional<RewardBoxConfig> GetRewardBoxConfig(int id) const;
    // Both the item id and its entity code (11000 + id) find the item.
    std::optional<ItemConfig> GetItemConfig(int id) const;
    std::optional<MallProductConfig> GetMallProductConfig(int id) const;
    // The products of one mall shelf in table order; empty (no log) for an unknown shelf.
    std::vector<MallProductConfig> GetMallProductConfigListByMallId(int mall_id) const;
    std::optional<PlayerLevelConfig> GetPlayerLevelConfig(int id) const;
    std::optional<PlayerLevelConfig> GetPlayerLevelConfigLast() const;
    std::optional<PlayerLevelConfig> GetPlayerLevelConfigLastByExp(float exp) const;
    std::optional<RewardsConfig> GetRewardsConfig(int id) const;
    std::optional<AchievementConfig> GetAchievementConfig(int id) const;
    // type → (level → record), kinds in the order they first occur in the table.
    const OrderedIndex<int, OrderedIndex<int, AchievementConfig>>& GetAchievement_Type_levelAndConfig() const {
        return mAchievementTypeLevel;
    }
    std::optional<LotteryConfig> GetLotteryConfig(int id) const;
    const std::vector<UserHeadConfig>& GetUserHeadConfig() const { return mUserHeadList; }
    // Position of the first avatar with this name; 0 when none has it.
    int GetUserHeadConfigIndex(const std::string& name) const;
    std::optional<UserHeadConfig> GetUserHeadConfig(int id) const;
    // The step of `level`; past the table the top step (with a log line). Nothing
    // only before a level table was loaded.
    std::optional<level_stage> Getlevel_stage(int level) const;
    const std::vector<level_stage>& Getlevel_stageList() const { return mLevelStageList; }

private:
    bool Set_Theme(const rt::Json& config);
    bool Set_roleConfig(const rt::Json& config);
    bool Set_skillConfig(const rt::Json& config);
    bool Set_aiConfig(const rt::Json& config);
    bool Set_PropsConfig(const rt::Json& config);
    bool Set_RoguelikeConfig(const rt::Json& config);
    bool Set_AiNameConfig(const rt::Json& config);
    bool Set_TalentConfig(const rt::Json& config);
    bool Set_TalentUpgradeConfig(const rt::Json& config);
    bool Set_MissionConfig(const rt::Json& config);
    bool Set_RewardBoxConfig(const rt::Json& config);
    bool Set_ItemConfig(const rt::Json& config);
    bool Set_MallProductConfig(const rt::Json& config);
    bool Set_PlayerLevelConfig(const rt::Json& config);
    bool Set_RewardsConfig(const rt::Json& config);
    bool Set_AchievementConfig(const rt::Json& config);
    bool Set_LotteryConfig(const rt::Json& config);
    bool Set_UserHeadConfig(const rt::Json& config);
    bool Set_level_stage(const rt::Json& config);

    cfg::IssueList mLastIssues;

    SkinGroup mSkinDataDic;
    OrderedIndex<int, SkinGroup> mSkinTypeDic;
    std::map<int, SkinDataPtr> mRoleTypeSkinDic;
    OrderedIndex<int, RoleConfigData> mRoleConfigDic;
    OrderedIndex<int, RoleSkillConfigData> mRoleSkillConfigDic;
    OrderedIndex<int, AiConfigData> mAiConfigDic;
    OrderedIndex<int, PropsConfigData> mPropsConfigDic;
    OrderedIndex<int, RoguelikeConfigData> mRoguelikeConfigDic;
    OrderedIndex<std::string, AiNameConfig> mAiNameConfigDic;
    std::vector<AiNameConfig> mAiNameConfigList;
    OrderedIndex<int, TalentConfig> mTalentConfigDic;
    OrderedIndex<int, TalentUpgrade> mTalentUpgradeDic;
    OrderedIndex<int, MissionConfig> mMissionConfigDic;
    OrderedIndex<int, RewardBoxConfig> mRewardBoxConfigDic;
    OrderedIndex<int, ItemConfig> mItemConfigDic;
    OrderedIndex<int, MallProductConfig> mMallProductConfigDic;
    OrderedIndex<int, std::vector<MallProductConfig>> mMallProductByMallId;
    OrderedIndex<int, PlayerLevelConfig> mPlayerLevelConfigDic;
    OrderedIndex<int, PlayerLevelConfig> mPlayerLevelByTotalExp;
    std::vector<PlayerLevelConfig> mPlayerLevelList;
    OrderedIndex<int, RewardsConfig> mRewardsConfigDic;
    OrderedIndex<int, AchievementConfig> mAchievementConfigDic;
    OrderedIndex<int, OrderedIndex<int, AchievementConfig>> mAchievementTypeLevel;
    OrderedIndex<int, LotteryConfig> mLotteryConfigDic;
    OrderedIndex<int, UserHeadConfig> mUserHeadConfigDic;
    std::vector<UserHeadConfig> mUserHeadList;
    OrderedIndex<int, level_stage> mLevelStageDic;
    std::vector<level_stage> mLevelStageList;
    std::optional<level_stage> mLevelStageTop;
};
