/*
 * Holds the configuration tables in memory and answers lookups on them. Loading runs one loader
 * per table: each reads its rows, builds fresh indexes in local variables while refusing repeated
 * keys, and moves them into the members only at the end. Problems gather in one shared issue list,
 * which the full load clears first and logs on failure. Lookups then search those indexes by a
 * plain or composed key and mostly log a miss and return an empty result, though a few fall back
 * to a substitute. Pointers handed out into a table last only until that table is loaded again.
 */
#include "data/DataManager.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>

namespace {

// Reads table T and indexes it with `add(record, label) → false on a repeated key`.
// Nothing is stored unless the whole table is sound, so a refused table keeps what
// it held before.
template <typename T, typename Build>
bool LoadTable(const rt::Json& config, cfg::IssueList& issues, Build&& build) {
    std::vector<T> rows;
    if (!cfg::ReadTable<T>(config, rows, issues, /*stopAtFirst=*/true)) return false;
    // The rows are passed as a modifiable reference to a local vector, so a builder is free to
    // move them into its members.
    return build(rows);
}

// Describes a key that occurs twice: `row` identifies the offending record and `key` names the
// member that must be unique. The two can differ, as when a tier is named by its id but clashes on
// total_experience.
cfg::ConfigIssue Repeated(const char* table, const std::string& row, const char* key) {
    return {table, row, key, "重复的键"};
}

}  // namespace

// Stops at the first table that is refused. Each loader commits its own table, so on false the
// tables before the refused one already hold the new rows, while the refused one and those after
// it keep their earlier content.
bool DataManager::SetDataManager(const rt::Json& config) {
    // The loaders only append to this list. Clearing it here keeps problems of an earlier load out
    // of the log below.
    mLastIssues.Clear();
    // No loader reads another table's members, so the order decides only which problem is met
    // first. A new table must be added here or a full load will not fill it.
    bool (DataManager::*const loaders[])(const rt::Json&) = {
        &DataManager::Set_Theme,           &DataManager::Set_roleConfig,        &DataManager::Set_skillConfig,
        &DataManager::Set_aiConfig,        &DataManager::Set_PropsConfig,       &DataManager::Set_RoguelikeConfig,
        &DataManager::Set_AiNameConfig,    &DataManager::Set_TalentConfig,      &DataManager::Set_TalentUpgradeConfig,
        &DataManager::Set_MissionConfig,   &DataManager::Set_RewardBoxConfig,   &DataManager::Set_ItemConfig,
        &DataManager::Set_MallProductConfig, &DataManager::Set_PlayerLevelConfig, &DataManager::Set_RewardsConfig,
        &DataManager::Set_AchievementConfig, &DataManager::Set_LotteryConfig,   &DataManager::Set_UserHeadConfig,
        &DataManager::Set_level_stage};
    for (auto loader : loaders) {
        if (!(this->*loader)(config)) {
            for (const auto& issue : mLastIssues.Items()) rt::LogError("配置表加载失败-->>" + issue.Line());
            return false;
        }
    }
    rt::LogInfo(rt::Cat("配置表加载完成-->>皮肤", mSkinDataDic.size(), " 英雄", mRoleConfigDic.size(), " 技能",
                        mRoleSkillConfigDic.size(), " AI", mAiConfigDic.size(), " 关卡", mMissionConfigDic.size()));
    return true;
}

// ---------------------------------------------------------------- loaders

