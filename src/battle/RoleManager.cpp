/*
 * Keeps account of who is in the match and decides when it ends. SetRoleData reads the mission and
 * the player's choices, empties the roster and starts the map load, and fighters are then
 * registered one by one. Two maps share the same ids: one lists those alive and shrinks as they go
 * out, the other keeps their statistics records until ClearRoster. The size of the first gives the
 * survivor count, the player's placing and the end of the match.
 */
#include "battle/RoleManager.h"

#include "battle/MapManager.h"
#include "data/ConfigTexts.h"
#include "data/DataManager.h"
#include "data/Tool.h"
#include "net/NetAccount.h"
#include "platform/core/Log.h"

#include <cstdlib>

namespace {

DataManager* Data() { return DataManager::Instance(); }

// Reads leading digits and gives 0 for text that does not begin with a number, so an unset account
// value counts as 0.
int ToInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

void RoleManager::InitMissionConfig() {
    const AccountData& account = NetAccount::CurAccount().CurAccountData;
    DataManager* data = Data();
    // Stage 0 is a valid override, which is why the test is against zero and the unset value is
    // -1.
    int stage = mStageOverride >= 0 ? mStageOverride : ToInt(account.GetUser(Account_UserType::stage));
    // A stage without a row leaves the mission as it was before.
    if (auto m = data->GetMissionConfig(stage)) mMissionConfig = *m;
    int level = ToInt(account.GetUser(Account_UserType::level));
    // A level with no row of its own, such as one past the end of the table, falls back to the
    // last row.
    if (auto row = data->GetPlayerLevelConfig(level)) {
        mPlayerLevelConfig = *row;
    } else if (auto last = data->GetPlayerLevelConfigLast()) {
        mPlayerLevelConfig = *last;
    }
}

void RoleManager::SetRoleData() {
    InitMissionConfig();
    const AccountData& account = NetAccount::CurAccount().CurAccountData;
    mMainRoleNameConfig._name = account.GetUser_Base_NickName();
    mMainRoleNameConfig._icon_resName = account.GetUser_Base_Avatar();

    // Cleared before the map load, so ids count from 0 again and no old fighter is in the survivor
    // count.
    ClearRoster();

    // Needs the mission read above, because the number of opponents comes from it.
    mAiNameConfigList = Data()->GetAiNameConfigList(mMissionConfig.enemyNum);
    // The opponents' names as the language shown writes them (overhead and in the roster).
    for (AiNameConfig& entry : mAiNameConfigList) entry._name = config_text::Name(entry);

    mMissionConfig.mMainRoleSkinId = account.HasEquipThemeBySkinType(1);
    // If the skin is unknown, the hero type already in the mission config stays.
    if (auto skin = Data()->GetSkinDataById(mMissionConfig.mMainRoleSkinId)) {
        mMissionConfig.mMainRoleType = skin->role_type;
    }
    // Comes after the account's skin so that it wins. Hero 2, for example, gets skin 3.
    if (mHeroOverride >= 0) {
        mMissionConfig.mMainRoleType = mHeroOverride;
        mMissionConfig.mMainRoleSkinId = mHeroOverride + 1;
    }
    MapManager::Instance()->StartLoadMapConfig();
}

void RoleManager::ClearRoster() {
    mKill = KillEvent();
    mSurvivors = SurvivorsEvent();
    mMatch.placing = 0;
    mBirthRoleIdAndDataList.clear();
    mBirthRoleIdAndDataCloneDic.clear();
    DieRoleIdAndObjDic.clear();
    mRoleIdIndex = 0;
}

std::shared_ptr<BirthRoleData> RoleManager::SetBirthRoleIdAndData(rt::SceneObject* obj, int roleType,
                                                                  const std::string& playerName, RoleKingType roleKing,
                                                                  const std::string& icon_pck,
                                                                  const std::string& icon_res, bool isMain) {
    auto rec = std::make_shared<BirthRoleData>();
    // The number comes from a counter that only grows during a match, so the id of a fighter that
    // went out is not given to another.
    rec->_id = "BRAX_ZSQ_" + std::to_string(mRoleIdIndex);
    rec->_roleType = roleType;
    rec->_playerName = playerName;
    rec->roleKing = roleKing;
    rec->_icon_pck = icon_pck;
    rec->_icon_res = icon_res;
    rec->_isMainRole = isMain;
    rec->_obj = obj;
    // Start is noted on two clocks: real time here and the match's own seconds in the next line.
    rec->_startConvertTime = Tool::NowUnixSeconds();
    rec->_bornPlay = PlaySeconds();
    mBirthRoleIdAndDataList[rec->_id] = obj;
    // The map and the caller share one record, so a change made through either is seen by both.
    mBirthRoleIdAndDataCloneDic[rec->_id] = rec;
    ++mRoleIdIndex;
    return rec;
}

double RoleManager::PlaySeconds() const {
    const SafeZone* zone = MapManager::Instance()->Zone();
    return zone ? zone->PlaySeconds() : 0.0;
}

bool RoleManager::BirthRoleIdAndDataDic_ContainsKey(const std::string& id) const {
    return mBirthRoleIdAndDataList.count(id) != 0;
}

std::shared_ptr<BirthRoleData> RoleManager::GetBirthRoleDataById(const std::string& id) const {
    auto it = mBirthRoleIdAndDataCloneDic.find(id);
    return it == mBirthRoleIdAndDataCloneDic.end() ? nullptr : it->second;
}

std::shared_ptr<BirthRoleData> RoleManager::GetMainRoleData() const { return GetBirthRoleDataById(mMainRoleId); }

void RoleManager::RaiseSurvivors(bool isMainRole, int killNumber) {
    mSurvivors.mIsMainRole = isMainRole;
    mSurvivors.mKillRoleNumber = killNumber;
    mSurvivors.mResidueRoleNumber = static_cast<int>(mBirthRoleIdAndDataList.size());
    EventManager::Raise(mSurvivors);
}

void RoleManager::SetRole_Kill_OtherRole(const std::string& _id, const std::string& _otherId) {
    auto killer = GetBirthRoleDataById(_id);
    auto victim = GetBirthRoleDataById(_otherId);
    // Each side's record is updated if it exists, even when the other is unknown. The events and
    // the experience further down need both.
    if (killer) killer->SetBirthRoleData(1, _otherId);
    if (victim) {
        victim->SetBirthRoleData(_id);
        victim->_endConvertTime = Tool::NowUnixSeconds();
        victim->_outPlay = PlaySeconds();
    }
    if (!killer || !victim) return;
    mKill.mKillRoleId = _id;
    mKill.mKillOtherRoleId = _otherId;
    EventManager::Raise(mKill);
    // The victim is not removed here, so while it is still listed the survivor count includes it.
    RaiseSurvivors(killer->_isMainRole, static_cast<int>(killer->_roleSkillId.size()));
    if (auto cfg = Data()->GetRoleConfigData(victim->_roleType)) killer->_get_exp += cfg->_killExp;
}

void RoleManager::BirthRoleIdAndDataDic_Remove(const std::string& id) {
    auto it = mBirthRoleIdAndDataList.find(id);
    if (it != mBirthRoleIdAndDataList.end()) {
        DieRoleIdAndObjDic[id] = it->second;
        mBirthRoleIdAndDataList.erase(it);
        // Counted after the removal: if the player goes out as one of four, three remain and the
        // placing is 4.
        if (id == mMainRoleId) mMatch.placing = static_cast<int>(mBirthRoleIdAndDataList.size()) + 1;
    }
    if (mBirthRoleIdAndDataList.size() == 1) {
        const std::string& last = mBirthRoleIdAndDataList.begin()->first;
        if (last == mMainRoleId) mMatch.placing = 1;
        // Ends the match only once, and sets the result before the state change so that it is
        // ready for whatever reacts to it.
        if (EventManager::CurGameStat() != GameStatType::EndGame) {
            mMatch.isWin = (last == mMainRoleId);
            EventManager::GameRun(GameStatType::EndGame);
        }
    }
    // Going out is not a kill, so the kill number of the last event is sent again with the new
    // count.
    RaiseSurvivors(false, mSurvivors.mKillRoleNumber);
}

void RoleManager::RoleAfreshGame(const std::string& id, rt::SceneObject* obj) {
    mBirthRoleIdAndDataList[id] = obj;
    // Zero means still in, so PlayerPlacing goes back to counting the fighters alive.
    if (id == mMainRoleId) mMatch.placing = 0;
    // Back in: its survival runs on from the match clock.
    if (auto rec = GetBirthRoleDataById(id)) rec->_outPlay = -1.0;
    RaiseSurvivors(false, mSurvivors.mKillRoleNumber);
}

void RoleManager::SetRole_atk_output_beHit_damage(const std::string& id, float atk_output, float beHit_damage) {
    // An id without a record is ignored.
    if (auto rec = GetBirthRoleDataById(id)) rec->SetBirthRoleData(atk_output, beHit_damage);
}

void RoleManager::SetRole_get_item(const std::string& id, int n) {
    if (auto rec = GetBirthRoleDataById(id)) rec->_get_item += n;
}
