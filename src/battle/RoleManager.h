#pragma once
// The roster of one match: the mission and strength scales, the player's
// entry and the opponents, fighter ids, one statistics record per fighter,
// the survivors, kill credit and the end of the match by count.

#include "battle/BirthRoleData.h"
#include "battle/MatchState.h"
#include "schema/ConfigRecords.h"
#include "frame/DisplayEvents.h"
#include "frame/EventManager.h"
#include "frame/Instance.h"
#include "platform/core/Component.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RoleManager : public rt::Component, public ManagerInstance<RoleManager> {
public:
    static constexpr const char* kTypeName = "RoleManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // Start-up hook; no work at this point.
    void InitRole() {}

    // Match set-up: mission, entries, fresh records, then the map loads and spawns.
    void SetRoleData();
    void InitMissionConfig();
    // No fighters, no records, no placing: the roster of a match about to spawn.
    void ClearRoster();

    // Registers a spawned fighter and hands out its id.
    std::shared_ptr<BirthRoleData> SetBirthRoleIdAndData(rt::SceneObject* obj, int roleType, const std::string& playerName,
                                                         RoleKingType roleKing, const std::string& icon_pck,
                                                         const std::string& icon_res, bool isMain);
    void BirthRoleIdAndDataDic_Remove(const std::string& id);
    bool BirthRoleIdAndDataDic_ContainsKey(const std::string& id) const;
    std::shared_ptr<BirthRoleData> GetBirthRoleDataById(const std::string& id) const;
    std::shared_ptr<BirthRoleData> GetMainRoleData() const;
    void RoleAfreshGame(const std::string& id, rt::SceneObject* obj);
    void SetRole_Kill_OtherRole(const std::string& _id, const std::string& _otherId);
    void SetRole_atk_output_beHit_damage(const std::string& id, float atk_output, float beHit_damage);
    void SetRole_get_item(const std::string& id, int n);

    const std::string& MMainRoleId() const { return mMainRoleId; }
    void SetMMainRoleId(const std::string& id) { mMainRoleId = id; }
    const std::vector<AiNameConfig>& MAiNameConfigList() const { return mAiNameConfigList; }
    const std::map<std::string, rt::Ref<rt::SceneObject>>& MBirthRoleIdAndDataList() const {
        return mBirthRoleIdAndDataList;
    }
    MissionConfig& MMissionConfig() { return mMissionConfig; }
    const PlayerLevelConfig& MPlayerLevelConfig() const { return mPlayerLevelConfig; }
    // The current match's play id and result.
    MatchState& Match() { return mMatch; }
    const AiNameConfig& MainRoleNameConfig() const { return mMainRoleNameConfig; }
    // Seconds of play of the current match (the map's match clock, which
    // stands while the match is paused); 0 without a map.
    double PlaySeconds() const;
    // The player's place for the result: its standing when it went out, or,
    // while it is still in, the number of fighters alive.
    int PlayerPlacing() const {
        return mMatch.placing > 0 ? mMatch.placing : static_cast<int>(mBirthRoleIdAndDataList.size());
    }

    // Developer aid (--quick-match --stage N): play that stage instead of the account's; -1: the account's.
    int mStageOverride = -1;
    // arena-sim --difficulty D: every opponent plays difficulty D instead of
    // a draw from the mission's range; 0: the draw.
    int mDiffOverride = 0;
    // Developer aid (--hero): the player plays this hero on its first skin; -1: the equipped skin.
    int mHeroOverride = -1;
    int mRoleIdIndex = 0;
    AiNameConfig mMainRoleNameConfig{"我", "skin", "headIcon_0"};
    std::string mMainRoleId;
    std::vector<AiNameConfig> mAiNameConfigList;
    std::map<std::string, rt::Ref<rt::SceneObject>> mBirthRoleIdAndDataList;
    std::map<std::string, std::shared_ptr<BirthRoleData>> mBirthRoleIdAndDataCloneDic;
    std::map<std::string, rt::Ref<rt::SceneObject>> DieRoleIdAndObjDic;
    // The roster's display records (the kill feed, the counts).
    KillEvent mKill;
    SurvivorsEvent mSurvivors;
    MissionConfig mMissionConfig;
    PlayerLevelConfig mPlayerLevelConfig;

private:
    MatchState mMatch;
    void RaiseSurvivors(bool isMainRole, int killNumber);
};
