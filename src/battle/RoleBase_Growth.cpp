#include "battle/RoleBase.h"

// Growth: experience and level, talents. The level-up rules, roguelike
// choices and talent values are filled in here as growth lands.

void RoleBase::MRoleLevelExp(float add) {
    mRoleLevelExp += add;
    mGameEventObj.mRoleLevelExp = mRoleLevelExpDefault > 0 ? mRoleLevelExp / mRoleLevelExpDefault : 0.0f;
    mGameEventObj.mRoleLevelText = mRoleLevel;
    EventManager::GameEventRun(GameEventType::GameIn_LevelExp, &mGameEventObj);
}

float RoleBase::MRoleTalet(TalentType type) const {
    auto it = mRoleTalent.find(type);
    return it == mRoleTalent.end() ? 0.0f : it->second;
}