bool DataManager::Set_Theme(const rt::Json& config) {
    // Builds three views of the same skins: by id, by skin type, and one skin per role type. All
    // three share one SkinData object per row through its shared pointer.
    return LoadTable<SkinData>(config, mLastIssues, [&](std::vector<SkinData>& rows) {
        SkinGroup byId;
        OrderedIndex<int, SkinGroup> byType;
        std::map<int, SkinDataPtr> byRole;
        for (auto& row : rows) {
            // The row is moved from here on, so everything below must read `entry` and not `row`.
            auto entry = std::make_shared<SkinData>(std::move(row));
            if (!byId.Add(entry->skinid, entry)) {
                mLastIssues.Add(Repeated(SkinData::kTable, std::to_string(entry->skinid), "id"));
                return false;
            }
            // The first row of skin type 1 in document order becomes the skin for its role type.
            // With ids 301 and 305 both of type 1 for role type 3, GetSkinPrefabByRoleType(3)
            // gives 301.
            if (entry->skintype == 1 && !byRole.count(entry->role_type)) byRole[entry->role_type] = entry;
            // The result of Add needs no check, because byId has already refused a repeated id.
            byType.GetOrAdd(entry->skintype).Add(entry->skinid, entry);
        }
        // Reached only when each row was accepted, so the three views are replaced together and
        // stay in step.
        mSkinDataDic = std::move(byId);
        mSkinTypeDic = std::move(byType);
        mRoleTypeSkinDic = std::move(byRole);
        return true;
    });
}

// Tables with one unique integer key: `key(record)` picks it, `keyName` names it.
#define ARENA_SIMPLE_LOADER(Method, Record, Member, KeyExpr, KeyName)                              \
    bool DataManager::Method(const rt::Json& config) {                                             \
        return LoadTable<Record>(config, mLastIssues, [&](std::vector<Record>& rows) {               \
            OrderedIndex<int, Record> table;                                                         \
            for (auto& row : rows) {                                                                 \
                const Record& r = row;                                                               \
                int key = (KeyExpr);                                                                 \
                if (!table.Add(key, row)) {                                                          \
                    mLastIssues.Add(Repeated(Record::kTable, std::to_string(key), KeyName));         \
                    return false;                                                                    \
                }                                                                                    \
            }                                                                                        \
            Member = std::move(table);                                                               \
            return true;                                                                             \
        });                                                                                          \
    }

// Heroes, props, upgrades and talents are keyed by their type, the other tables here by id. The
// getters below compose some of those ids from parts: a skill or AI row is found only if its id is
// type * 10 plus the skill id or difficulty, and a talent upgrade only if its id is type * 100
// plus the level.
ARENA_SIMPLE_LOADER(Set_roleConfig, RoleConfigData, mRoleConfigDic, r._type, "type")
ARENA_SIMPLE_LOADER(Set_skillConfig, RoleSkillConfigData, mRoleSkillConfigDic, r._id, "id")
ARENA_SIMPLE_LOADER(Set_aiConfig, AiConfigData, mAiConfigDic, r._id, "id")
ARENA_SIMPLE_LOADER(Set_PropsConfig, PropsConfigData, mPropsConfigDic, r._type, "type")
ARENA_SIMPLE_LOADER(Set_RoguelikeConfig, RoguelikeConfigData, mRoguelikeConfigDic, r._type, "type")
ARENA_SIMPLE_LOADER(Set_TalentConfig, TalentConfig, mTalentConfigDic, r._type, "type")
ARENA_SIMPLE_LOADER(Set_TalentUpgradeConfig, TalentUpgrade, mTalentUpgradeDic, r.id, "id")
ARENA_SIMPLE_LOADER(Set_MissionConfig, MissionConfig, mMissionConfigDic, r.id, "id")
ARENA_SIMPLE_LOADER(Set_RewardBoxConfig, RewardBoxConfig, mRewardBoxConfigDic, r.id, "id")
ARENA_SIMPLE_LOADER(Set_ItemConfig, ItemConfig, mItemConfigDic, r.id, "id")
ARENA_SIMPLE_LOADER(Set_RewardsConfig, RewardsConfig, mRewardsConfigDic, r.id, "id")
ARENA_SIMPLE_LOADER(Set_LotteryConfig, LotteryConfig, mLotteryConfigDic, r.id, "id")

#undef ARENA_SIMPLE_LOADER

