/*
 * Turns a few timers, ranges and percentages into presses, drags and releases on one fighter.
 * AiMouseFun is the entry for each step: it waits for the next press, or hands over to
 * AiMouse_MoveFun, which charges and then follows either the free walk or the chase. Both share
 * one timer, whose meaning depends on whether the fighter is pressing. Directions leave through
 * Want and attacks through AiMouseUpFun, and the chase flags are cleared together by
 * SetAiJudgeInit. A row must have been set before the first step, because the timings and chances
 * are read from it.
 */
#include "battle/RoleAi.h"

#include "battle/HuntRules.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "data/Tool.h"
#include "frame/EventManager.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"

#include <glm/geometric.hpp>

namespace {

// Seconds taken off the timers per decision step. It is a constant, not the tick's own period, so
// the two have to be kept equal for the row's times to be real seconds.
constexpr float kStep = 0.03f;
// Finger mode: how far from the press point a drag goes, in pixels (well past
// any dead zone the remote settings give).
constexpr float kFingerDrag = 160.0f;

bool Chance(float percent) { return Tool::Range0_100(percent); }

// Drops the height so that slopes or a fighter in the air never tilt a walking direction. Callers
// test the result's length, since points directly above each other leave no direction.
glm::vec3 Flat(const glm::vec3& v) { return Tool::SafeNormalize(glm::vec3(v.x, 0.0f, v.z)); }

// The press point of finger mode: the middle of the screen, in window pixels.
glm::vec2 FingerPoint() {
    return {static_cast<float>(rt::Screen::width) * 0.5f, static_cast<float>(rt::Screen::height) * 0.5f};
}

}  // namespace

// Swaps reversed bounds, so a row with min above max still works. Each call draws from the shared
// random source, so adding or reordering calls changes how a seeded match plays out.
float RoleAi::Between(float lo, float hi) const {
    if (hi < lo) std::swap(lo, hi);
    return rt::Rng().Range(lo, hi);
}

// The angle is measured from where the fighter faces now, not from the last wanted direction. With
// a = 90 the result lies between 90 degrees to one side and 90 to the other.
glm::vec3 RoleAi::Turned(float a) const {
    return Tool::AngleToDir(mRole.transform().forward(), Between(-a, a));
}

bool RoleAi::Pressing() const { return mRole.MMouseIsDown(); }

void RoleAi::AiRole_UpdateMoveTime() {
    mAiNormal_MoveTimer = Between(mRole.MAiConfig().click_TimeMin, mRole.MAiConfig().click_TimeMax);
}

// Leaves the timer and the wanted direction alone, so callers set those themselves. Zeroing
// mFingerLevel means that, if the finger is still down, the level already reached is offered
// again.
void RoleAi::SetAiJudgeInit() {
    mRole.ForgetChargeLevels();
    mAiIsEnterBigRange = mAiIsEnterSmallRange = false;
    mAiIsChaseRole = false;
    mAiIsLookAtRole = false;
    mAiChaseRole.Reset();
    mAiChaseRoleID.clear();
    mFingerLevel = 0;
    mInReach = 0;
    mCommitted = false;
}

bool RoleAi::SetAiConfig() {
    const MissionConfig& mission = RoleManager::Instance()->MMissionConfig();
    int lo = mission.enemyDiffMin, hi = mission.enemyDiffMax;
    if (hi < lo) std::swap(lo, hi);
    // A positive override wins over the mission and spends no draw, which also shifts the later
    // draws of a seeded match. Otherwise a range given as 4 to 2 is swapped and drawn with
    // Range(2, 5).
    const int forced = RoleManager::Instance()->mDiffOverride;
    mAiDiff = forced > 0 ? forced : rt::Rng().Range(lo, hi + 1);
    auto row = DataManager::Instance()->GetAiConfigDic(mRole.RoleKing(), mAiDiff);
    if (!row) {
        rt::LogError(rt::Cat("AI配置不存在-->>>", EnumName(mRole.RoleKing()), " 难度-->>>", mAiDiff));
        // Only mAiDiff has changed by now; the fighter's row, timer and state are as they were.
        return false;
    }
    SetAiConfig(*row);
    return true;
}

