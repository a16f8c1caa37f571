/*
 * Turns one finger's path into facing, walking and a charged release, and gives opponents the same
 * release without a finger. The stage callbacks follow the steering finger, convert its position
 * and pass it to the Mouse_ methods: down resets the charge, move steers, up releases. Meanwhile
 * each call of ChargeTimeFun adds to the charge, at a rate that depends on the level reached, and
 * ReleaseByCharge turns the charge into a skill number. SetChargeRates has to run before charging,
 * since those rates come from it.
 */
#include "battle/RoleBase.h"

#include "battle/CameraManager.h"
#include "battle/HitLedger.h"
#include "battle/RoleBase_Detail.h"
#include "net/NetAccount.h"
#include "platform/core/Log.h"
#include "platform/ui/Stage.h"

// Touch and charging: the player's screen-wide touches (press, drag beyond
// the dead zone to walk, release to choose a skill by the charge held) and
// the charge itself.

using namespace rolebase_detail;

// ---- touch ------------------------------------------------------------------------

// One finger steers: the first one down, until it lifts. Fingers that go down
// while it is held neither walk, charge nor release a skill (a palm or a
// second thumb on a phone); the interface still takes their taps.
void RoleBase::RegisterTouch() {
    mTouch.judgeMinDist = NetAccount::CurAccount().CurAccountData.Tunables().mouseJudgeMinDist;
    // Removes callbacks from an earlier call first; otherwise each touch would be handled twice.
    UnregisterTouch();
    rt::Ref<RoleBase> self(this);
    auto& stage = rt::ui::Stage::Get();
    // Shared ownership keeps this one id alive for all three callbacks after the function returns.
    auto steering = std::make_shared<int>(-1);  // the steering finger's touch id, -1: none
    mTouchIds[0] = stage.onTouchBegin().Add([self, steering](const rt::ui::StageTouch& t) {
        // A finger that lands on the interface also takes the steering role. Its press is not
        // passed on to Mouse_DownFun, and other fingers are ignored until it lifts.
        if (!self || *steering >= 0) return;
        *steering = t.id;
        auto& st = rt::ui::Stage::Get();
        rt::ui::Widget* target = st.touchTarget();
        self->onTouchBeginFun(t.screen, st.isTouchOnUI() && target != nullptr, target ? target->name() : "");
    });
    mTouchIds[1] = stage.onTouchMove().Add([self, steering](const rt::ui::StageTouch& t) {
        if (self && t.id == *steering) self->onTouchMoveFun(t.screen);
    });
    mTouchIds[2] = stage.onTouchEnd().Add([self, steering](const rt::ui::StageTouch& t) {
        // The role is freed before the fighter is checked, so the next finger can take it.
        if (t.id != *steering) return;
        *steering = -1;
        if (self) self->onTouchEndFun(t.screen);
    });
}

void RoleBase::UnregisterTouch() {
    auto& stage = rt::ui::Stage::Get();
    if (mTouchIds[0]) stage.onTouchBegin().Remove(mTouchIds[0]);
    if (mTouchIds[1]) stage.onTouchMove().Remove(mTouchIds[1]);
    if (mTouchIds[2]) stage.onTouchEnd().Remove(mTouchIds[2]);
    // Zero marks a callback as not registered, which makes a second call harmless.
    mTouchIds[0] = mTouchIds[1] = mTouchIds[2] = 0;
}

void RoleBase::onTouchBeginFun(const glm::vec2& screenPixels, bool onInterface, const std::string& touched) {
    if (!GameRuns()) return;
    mTouch.pos = GameScreen(screenPixels);
    rt::LogInfo("玩家点击--》》》", onInterface, "aa", touched);
    if (!onInterface) Mouse_DownFun();
}

void RoleBase::onTouchMoveFun(const glm::vec2& screenPixels) {
    if (!GameRuns()) return;
    mTouch.pos = GameScreen(screenPixels);
    Mouse_MoveFun();
}

void RoleBase::onTouchEndFun(const glm::vec2& screenPixels) {
    if (!GameRuns()) return;
    mTouch.pos = GameScreen(screenPixels);
    Mouse_UpFun();
}