bool DataManager::Set_AiNameConfig(const rt::Json& config) {
    // Names are the key here, so two opponents with the same name refuse the table.
    // GetAiNameConfigList relies on this: drawing different list positions is enough to give
    // different names.
    return LoadTable<AiNameConfig>(config, mLastIssues, [&](std::vector<AiNameConfig>& rows) {
        OrderedIndex<std::string, AiNameConfig> byName;
        for (const auto& row : rows) {
            if (!byName.Add(row._name, row)) {
                mLastIssues.Add(Repeated(AiNameConfig::kTable, row._name, "name"));
                return false;
            }
        }
        mAiNameConfigDic = std::move(byName);
        // The index holds its own copies, so the rows can be moved once the loop is done. The list
        // serves random draws by position.
        mAiNameConfigList = std::move(rows);
        return true;
    });
}

bool DataManager::Set_MallProductConfig(const rt::Json& config) {
    return LoadTable<MallProductConfig>(config, mLastIssues, [&](std::vector<MallProductConfig>& rows) {
        OrderedIndex<int, MallProductConfig> byId;
        // Products grouped by mall_id, each group in document order. The id check comes first, so
        // a product can't enter a group twice.
        OrderedIndex<int, std::vector<MallProductConfig>> byShelf;
        for (const auto& row : rows) {
            if (!byId.Add(row.id, row)) {
                mLastIssues.Add(Repeated(MallProductConfig::kTable, std::to_string(row.id), "id"));
                return false;
            }
            byShelf.GetOrAdd(row.mall_id).push_back(row);
        }
        mMallProductConfigDic = std::move(byId);
        mMallProductByMallId = std::move(byShelf);
        return true;
    });
}

// Both the id and total_experience must be unique. The list keeps the document's order, and the
// experience lookup depends on that order being ascending; this loader does not sort the rows.
bool DataManager::Set_PlayerLevelConfig(const rt::Json& config) {
    return LoadTable<PlayerLevelConfig>(config, mLastIssues, [&](std::vector<PlayerLevelConfig>& rows) {
        OrderedIndex<int, PlayerLevelConfig> byId;
        OrderedIndex<int, PlayerLevelConfig> byTotal;
        for (const auto& row : rows) {
            if (!byId.Add(row.id, row)) {
                mLastIssues.Add(Repeated(PlayerLevelConfig::kTable, std::to_string(row.id), "id"));
                return false;
            }
            if (!byTotal.Add(row.total_experience, row)) {
                // The issue names the row by its id, which is easier to find in the document than
                // the repeated experience value.
                mLastIssues.Add(Repeated(PlayerLevelConfig::kTable, std::to_string(row.id), "total_experience"));
                return false;
            }
        }
        mPlayerLevelConfigDic = std::move(byId);
        mPlayerLevelByTotalExp = std::move(byTotal);
        mPlayerLevelList = std::move(rows);
        return true;
    });
}

bool DataManager::Set_AchievementConfig(const rt::Json& config) {
    return LoadTable<AchievementConfig>(config, mLastIssues, [&](std::vector<AchievementConfig>& rows) {
        OrderedIndex<int, AchievementConfig> byId;
        OrderedIndex<int, OrderedIndex<int, AchievementConfig>> byTypeLevel;
        for (const auto& row : rows) {
            if (!byId.Add(row.id, row)) {
                mLastIssues.Add(Repeated(AchievementConfig::kTable, std::to_string(row.id), "id"));
                return false;
            }
            // A level must be unique only within its type: type 1 level 2 and type 2 level 2 can
            // coexist, but a second row with type 1 level 2 refuses the table.
            if (!byTypeLevel.GetOrAdd(row.type).Add(row.level, row)) {
                mLastIssues.Add(Repeated(AchievementConfig::kTable, std::to_string(row.id), "level"));
                return false;
            }
        }
        mAchievementConfigDic = std::move(byId);
        mAchievementTypeLevel = std::move(byTypeLevel);
        return true;
    });
}