void RoleAi::SetAiConfig(const AiConfigData& row) {
    // The row goes in first because the press delay on the next line is drawn from it.
    mRole.SetAiRow(row);
    AiRole_UpdateMoveTime();
    // For an opponent this replaces the speed SetRoleBase worked out from the hero's row. In
    // finger mode the player's hero keeps that speed and its own facing.
    if (!mFinger) mRole.SetMoveSpeed(row.moveSp);
    mRole.MRoleType(RoleStateType::idle);
    mRole.SetTurning(true);
    mRole.SetWalking(false);
    if (!mFinger) mRole.MAiDefendMoveDir(mRole.transform().forward());
    mAiDefendMoveDir = mRole.transform().forward();
    SetAiJudgeInit();
    mRole.InitChargeTime();
    const AiConfigData& c = row;
    rt::LogInfo("AiL逻辑", " id:", c._id, " role:", c._role_type, " diff:", c._diff, " moveSp:", c.moveSp,
                        " seeAngle:", c.seeAngle, " click:", c.click_TimeMin, "~", c.click_TimeMax,
                        " move:", c.normal_MoveTimeMin, "~", c.normal_MoveTimeMax, " rotate:", c.normal_RotateAngle,
                        " chase:", c.chase_LookAtPro, "% ", c.chase_MoveTimeMin, "~", c.chase_MoveTimeMax,
                        " chaseRotate:", c.chase_RotatePro, "% ", c.chase_RotateAngle, " exit:", c.chase_ExitPro,
                        "% skill:", c.skill_AtkPro, "% big:", c.chase_BigRange, "/", c.chase_BigRangePar,
                        "% small:", c.chase_SmallRange, "/", c.chase_SmallRangePar, "%");
}

// ---- the finger ---------------------------------------------------------------

void RoleAi::Press() {
    if (mFinger) {
        mRole.onTouchBeginFun(FingerPoint(), false);
        return;
    }
    mRole.Mouse_DownFun();
}

// The direction is remembered in both modes, but in finger mode it becomes a drag only while the
// finger is down. That is why AiMouseFun presses first and steers afterwards.
void RoleAi::Want(const glm::vec3& dir) {
    mAiDefendMoveDir = dir;
    if (!mFinger) {
        mRole.MAiDefendMoveDir(dir);
        return;
    }
    if (!Pressing()) return;
    // A drag in the game's screen convention (y up) is window y down.
    const glm::vec2 p = FingerPoint();
    // On a 1920 x 1080 screen the press point is (960, 540): wanting +x drags to (1120, 540),
    // wanting +z drags to (960, 380). A direction without a horizontal part puts the finger back
    // on the press point.
    const glm::vec3 d = Flat(dir);
    if (glm::length(d) <= 0.0f) {
        mRole.onTouchMoveFun(p);
        return;
    }
    mRole.onTouchMoveFun({p.x + d.x * kFingerDrag, p.y - d.z * kFingerDrag});
}

void RoleAi::Release() {
    if (mFinger) {
        mRole.onTouchEndFun(FingerPoint());
        return;
    }
    mRole.AiReleaseTouch();
}

void RoleAi::FingerChargeLevels() {
    const float c = mRole.MChargeTime();
    const int level = c >= RoleBase::kChargeLevelThree ? 3 : (c >= RoleBase::kChargeLevelTwo ? 2 : (c >= RoleBase::kChargeLevelOne ? 1 : 0));
    if (level > mFingerLevel) {
        // Stored before the offer, because a release inside it resets the level to 0 and a later
        // store would undo that. A charge that passes two levels in one step makes a single offer.
        mFingerLevel = level;
        mRole.AiSkillAtkJudge();
    }
}