void RoleBase::Mouse_DownFun() {
    mTouch.downPos = mTouch.pos;
    mCharge.time = 0;
    mTouch.isDown = true;
    EaseFieldOfView();
    mCharge.rate = mCharge.levelRate[0];
    mDisplay.touch.mVect = glm::vec3(0.0f);
    mDisplay.touch.mTouchPos = mTouch.downPos;
    mDisplay.touch.mIsTouch = true;
    EventManager::Raise(mDisplay.touch);
    // During an attack or a hit the press still counts and restarts the charge, but the aim arrow,
    // the state and the walking flags are left alone.
    if (MRoleType() != RoleStateType::idle && MRoleType() != RoleStateType::move) return;
    ShowRoleDownJianTou(MSkillConfig(0)._skill_yuanName, true, AimLength(0), 10, 0);
    MRoleType(RoleStateType::idle);
    SetTurning(true);
    SetWalking(false);
}

void RoleBase::Mouse_MoveFun() {
    // Drags that began on the interface, or whose touch was lifted by LiftTouch, have no press to
    // measure from.
    if (!mTouch.isDown) return;
    mTouch.movePos = mTouch.pos;
    mTouch.normalDir = Unit(mTouch.movePos - mTouch.downPos);
    mDisplay.touch.mVect = mTouch.normalDir;
    if (MRoleType() == RoleStateType::idle || MRoleType() == RoleStateType::move) {
        // Screen x and y become world x and z: a drag direction of (0.6, 0.8) faces (0.6, 0, 0.8).
        SetTurnDir(glm::vec3(mTouch.normalDir.x, 0.0f, mTouch.normalDir.y));
        RoleRotateFun();
        MRoleMoveDir(MRoleRotateDir());
        mTouch.dist = glm::length(mTouch.movePos - mTouch.downPos);
        // Inside the dead zone the fighter still turns with the finger but does not walk, and the
        // touch event carries a zero vector.
        if (mTouch.dist <= mTouch.judgeMinDist) {
            if (MRoleIsMove()) {
                SetWalking(false);
                MRoleType(RoleStateType::idle);
            }
            mDisplay.touch.mVect = glm::vec3(0.0f);
        } else if (!MRoleIsMove()) {
            SetWalking(true);
            MRoleType(RoleStateType::move);
            SetTurning(true);
        }
    }
    EventManager::Raise(mDisplay.touch);
}

void RoleBase::Mouse_UpFun() {
    if (!mTouch.isDown) return;
    mTouch.isDown = false;
    mDisplay.touch.mVect = glm::vec3(0.0f);
    mDisplay.touch.mIsTouch = false;
    EventManager::Raise(mDisplay.touch);
    ShowRoleDownJianTou("", false, 0, 10, 0);
    CloseRolesKillCanUse();
    // A release while attacking or being hit uses no skill; the charge is dropped below in either
    // case.
    if (MRoleType() == RoleStateType::idle || MRoleType() == RoleStateType::move) {
        SetTurning(false);
        SetWalking(false);
        ReleaseByCharge();
    }
    DropCharge();
}

// Marks the finger as up without releasing a skill. Later moves and the real lift are then ignored
// until the next press.
void RoleBase::LiftTouch() { mTouch.isDown = false; }

void RoleBase::DropCharge() {
    InitChargeTime();
    mDisplay.charge.mChargeBar = 0;
    EventManager::Raise(mDisplay.charge);
}

// The opponent's counterpart of Mouse_UpFun. Unlike there, the charge is kept when the state is
// neither idle nor move, because the return comes before DropCharge.
void RoleBase::AiReleaseTouch() {
    mTouch.isDown = false;
    if (MRoleType() != RoleStateType::idle && MRoleType() != RoleStateType::move) return;
    SetTurning(false);
    SetWalking(false);
    ReleaseByCharge();
    DropCharge();
}

// Gives up the charge without using a skill and leaves the fighter standing but able to turn.
void RoleBase::AiDropTouch() {
    mTouch.isDown = false;
    SetTurning(true);
    SetWalking(false);
    DropCharge();
}