// Only the id is checked for repeats. Two heads may share a name, in which case
// GetUserHeadConfigIndex finds the earlier one. The list keeps document order because that
// function returns positions in it.
bool DataManager::Set_UserHeadConfig(const rt::Json& config) {
    return LoadTable<UserHeadConfig>(config, mLastIssues, [&](std::vector<UserHeadConfig>& rows) {
        OrderedIndex<int, UserHeadConfig> byId;
        for (const auto& row : rows) {
            if (!byId.Add(row.id, row)) {
                mLastIssues.Add(Repeated(UserHeadConfig::kTable, std::to_string(row.id), "id"));
                return false;
            }
        }
        mUserHeadConfigDic = std::move(byId);
        mUserHeadList = std::move(rows);
        return true;
    });
}

bool DataManager::Set_level_stage(const rt::Json& config) {
    return LoadTable<level_stage>(config, mLastIssues, [&](std::vector<level_stage>& rows) {
        OrderedIndex<int, level_stage> byLevel;
        std::optional<level_stage> top;
        for (const auto& row : rows) {
            if (!byLevel.Add(row.level, row)) {
                mLastIssues.Add(Repeated(level_stage::kTable, std::to_string(row.level), "level"));
                return false;
            }
            // Tracks the highest level whatever the row order: levels 1, 3, 2 leave 3. It is a
            // copy, so moving `rows` below does not disturb it, and it stays empty for a table
            // without rows.
            if (!top || row.level > top->level) top = row;
        }
        mLevelStageDic = std::move(byLevel);
        mLevelStageList = std::move(rows);
        mLevelStageTop = top;
        return true;
    });
}

// ---------------------------------------------------------------- lookups

namespace {

// Turns a miss into nullopt and a hit into a copy, so what the caller gets stays valid after the
// table is reloaded. Logging a miss is left to the caller, which knows what was asked for.
template <typename K, typename V>
std::optional<V> Copy(const OrderedIndex<K, V>& table, const K& key) {
    if (const V* v = table.Find(key)) return *v;
    return std::nullopt;
}

}  // namespace

// The shared pointer keeps the skin alive for its holder even after a reload replaces the table. A
// miss gives null.
SkinDataPtr DataManager::GetSkinDataById(int id) const {
    if (const SkinDataPtr* p = mSkinDataDic.Find(id)) return *p;
    rt::LogError(rt::Cat("皮肤不包含ID--->", id));
    return nullptr;
}

// Points into the stored index, not to a copy, so it must not be kept across a reload of the
// skins. A skin type without rows gives null.
const SkinGroup* DataManager::GetSkinDataBySkinType(int skinType) const {
    if (const SkinGroup* g = mSkinTypeDic.Find(skinType)) return g;
    rt::LogError(rt::Cat("皮肤类型对应的皮肤数据不包含ID--->", skinType));
    return nullptr;
}

SkinDataPtr DataManager::GetSkinPrefabByRoleType(int type) const {
    auto it = mRoleTypeSkinDic.find(type);
    if (it != mRoleTypeSkinDic.end()) return it->second;
    rt::LogError(rt::Cat("根据皮肤类型获取皮肤prefab名称不包含RoleType--->", type));
    return nullptr;
}

std::optional<RoleConfigData> DataManager::GetRoleConfigData(RoleKingType type) const {
    return GetRoleConfigData(static_cast<int>(type));
}

std::optional<RoleConfigData> DataManager::GetRoleConfigData(int type) const {
    if (auto v = Copy(mRoleConfigDic, type)) return v;
    rt::LogError("数据不包含---》》》》" + EnumName(static_cast<RoleKingType>(type)));
    return std::nullopt;
}

// Picks a random position, not a random type number, so gaps between hero types do no harm. The
// key at that position is the hero's type. Without any heroes it logs and falls back to Kalto, so
// callers get a value in either case.
RoleKingType DataManager::GetRoleConfig_RangeType() const {
    if (mRoleConfigDic.empty()) {
        rt::LogError("数据不包含---》》》》英雄配置");
        return RoleKingType::Kalto;
    }
    int i = rt::Rng().Range(0, static_cast<int>(mRoleConfigDic.size()));
    return static_cast<RoleKingType>(mRoleConfigDic.At(static_cast<std::size_t>(i)).first);
}

