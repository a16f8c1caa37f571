#include "battle/RoleBase.h"

#include "battle/RoleAi.h"

// The opponents' hooks: the fighter hands each decision to its RoleAi, made
// at set-up for every opponent (and for the player's hero in finger mode).
// Hero classes override a hook to refine a decision for one of their skills.

void RoleBase::SetAutoFinger(bool on) {
    if (!on) {
        if (mAi && mAi->Finger()) mAi.reset();
        return;
    }
    if (!mAi) mAi = std::make_unique<RoleAi>(*this);
    mAi->SetFinger(true);
}

void RoleBase::SetAiConfig() {
    if (!mAi) mAi = std::make_unique<RoleAi>(*this);
    if (!mAi->SetAiConfig()) mAi.reset();
}

void RoleBase::SetAiConfig(const AiConfigData& row) {
    if (!mAi) mAi = std::make_unique<RoleAi>(*this);
    mAi->SetAiConfig(row);
}

void RoleBase::SetAiRow(const AiConfigData& row) { mAiRow = row; }

void RoleBase::SetAiJudgeInit() {
    if (mAi) mAi->SetAiJudgeInit();
}

void RoleBase::AiMouseFun() {
    if (mAi) mAi->AiMouseFun();
}

void RoleBase::AiSkillAtkJudge() {
    if (mAi) mAi->AiSkillAtkJudge();
}

void RoleBase::AiMouseUpFun() {
    if (mAi) mAi->AiMouseUpFun();
}

bool RoleBase::AiBeHitFun() { return mAi ? mAi->AiBeHitFun() : mId.isMain; }

void RoleBase::AiTouchedFighter(RoleBase& other) {
    if (mAi && !mAi->Finger()) mAi->AiTouchedFighter(other);
}

bool RoleBase::AiMoveForwardJudge(const rt::RaycastHit& hit) {
    return mAi && !mAi->Finger() && mAi->AiMoveForwardJudge(hit, mProbe.forward);
}