void RoleBase::ReleaseByCharge() {
    const float t = mCharge.time;
    EaseFieldOfView();
    // Below the first level the release enters skill 0 and is not counted in the release
    // statistics.
    if (t < kChargeLevelOne) {
        EnterSkill(0);
        return;
    }
    // A charge exactly on a threshold belongs to the higher skill: kChargeLevelTwo gives 2 and
    // kChargeLevelThree gives 3. The counter below is indexed from 0, so skill 3 counts in
    // releases[2].
    const int skill = t < kChargeLevelTwo ? 1 : (t < kChargeLevelThree ? 2 : 3);
    ++mCharge.releases[skill - 1];
    EnterSkill(skill);
    // Asked only after EnterSkill. With no skill object for the index in use, nothing is noted.
    if (const RoleSkillBase* s = MRoleSkill(MUseSkillIndex() - 1)) NoteSkillUse(mId.id, static_cast<int>(s->MSkillType()));
    if (mId.isMain) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
}

// Resets the charge and its rate only. rateAdd stays, and so do the aiTold flags, which
// ForgetChargeLevels clears.
void RoleBase::InitChargeTime() {
    mCharge.time = 0;
    mCharge.rate = mCharge.levelRate[0];
}

// Works out the charge added per step for each level, so it must be called again if the step
// length changes. A speedAdd of 0.2, a recharge speed of 5 and a step of 0.02 s give 1.2 * 5 *
// 0.02 = 0.12.
void RoleBase::SetChargeRates(float speedAdd, float stepSeconds) {
    const float s = 1 + speedAdd;
    mCharge.levelRate[0] = s * MSkillConfig(0)._skill_rechargeSp * stepSeconds;
    mCharge.levelRate[1] = s * MSkillConfig(1)._skill_rechargeSp * stepSeconds;
    mCharge.levelRate[2] = s * MSkillConfig(2)._skill_rechargeSp * stepSeconds;
    mCharge.rate = mCharge.levelRate[0];
}

void RoleBase::AddChargeRate(float add) { mCharge.rateAdd += add; }

// Lets the AI be asked again at each charge level.
void RoleBase::ForgetChargeLevels() { mCharge.aiTold[0] = mCharge.aiTold[1] = mCharge.aiTold[2] = false; }

void RoleBase::ChargeTimeFun() {
    if (MIsEnterSkillAtk()) return;
    float& c = mCharge.time;
    float& r = mCharge.rate;
    // The last branch below sets the rate to zero at full charge. From then on only the arrow is
    // drawn, until a reset restores the rate.
    if (r == 0.0f) {
        ShowRoleDownJianTou("", true, AimLength(2), 10, 3);
        return;
    }
    if (c < kChargeLevelOne) {
        // The rate follows the level held before this step's addition, so the step that crosses a
        // threshold still uses the lower level's rate.
        r = mCharge.levelRate[0];
        ShowRoleDownJianTou("", true, AimLength(0), MSkillConfig(0)._skill_yuanSp, 2);
    } else if (c < kChargeLevelTwo) {
        ShowRoleDownJianTou(MSkillConfig(0)._skill_yuanName, true, AimLength(0),
                            MSkillConfig(0)._skill_yuanSp, 1);
        if (!mId.isMain && !mCharge.aiTold[0]) {
            // Set before the call, so an opponent is asked once per level however many steps it
            // stays there.
            mCharge.aiTold[0] = true;
            AiSkillAtkJudge();
        }
        r = mCharge.levelRate[1];
        ShowRolesKillCanUse(1);
    } else if (c < kChargeLevelThree) {
        ShowRoleDownJianTou(MSkillConfig(1)._skill_yuanName, true, AimLength(1),
                            MSkillConfig(1)._skill_yuanSp, 1);
        if (!mId.isMain && !mCharge.aiTold[1]) {
            mCharge.aiTold[1] = true;
            AiSkillAtkJudge();
        }
        r = mCharge.levelRate[2];
        ShowRolesKillCanUse(2);
    } else {
        ShowRoleDownJianTou(MSkillConfig(2)._skill_yuanName, true, AimLength(2),
                            MSkillConfig(2)._skill_yuanSp, 3);
        if (!mId.isMain && !mCharge.aiTold[2]) {
            mCharge.aiTold[2] = true;
            AiSkillAtkJudge();
        }
        r = 0;
        // Cuts off what the last step overshot. With the rate at zero the addition below changes
        // nothing, so the bar rests exactly on the third level.
        c = kChargeLevelThree;
        ShowRolesKillCanUse(3);
    }
    // rateAdd is a share on top of the rate: a rate of 0.1 with rateAdd 0.5 adds 0.15.
    c = c + r * (1 + mCharge.rateAdd);
    mDisplay.charge.mChargeBar = c;
    EventManager::Raise(mDisplay.charge);
}