std::optional<RoleSkillConfigData> DataManager::GetRoleSkillConfigData(RoleKingType type, int skillId) const {
    return GetRoleSkillConfigData(static_cast<int>(type), skillId);
}

// The key is the type followed by one digit for the skill: type 3 with skill 2 looks up 32. The
// skill id must stay below 10, since type 3 with skill 12 would give 42, the key of type 4 with
// skill 2.
std::optional<RoleSkillConfigData> DataManager::GetRoleSkillConfigData(int type, int skillId) const {
    if (auto v = Copy(mRoleSkillConfigDic, type * 10 + skillId)) return v;
    rt::LogError("数据不包含---》》》》" + EnumName(static_cast<RoleKingType>(type)));
    return std::nullopt;
}

std::optional<AiConfigData> DataManager::GetAiConfigDic(RoleKingType type, int diff) const {
    return GetAiConfigDic(static_cast<int>(type), diff);
}

// Same key scheme as the skills, with the difficulty as the last digit: type 2 at difficulty 3
// looks up 23. Each hero and difficulty in use therefore needs a row of its own.
std::optional<AiConfigData> DataManager::GetAiConfigDic(int type, int diff) const {
    if (auto v = Copy(mAiConfigDic, type * 10 + diff)) return v;
    rt::LogError("数据不包含---》》》》" + EnumName(static_cast<RoleKingType>(type)));
    return std::nullopt;
}

// Returns a pointer into the table, null on a miss. It ends with the next load of the props,
// unlike the copies most other getters give.
const PropsConfigData* DataManager::GetPropsConfigData(PropsType type) const {
    if (const PropsConfigData* v = mPropsConfigDic.Find(static_cast<int>(type))) return v;
    rt::LogError("道具配置不包含---》》》》" + EnumName(type));
    return nullptr;
}

std::optional<RoguelikeConfigData> DataManager::GetRoguelikeConfigData(RoguelikeType type) const {
    if (auto v = Copy(mRoguelikeConfigDic, static_cast<int>(type))) return v;
    rt::LogError("Roguelike配置不包含---》》》》" + EnumName(type));
    return std::nullopt;
}

// Owning version of DrawRoguelikeConfigs: it draws into a local pointer buffer, then copies the
// records, so the result does not depend on the table staying loaded. The buffer's length also
// caps how many can come back.
std::vector<RoguelikeConfigData> DataManager::GetRoguelikeConfigDataList(int num) const {
    const RoguelikeConfigData* drawn[static_cast<int>(RoguelikeType::Type_End)];
    const std::size_t n = DrawRoguelikeConfigs(num, drawn);
    std::vector<RoguelikeConfigData> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(*drawn[i]);
    return out;
}

// Fills `out` with different records in random order and returns how many were written; entries
// past that count are left untouched. The pointers refer to the stored table and end with its next
// load.
std::size_t DataManager::DrawRoguelikeConfigs(int num, std::span<const RoguelikeConfigData*> out) const {
    // Only types that have a record can be offered; asking for more than exist
    // would otherwise draw for ever.
    int available = 0;
    // Types 1 to 5 are counted, the same range the draw below uses. The two must change together:
    // counting a type that is never drawn could keep the loop from ending.
    for (int t = 1; t <= 5; ++t) available += mRoguelikeConfigDic.Contains(t) ? 1 : 0;
    if (num > available) {
        rt::LogError(rt::Cat("Roguelike配置不足---》》》》需要", num, "，只有", available));
        num = available;
    }
    // A negative `num` is raised to 0 before the cast, which would otherwise turn it into a huge
    // count. The size of `out` is the other limit, so asking for 3 with room for 2 draws 2.
    const std::size_t want = std::min(static_cast<std::size_t>(std::max(num, 0)), out.size());
    std::size_t drawn = 0;
    // Draws again whenever a type has no record or is already taken. This ends because `want` is
    // at most the number of types that have a record.
    while (drawn < want) {
        int type = rt::Rng().Range(1, 6);
        const RoguelikeConfigData* rec = mRoguelikeConfigDic.Find(type);
        if (!rec) continue;
        bool present = false;
        for (std::size_t i = 0; i < drawn; ++i) present = present || out[i]->_type == type;
        if (!present) out[drawn++] = rec;
    }
    return drawn;
}