// ---- the decision machine --------------------------------------------------------

void RoleAi::AiMouseFun() {
    const RoleStateType s = mRole.MRoleType();
    // In a hit or skill state the timer stands still too, so the remaining delay resumes once the
    // fighter is idle or moving again.
    if (s != RoleStateType::idle && s != RoleStateType::move) return;
    if (!mFinger) mRole.MRoleMoveDir(mAiDefendMoveDir);
    if (Pressing()) {
        AiMouse_MoveFun();
        return;
    }
    mAiNormal_MoveTimer -= kStep;
    if (mAiNormal_MoveTimer > 0.0f) return;
    Press();
    if (!mFinger) {
        mRole.MRoleType(RoleStateType::move);
        mRole.SetTurning(true);
        mRole.SetWalking(true);
    }
    mFingerLevel = 0;
    // From here the timer counts the walk span instead of the press delay.
    mAiNormal_MoveTimer = Between(mRole.MAiConfig().normal_MoveTimeMin, mRole.MAiConfig().normal_MoveTimeMax);
    Want(Turned(mRole.MAiConfig().normal_RotateAngle));
}

void RoleAi::AiMouse_MoveFun() {
    // Opponents charge here; the player's hero charges in its own step while
    // the finger holds, so finger mode only watches the levels.
    if (mFinger) {
        FingerChargeLevels();
    } else {
        mRole.ChargeTimeFun();
    }
    mAiNormal_MoveTimer -= kStep;
    if (mAiIsChaseRole) {
        // The reference alone is not enough: the target must also still be in the roster under the
        // id it had when the chase began, and be alive. Otherwise the chase is dropped, and the
        // free walk takes over on the next step.
        if (mAiChaseRole && RoleManager::Instance()->BirthRoleIdAndDataDic_ContainsKey(mAiChaseRoleID) &&
            !mAiChaseRole->MRoleIsDie()) {
            AiChaseMoveJudge();
        } else {
            SetAiJudgeInit();
        }
        return;
    }
    if (mAiNormal_MoveTimer <= 0.0f) AiNormalMoveJudge();
}

// Fills two parallel lists, so the index PickHuntTarget returns for one also selects the fighter
// and id in the other; entries must be added to both together. The id is kept as a pointer to the
// roster's key, so the roster must not change before it is copied out.
RoleBase* RoleAi::PickTarget(std::string& id) {
    const glm::vec3 me = mRole.transform().position();
    mCandidates.clear();
    mCandidateFighters.clear();
    for (const auto& [key, obj] : RoleManager::Instance()->MBirthRoleIdAndDataList()) {
        if (!obj || key == mRole.MRoleID()) continue;
        RoleBase* other = obj->GetComponent<RoleBase>();
        if (!other || other == &mRole || other->MRoleIsDie()) continue;
        glm::vec3 d = obj->transform().position() - me;
        d.y = 0.0f;
        const float full = other->MRoleHpMax();
        // Health counts as a fraction: 50 of 200 gives 0.25. A maximum of 0 counts as full health,
        // which avoids a division by zero.
        mCandidates.push_back({glm::length(d), full > 0 ? other->MRoleHp() / full : 1.0f, other->MIsMainRole()});
        mCandidateFighters.push_back({other, &key});
    }
    const float weight = RoleManager::Instance()->MMissionConfig().huntPlayer;
    const int pick = PickHuntTarget(mCandidates, weight, mRole.MAiConfig().seeAngle + 1000.0f);
    if (pick < 0) return nullptr;
    id = *mCandidateFighters[static_cast<std::size_t>(pick)].second;
    return mCandidateFighters[static_cast<std::size_t>(pick)].first;
}

