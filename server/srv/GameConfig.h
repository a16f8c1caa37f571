#pragma once
// The configuration document the server serves and plays by: prices, rewards,
// timers, weights and limits all come from here, never from the client.

#include "platform/core/Json.h"
#include "srv/Codec.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace srv {

struct ThemeRow {
    int id = 0;
    int type = 0;  // 1 hero, 1000+r skin of hero r, 2001 talent
    int requireType = 0;
    int roleType = 0;
    int64_t requireNum = 0;
    int64_t itemsCode = 0;  // entity code the price is paid in
    std::string name, prefab;
};
struct MissionRow {
    int id = 0;
    int enemyNum = 0;
    int64_t win = 0, fail = 0;
    float winExp = 0;  // as the game's record reads it (MissionConfig::winExp)
    std::string rewardEntities, dropIds;
};
struct BoxRow {
    int id = 0;
    int64_t openTime = 0;
    std::string rewardEntities, dropIds;
};
struct MallRow {
    int id = 0;
    int mallId = 0;
    int64_t limit = 0;
    std::string rewardEntities, dropIds, consume;
};
struct LevelRow {
    int id = 0;
    int64_t experience = 0, total = 0;
    std::string reward;  // one "code:amount" entry
};
struct RewardRow {
    int id = 0;
    std::string group;
    int64_t item = 0, num = 0, weight = 0;
};
struct AchievementRow {
    int id = 0, type = 0, level = 0;
    int64_t requireNum = 0, rewards = 0, amount = 0;
};
struct LotteryRow {
    int id = 0;
    int64_t weight = 0;
    std::string rewardItem, rewardNum, rewardIds;  // as the client echoes them
};
struct TalentUpgradeRow {
    int id = 0, level = 0, levelMax = 0;
    int64_t consumeEntity = 0, consumeAmount = 0;
};

class GameConfig {
public:
    // Reads "config.json" and "app_setting.json" from `dir`, checks what the
    // server and the phone rely on, and fills `error` when it cannot be served.
    static std::shared_ptr<const GameConfig> Load(const std::string& dir, std::string* error);
    // Same from texts (tests).
    static std::shared_ptr<const GameConfig> FromTexts(const std::string& configText, const std::string& appSettingText,
                                                       std::string* error);

    const std::string& Version() const { return version_; }
    // Precomputed body of the table call's answer.
    const std::string& TableAnswer() const { return tableAnswer_; }
    const rt::Json& AppSetting() const { return appSetting_; }
    std::string AppSettingText(const std::string& key) const;
    int64_t LotteryVideoTimes() const { return lotteryVideoTimes_; }

    const std::vector<ThemeRow>& Themes() const { return themes_; }
    const ThemeRow* Theme(int id) const;
    const MissionRow* Mission(int id) const;
    int MissionCount() const { return static_cast<int>(missions_.size()); }
    const BoxRow* Box(int id) const;
    const MallRow* Mall(int id) const;
    const std::vector<MallRow>& MallRows() const { return mall_; }
    const LevelRow* Level(int id) const;
    int MaxLevel() const { return static_cast<int>(levels_.size()); }
    const RewardRow* Reward(int id) const;
    // Rows of one drop group, in table order.
    std::vector<const RewardRow*> RewardGroup(const std::string& group) const;
    // Levels of one achievement kind, sorted by level.
    std::vector<const AchievementRow*> AchievementKind(int type) const;
    std::vector<int> AchievementKinds() const;
    bool HasAchievementKind(int type) const { return achievementKinds_.count(type) > 0; }
    const std::vector<LotteryRow>& LotteryRows() const { return lottery_; }
    const LotteryRow* Lottery(int id) const;
    const TalentUpgradeRow* TalentUpgrade(int id) const;
    bool IsHeadName(const std::string& name) const;
    double MaxKillExp() const { return maxKillExp_; }

private:
    bool Build(rt::Json doc, rt::Json appSetting, std::string* error);

    std::string version_, tableAnswer_;
    rt::Json appSetting_;
    int64_t lotteryVideoTimes_ = 3;
    double maxKillExp_ = 0;
    std::vector<ThemeRow> themes_;
    std::map<int, size_t> themeIndex_;
    std::vector<MissionRow> missions_;  // id 1..n in order
    std::map<int, BoxRow> boxes_;
    std::vector<MallRow> mall_;
    std::map<int, size_t> mallIndex_;
    std::vector<LevelRow> levels_;  // id 1..N in order
    std::map<int, RewardRow> rewards_;
    std::vector<RewardRow> rewardOrder_;
    std::vector<AchievementRow> achievements_;
    std::set<int> achievementKinds_;
    std::vector<LotteryRow> lottery_;
    std::map<int, TalentUpgradeRow> talentUpgrades_;
    std::vector<std::string> heads_;
};

}  // namespace srv