std::optional<AiNameConfig> DataManager::GetAiNameConfigDicData(const std::string& name) const {
    if (auto v = Copy(mAiNameConfigDic, name)) return v;
    rt::LogError("Ai名称配置不包含---》》》》" + name);
    return std::nullopt;
}

// Gives `length` different names, each with a random hero. Heroes are drawn independently and may
// repeat. A zero or negative length gives an empty list.
std::vector<AiNameConfig> DataManager::GetAiNameConfigList(int length) const {
    std::vector<AiNameConfig> out;
    const int count = static_cast<int>(mAiNameConfigList.size());
    if (length > count) {
        // More opponents than names would redraw for ever; the match gets every name once.
        rt::LogError(rt::Cat("Ai名称配置数量不足---》》》》需要", length, "，只有", count));
        length = count;
    }
    // Marks the list positions already used. Since `length` is at most `count`, an unused position
    // remains for as long as the loop runs.
    std::vector<bool> drawn(static_cast<std::size_t>(count), false);
    while (static_cast<int>(out.size()) < length) {
        int i = rt::Rng().Range(0, count);
        if (drawn[static_cast<std::size_t>(i)]) continue;
        drawn[static_cast<std::size_t>(i)] = true;
        // Works on a copy, so the hero and difficulty set for this match do not reach the stored
        // list.
        AiNameConfig entry = mAiNameConfigList[static_cast<std::size_t>(i)];
        entry._roleType = static_cast<int>(GetRoleConfig_RangeType());
        entry._roleDiff = 1;
        out.push_back(std::move(entry));
    }
    return out;
}

std::optional<TalentConfig> DataManager::GetTalentConfig(TalentType type) const {
    if (auto v = Copy(mTalentConfigDic, static_cast<int>(type))) return v;
    rt::LogError("Talent配置不包含---》》》》" + EnumName(type));
    return std::nullopt;
}

std::optional<TalentUpgrade> DataManager::GetTalentUpgrade(TalentType type, int level) const {
    // Two digits are left for the level: type 2 at level 15 looks up 215. A level of 100 or more
    // would run into the next type's keys.
    int key = static_cast<int>(type) * 100 + level;
    if (auto v = Copy(mTalentUpgradeDic, key)) return v;
    rt::LogError(rt::Cat("Roguelike配置不包含---》》》》", EnumName(type), "  ", key));
    return std::nullopt;
}

std::optional<MissionConfig> DataManager::GetMissionConfig(int id) const {
    const int n = static_cast<int>(mMissionConfigDic.size());
    if (n == 0) {
        rt::LogError(rt::Cat("关卡配置数据不包含---》》》》", id));
        return std::nullopt;
    }
    // Wraps around the table, so ids past the end start over. With 10 missions, id 0 gives key 1,
    // id 9 gives key 10 and id 10 gives key 1 again. This needs mission ids that run from 1 to the
    // row count without gaps; the empty table is handled above because n = 0 would divide by zero.
    int key = id % n + 1;
    if (auto v = Copy(mMissionConfigDic, key)) return v;
    rt::LogError(rt::Cat("关卡配置数据不包含---》》》》", key));
    return std::nullopt;
}

std::optional<RewardBoxConfig> DataManager::GetRewardBoxConfig(int id) const {
    if (auto v = Copy(mRewardBoxConfigDic, id)) return v;
    rt::LogError(rt::Cat("奖励宝箱不包含---》》》》", id));
    return std::nullopt;
}

std::optional<ItemConfig> DataManager::GetItemConfig(int id) const {
    // Ids of 11000 and up are reduced to the remainder: 11003 and 3 both find item 3. The logged
    // id is the reduced one, not the one asked for.
    int key = id % 11000;
    if (auto v = Copy(mItemConfigDic, key)) return v;
    rt::LogError(rt::Cat("Item不包含---》》》》", key));
    return std::nullopt;
}