void RoleAi::Chase(RoleBase& target, const std::string& id) {
    // Must come first, as it clears the very fields set below. For the same reason `id` must not
    // refer to mAiChaseRoleID, which would be emptied before it is copied.
    SetAiJudgeInit();
    mAiIsLookAtRole = true;
    mAiIsChaseRole = true;
    mAiChaseRole = &target;
    mAiChaseRoleID = id;
}

void RoleAi::AiNormalMoveJudge() {
    const AiConfigData& c = mRole.MAiConfig();
    if (Chance(c.chase_LookAtPro)) {
        std::string id;
        if (RoleBase* target = PickTarget(id)) {
            // The timer is already at or below 0 here and Chase does not restart it, so the first
            // chase step also makes a fresh decision at its end.
            Chase(*target, id);
            return;
        }
    }
    Want(Turned(c.normal_RotateAngle));
    mAiNormal_MoveTimer = Between(c.normal_MoveTimeMin, c.normal_MoveTimeMax);
}

bool RoleAi::Charged() const { return mRole.MChargeTime() >= RoleBase::kChargeLevelOne; }

void RoleAi::Aim(const RoleBase& target) {
    const glm::vec3 d = Flat(target.transform().position() - mRole.transform().position());
    if (glm::length(d) <= 0.0f) return;
    // An aim_Error of 10 turns the aim by up to 10 degrees either way; 0 or less aims exactly and
    // uses no random draw.
    const float e = mRole.MAiConfig().aim_Error;
    Want(e > 0 ? Tool::AngleToDir(d, Between(-e, e)) : d);
}

void RoleAi::Strike(const RoleBase& target) {
    if (!Charged()) {
        mCommitted = true;  // let go the moment level 1 is reached
        return;
    }
    // The aim comes before the release, so that the skill starts in that direction. Callers learn
    // from Pressing() whether the release took place.
    Aim(target);
    AiMouseUpFun();
}

void RoleAi::AiTouchedFighter(RoleBase& other) {
    const RoleStateType s = mRole.MRoleType();
    // An attack goes through fighters as the player's does.
    if (s != RoleStateType::idle && s != RoleStateType::move) return;
    if (mAiIsChaseRole && mAiChaseRole.Get() == &other) {
        Strike(other);
        return;
    }
    SetAiJudgeInit();
    Want(-mRole.transform().forward());
}

// Order matters here: steer, test the ranges, strike on commitment, and only then re-decide. A
// strike that releases ends the chase, so each of those branches returns before touching it again.
void RoleAi::AiChaseMoveJudge() {
    const AiConfigData& c = mRole.MAiConfig();
    RoleBase* target = mAiChaseRole.Get();
    if (!target) {
        SetAiJudgeInit();
        return;
    }
    const glm::vec3 me = mRole.transform().position();
    const glm::vec3 there = target->transform().position();
    Want(mAiIsLookAtRole ? Flat(there - me) : mRole.transform().forward());
    // Includes the height difference, unlike the distances in PickTarget and AiSkillAtkJudge.
    const float d = glm::length(there - me);
    if (d < c.chase_BigRange && !mAiIsEnterBigRange) {
        // Set whether or not the chance succeeds, so each range gets one draw per chase. With
        // ranges 6 and 3 and a target first seen at 2, the big range is tested in this step and
        // the small one in the next.
        mAiIsEnterBigRange = true;
        if (Chance(c.chase_BigRangePar)) {
            Strike(*target);
            if (!Pressing()) return;
        }
    } else if (d < c.chase_SmallRange && !mAiIsEnterSmallRange) {
        mAiIsEnterSmallRange = true;
        if (Chance(c.chase_SmallRangePar)) {
            Strike(*target);
            if (!Pressing()) return;
        }
    }
    // However the chances fell, a target kept within the small range is struck.
    mInReach = d < c.chase_SmallRange ? mInReach + kStep : 0.0f;
    // Leaving the range resets the seconds but not the commitment, which lasts until
    // SetAiJudgeInit.
    if (mInReach >= kCommitSeconds) mCommitted = true;
    if (mCommitted && Charged()) {
        Strike(*target);
        return;
    }
    if (mAiNormal_MoveTimer <= 0.0f) {
        // With chase_RotatePro 50 and chase_ExitPro 20, half the decisions keep looking at the
        // target, 40% turn aside but stay in the chase, and 10% give it up and turn back.
        if (Chance(c.chase_RotatePro)) {
            mAiIsLookAtRole = false;
            if (Chance(c.chase_ExitPro)) {
                SetAiJudgeInit();
                Want(-mRole.transform().forward());
            } else {
                Want(Turned(c.chase_RotateAngle));
            }
        } else {
            mAiIsLookAtRole = true;
            // Looking again: someone nearer or weaker may be worth more now.
            std::string id;
            RoleBase* better = PickTarget(id);
            // Chase is called only for a different target, since it clears the range flags and
            // would give the current one new draws.
            if (better && better != target) Chase(*better, id);
        }
        mAiNormal_MoveTimer = Between(c.chase_MoveTimeMin, c.chase_MoveTimeMax);
    }
    if (rt::Rigidbody* rig = mRole.MCurRig()) {
        // A fighter that has come to a standstill stops steering at its target and holds its
        // facing, until a later decision makes it look again.
        if (rig->velocity() == glm::vec3(0.0f)) mAiIsLookAtRole = false;
    }
}

