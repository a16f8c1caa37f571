/*
 * Raises a fighter's strength through talents, levels and roguelike upgrades. InitRoleTalent fills
 * the talent table that MRoleTalent reads. During the match MRoleLevelExp adds experience and may
 * call RoleLevelUp, which resizes the hit points and then offers the player a choice by event or
 * gives an opponent one drawn upgrade at once. Upgrades go through mRoguelike, whose callback
 * applies the value to attack, speed, hit points or charge rate.
 */
#include "battle/GrowthRules.h"
#include "battle/RoleBase.h"

#include "battle/MapManager.h"
#include "data/DataManager.h"
#include "net/NetAccount.h"
#include "platform/core/Log.h"

#include <cstdlib>

// Growth: talents read at set-up, experience and in-match levels, and the
// roguelike upgrades a level grants. The rules that need no fighter (one level
// per write, the missing-amount rule, the talent row clamp) are free
// functions in battle/GrowthRules.h.

namespace {

// The theme group of the talent items.
constexpr int kTalentSkinType = 2001;

}  // namespace

void RoleBase::InitRoleTalent() {
    mRoleTalent.clear();
    if (!mId.isMain) return;
    DataManager* data = DataManager::Instance();
    const AccountData& account = NetAccount::CurAccount().CurAccountData;
    const SkinGroup* talents = data->GetSkinDataBySkinType(kTalentSkinType);
    if (!talents) return;
    for (const auto& [id, skin] : *talents) {
        if (!skin || !account.HasThemeById(skin->skinid)) continue;
        const auto type = static_cast<TalentType>(skin->role_type);
        // Text that does not start with a number reads as level 0; TalentRowLevel then settles
        // which row to use, given the level_max found in the talent's first row.
        const int stored = static_cast<int>(std::strtol(account.GetUser_Client(skin->prefab).c_str(), nullptr, 10));
        const auto first = data->GetTalentUpgrade(type, 1);
        if (!first) continue;
        if (auto row = data->GetTalentUpgrade(type, TalentRowLevel(stored, first->level_max))) {
            // The table holds percentages and the fighter keeps shares: 15 becomes 0.15. A talent
            // without an entry counts as 0.
            mRoleTalent[type] = row->numValue / 100;
        }
    }
}

float RoleBase::MRoleTalent(TalentType type) const {
    auto it = mRoleTalent.find(type);
    return it == mRoleTalent.end() ? 0.0f : it->second;
}

// The remaining experience is stored before the level-up, and the bar's share is worked out after
// it, because RoleLevelUp may change expNeeded.
void RoleBase::MRoleLevelExp(float add) {
    const LevelExpStep step = AddLevelExp(mGrowth.exp, add, mGrowth.expNeeded);
    mGrowth.exp = step.exp;
    if (step.levelUp) RoleLevelUp();
    mDisplay.levelExp.mRoleLevelExp = mGrowth.expNeeded > 0 ? mGrowth.exp / mGrowth.expNeeded : 0.0f;
    mDisplay.levelExp.mRoleLevelText = mGrowth.level;
    EventManager::Raise(mDisplay.levelExp);
}

void RoleBase::RoleLevelUp() {
    DataManager* data = DataManager::Instance();
    ++mGrowth.level;
    // The need comes from the row of the level after the new one. Where that row is missing, the
    // old need stays in force.
    if (auto next = data->Getlevel_stage(mGrowth.level + 1)) mGrowth.expNeeded = static_cast<float>(next->exp);
    const auto stage = data->Getlevel_stage(mGrowth.level);
    const float hpAdd = stage ? stage->hp_add : 0.0f;
    if (stage) mGrowth.levelAtkAdd = stage->atk_add;
    ResizeHpForLevel(hpAdd);
    MapManager::Instance()->CreateFx(transform().position(), "Fx_roleUp", 0.5f);
    if (mId.isMain) {
        mDisplay.roguelike.mRoguelike_level = mGrowth.level;
        EventManager::Raise(mDisplay.roguelike);
        return;
    }
    const RoguelikeConfigData* offer[1];
    if (data->DrawRoguelikeConfigs(1, offer) == 1) AddNewRoguelike(static_cast<RoguelikeType>(offer[0]->_type));
}

void RoleBase::SetGrowthStart(float talentAtkAdd) {
    mGrowth.rankAtkAdd = 1;
    mGrowth.talentAtkAdd = talentAtkAdd;
    if (auto stage = DataManager::Instance()->Getlevel_stage(mGrowth.level + 1)) mGrowth.expNeeded = stage->exp;
}

void RoleBase::InitRoguelike() { mRoguelike = RoguelikeBase(this); }

void RoleBase::AddNewRoguelike(RoguelikeType _type) {
    if (mId.isDead) return;
    auto cfg = DataManager::Instance()->GetRoguelikeConfigData(_type);
    if (!cfg) return;
    // Table values are percentages here too, so the callback receives 0.2 for 20.
    mRoguelike.SetRoguelikeType(_type, cfg->_numValue / 100,
                                [this](RoguelikeType type, float value) { AddRoguelikeCallBack(type, value); });
}

void RoleBase::AddRoguelikeCallBack(RoguelikeType type, float _value) {
    switch (type) {
        case RoguelikeType::Atk_Add: mGrowth.roguelikeAtkAdd += _value; break;
        case RoguelikeType::MoveSp_Add:
            MRoleMoveSpAdd(MRoleMoveSpAdd() + _value);
            AddRestingSpeed(_value);
            break;
        case RoguelikeType::HpMax_Add:
            // A share of the hero's own hit points, kept through later level-ups.
            RaiseHpBase(MRoleConfig()._Hp * _value, LevelHpAdd());
            break;
        // MRoleHp stops at the maximum: at 900 of 1000, a value of 0.2 adds 200 and ends at 1000.
        case RoguelikeType::Hp_Recovery: MRoleHp(mVitals.hpMax * _value); break;
        case RoguelikeType::SkillPar_Sp: AddChargeRate(_value); break;
        default: break;
    }
    rt::LogInfo("获得升级--》》》", mId.id, "-->>>", EnumName(type), "  ", _value);
}

// Gives the stage bonus RaiseHpBase needs to match the current level, or 0 below level 1 or
// without a row.
float RoleBase::LevelHpAdd() const {
    if (mGrowth.level < 1) return 0.0f;
    const auto stage = DataManager::Instance()->Getlevel_stage(mGrowth.level);
    return stage ? stage->hp_add : 0.0f;
}