std::optional<MallProductConfig> DataManager::GetMallProductConfig(int id) const {
    if (auto v = Copy(mMallProductConfigDic, id)) return v;
    rt::LogError(rt::Cat("商城物品配置不包含---》》》》", id));
    return std::nullopt;
}

// A mall_id without products gives an empty list and logs nothing, unlike the lookups by id.
std::vector<MallProductConfig> DataManager::GetMallProductConfigListByMallId(int mall_id) const {
    if (const auto* list = mMallProductByMallId.Find(mall_id)) return *list;
    return {};
}

std::optional<PlayerLevelConfig> DataManager::GetPlayerLevelConfig(int id) const {
    if (auto v = Copy(mPlayerLevelConfigDic, id)) return v;
    rt::LogError(rt::Cat("用户等级配置不包含---》》》》", id));
    return std::nullopt;
}

// The last row in document order, which is the top tier only if the document lists tiers in
// ascending order.
std::optional<PlayerLevelConfig> DataManager::GetPlayerLevelConfigLast() const {
    if (mPlayerLevelList.empty()) return std::nullopt;
    return mPlayerLevelList.back();
}

// Finds the last tier whose total_experience is not above `exp`, walking the list until one is.
// With tiers at 0, 100 and 300, exp 150 gives the 100 tier and exp 300 exactly gives the 300 tier.
// Experience below the first threshold still gives the first tier.
std::optional<PlayerLevelConfig> DataManager::GetPlayerLevelConfigLastByExp(float exp) const {
    if (mPlayerLevelList.empty()) return std::nullopt;
    const PlayerLevelConfig* candidate = &mPlayerLevelList.front();
    for (std::size_t i = 1; i < mPlayerLevelList.size(); ++i) {
        // Stopping at the first larger threshold is right only for ascending rows; a tier listed
        // after a larger one would not be reached.
        if (static_cast<float>(mPlayerLevelList[i].total_experience) > exp) break;
        candidate = &mPlayerLevelList[i];
    }
    return *candidate;
}

std::optional<RewardsConfig> DataManager::GetRewardsConfig(int id) const {
    if (auto v = Copy(mRewardsConfigDic, id)) return v;
    rt::LogError(rt::Cat("奖励组数据不包含---》》》》", id));
    return std::nullopt;
}

std::optional<AchievementConfig> DataManager::GetAchievementConfig(int id) const {
    if (auto v = Copy(mAchievementConfigDic, id)) return v;
    rt::LogError(rt::Cat("成就数据不包含---》》》》", id));
    return std::nullopt;
}

std::optional<LotteryConfig> DataManager::GetLotteryConfig(int id) const {
    if (auto v = Copy(mLotteryConfigDic, id)) return v;
    rt::LogError(rt::Cat("抽奖数据不包含---》》》》", id));
    return std::nullopt;
}

// Returns a position in the list, not a head's id. An unknown name gives 0, the same as a match on
// the first head, so callers can't tell the two apart.
int DataManager::GetUserHeadConfigIndex(const std::string& name) const {
    for (std::size_t i = 0; i < mUserHeadList.size(); ++i) {
        if (mUserHeadList[i].name == name) return static_cast<int>(i);
    }
    return 0;
}

std::optional<UserHeadConfig> DataManager::GetUserHeadConfig(int id) const {
    if (auto v = Copy(mUserHeadConfigDic, id)) return v;
    rt::LogError(rt::Cat("用户头像不包含---》》》》", id));
    return std::nullopt;
}

std::optional<level_stage> DataManager::Getlevel_stage(int level) const {
    if (auto v = Copy(mLevelStageDic, level)) return v;
    rt::LogError(rt::Cat("游戏中等级不包含---》》》》", level));
    // Any level without a row, whether past the end or in a gap, is logged and gets the highest
    // level's row. With levels 1 to 20, asking for 25 gives level 20. The result is empty only
    // when the table holds no rows.
    return mLevelStageTop;
}