void RoleAi::AiSkillAtkJudge() {
    if (mAiIsChaseRole) return;
    if (!Chance(mRole.MAiConfig().skill_AtkPro)) return;
    // A charge is spent on someone within reach, facing them; else it is held.
    std::string id;
    RoleBase* target = PickTarget(id);
    if (!target) return;
    glm::vec3 d = target->transform().position() - mRole.transform().position();
    d.y = 0.0f;
    if (glm::length(d) >= mRole.MAiConfig().chase_BigRange) return;
    Aim(*target);
    AiMouseUpFun();
}

void RoleAi::AiMouseUpFun() {
    if (!Pressing()) return;
    // Read before the release, which may itself start a skill. Outside idle and move the touch is
    // still lifted, but the chase and the timer stay as they are.
    const RoleStateType s = mRole.MRoleType();
    const bool free = s == RoleStateType::idle || s == RoleStateType::move;
    Release();
    if (!free) return;
    SetAiJudgeInit();
    AiRole_UpdateMoveTime();
    // A skill that began keeps the facing it was aimed with; the next press
    // picks the next walk.
    const RoleStateType now = mRole.MRoleType();
    if (now == RoleStateType::idle || now == RoleStateType::move) Want(Turned(mRole.MAiConfig().normal_RotateAngle));
}

bool RoleAi::AiBeHitFun() {
    // This holds in finger mode too: the player's hero keeps its chase and timer through a hit.
    if (mRole.MIsMainRole()) return true;
    AiRole_UpdateMoveTime();
    SetAiJudgeInit();
    mRole.AiDropTouch();
    return false;
}

bool RoleAi::AiMoveForwardJudge(const rt::RaycastHit& hit, const glm::vec3& forward) {
    MapManager* map = MapManager::Instance();
    const int layer = hit.object().layer();
    if (layer != map->RayLayer_wall_not() && layer != map->RayLayer_wall_obstacle()) return false;
    // Mirror reflection: forward (0.6, 0, 0.8) on a wall with normal (0, 0, -1) has a dot product
    // of -0.8 and gives (0.6, 0, -0.8), so the fighter slides on sideways and turns back from the
    // wall.
    const glm::vec3 r = forward - 2.0f * glm::dot(forward, hit.normal) * hit.normal;
    Want(Flat(r));
    // During a press this delay acts as what is left of the walk span, giving the new direction
    // some time before the next decision.
    AiRole_UpdateMoveTime();
    return true;
}
