/*
 * Turns a fighter's speed, direction and walking flags into motion, and changes that direction
 * when something stands ahead. Two rays look forward from the fighter's left and right points; a
 * hit is tried as a prop first and then goes to a handler picked by the current state. The
 * handlers write their answer into the move direction, which the next movement step follows. For
 * opponents the new direction is also handed to the AI object through MAiDefendMoveDir, so both
 * copies agree. The step length worked out while walking is kept and reused as the strength of a
 * push against a crate.
 */
#include "battle/RoleBase.h"

#include "battle/CameraManager.h"
#include "battle/MapManager.h"
#include "battle/RoleAi.h"
#include "battle/RoleBase_Detail.h"
#include "frame/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

// Rays and movement: walking and turning, the forward and side probes and
// what each state does with what they hit (other fighters, crates, walls),
// and the footstep effect.

using namespace rolebase_detail;

namespace {
// Length of the side probe along a wall.
constexpr float kSideRayLength = 1.5f;
}  // namespace

// ---- movement -----------------------------------------------------------------------

void RoleBase::MRoleMoveSpAdd(float v) { mSpeed.add = v; }

void RoleBase::RoleMoveSpAcc(float v) { mSpeed.acc = v; }

void RoleBase::AddRestingSpeed(float add) { mSpeed.addRest += add; }

void RoleBase::SetMoveSpeed(float sp) { mSpeed.moveSp = sp; }

// Drops temporary speed changes: the multiplier goes back to its resting value and the flat part
// to zero. AddRestingSpeed itself leaves the multiplier in use alone, so this copy is what brings
// its change into effect.
void RoleBase::SetRoleMoveSpAdd_Acc() {
    mSpeed.add = mSpeed.addRest;
    mSpeed.acc = 0;
}

void RoleBase::RoleMoveVelocityFun() {
    if (!mMotion.walking) return;
    // The multiplier scales the base speed and the flat part is added afterwards. With moveSp 4,
    // add 1.5, acc 1 and a step of 0.02 s this gives 0.02 * 7 = 0.14, and the factor 50 below
    // turns that into a velocity of 7.
    mProbe.stepLength = mPlay.stepSeconds * (mSpeed.moveSp * mSpeed.add + mSpeed.acc);
    const glm::vec3 velocity(mMotion.moveDir.x * mProbe.stepLength * 50.0f, 0.0f, mMotion.moveDir.z * mProbe.stepLength * 50.0f);
    if (rt::Rigidbody* rig = MCurRig()) {
        // A kinematic body is not driven by its velocity, so it has to be made dynamic first. The
        // velocity set next has a zero y and replaces any vertical speed the body had.
        if (rig->isKinematic()) rig->setKinematic(false);
        rig->setVelocity(velocity);
    }
}

void RoleBase::RoleMoveFun() {
    if (!mMotion.walking) return;
    mProbe.stepLength = mPlay.stepSeconds * (mSpeed.moveSp * mSpeed.add + mSpeed.acc);
    // Moves the transform directly, without the rigidbody, and uses the whole direction including
    // its y. The direction is not normalized here, so a zero vector stands still and a longer one
    // covers more ground.
    transform().setPosition(transform().position() + mMotion.moveDir * mProbe.stepLength);
}

void RoleBase::RoleRotateFun() {
    if (!mMotion.turning) return;
    // A zero vector gives no direction to look in, so the fighter keeps the facing it has.
    if (glm::length(mMotion.rotateDir) <= 0.0f) return;
    transform().setRotation(rt::LookRotation(mMotion.rotateDir, glm::vec3(0, 1, 0)));
}

// Turns at once even while turning is switched off: the flag is raised for this one call and then
// put back. The direction stays stored for later turns.
void RoleBase::MRoleRotateDir(const glm::vec3& d) {
    mMotion.rotateDir = d;
    const bool was = mMotion.turning;
    mMotion.turning = true;
    RoleRotateFun();
    mMotion.turning = was;
}

void RoleBase::MRoleMoveDir(const glm::vec3& d) { mMotion.moveDir = d; }

void RoleBase::SetTurnDir(const glm::vec3& d) { mMotion.rotateDir = d; }

void RoleBase::SetWalking(bool on) { mMotion.walking = on; }

void RoleBase::SetTurning(bool on) { mMotion.turning = on; }

void RoleBase::MAiDefendMoveDir(const glm::vec3& d) {
    if (mId.isMain) return;
    if (mAi) mAi->mAiDefendMoveDir = d;
    mMotion.moveDir = d;
    MRoleRotateDir(d);
}

// ---- rays ----------------------------------------------------------------------------

bool RoleBase::Move_ForwardRay(bool /*flag*/) {
    return Move_ForwardRay(transform().forward(), MRoleMoveRayLayer(), MRoleType(), 2.5f);
}

bool RoleBase::Move_ForwardRay(const glm::vec3& forward, rt::LayerMask mask, RoleStateType state, float length) {
    const glm::vec3 left = MRay_F_L()->position();
    const glm::vec3 right = MRay_F_R()->position();
    mProbe.forward = forward;
    auto hitL = rt::Physics::Raycast(left, forward, length, mask);
    auto hitR = rt::Physics::Raycast(right, forward, length, mask);
    // With both rays free, the slide and the contact are over, so touching the same fighter again
    // counts as a new contact.
    if (!hitL && !hitR) {
        mSliding = false;
        mLastBumped.Reset();
        return true;
    }
    // When both rays hit, the left one decides and the right hit is not looked at.
    const rt::RaycastHit& hit = hitL ? *hitL : *hitR;
    if (Ray_PickUp_Props(hit)) return true;
    switch (state) {
        case RoleStateType::idle:
        case RoleStateType::move: Ray_Idle_Move(hit, forward); return true;
        case RoleStateType::beHit:
        case RoleStateType::behit_fly: Ray_BeHit_BehitFly(hit, forward); return true;
        case RoleStateType::atk_1:
        case RoleStateType::atk_1_1:
        case RoleStateType::atk_1_2: return Ray_atk_1(hit, forward);
        case RoleStateType::atk_2:
        case RoleStateType::atk_2_1:
        case RoleStateType::atk_2_2: return Ray_atk_2(hit, forward);
        case RoleStateType::atk_3:
        case RoleStateType::atk_3_1:
        case RoleStateType::atk_3_2: return Ray_atk_3(hit, forward);
        default: return true;
    }
}

void RoleBase::Ray_Idle_Move(const rt::RaycastHit& hit, const glm::vec3& forward) {
    (void)forward;
    if (RoleColliderOther(hit.collider)) return;
    if (hit.object().layer() == MapManager::Instance()->RayLayer_obstacle_move()) return;
    // An opponent's AI is asked before the slide; if it returns true, the wall slide is skipped.
    if (!mId.isMain && AiMoveForwardJudge(hit)) return;
    Move_OtherRay(hit.normal, mProbe.forward);
}

void RoleBase::Ray_BeHit_BehitFly(const rt::RaycastHit& hit, const glm::vec3& forward) {
    if (RoleColliderOther(hit.collider)) return;
    if (PushObstacle(hit)) return;
    // A fighter thrown against a wall flies off along the mirrored direction. Moving along (0.6,
    // 0, 0.8) into a wall with normal (-1, 0, 0) gives (-0.6, 0, 0.8).
    mProbe.bounce = Unit(Reflect(forward, hit.normal));
    mMotion.moveDir = mProbe.bounce;
    transform().setRotation(rt::LookRotation(-mProbe.bounce));
    if (!mId.isMain) MAiDefendMoveDir(mProbe.bounce);
}

bool RoleBase::PushObstacle(const rt::RaycastHit& hit) {
    MapManager* map = MapManager::Instance();
    if (hit.object().layer() != map->RayLayer_obstacle_move()) return false;
    // The push points from the fighter's position to the point hit, not along its facing, and uses
    // the step length of the latest movement step.
    map->Obstacle_moveBeHitFly(&hit.object(), hit.point - transform().position(), mProbe.stepLength);
    return true;
}

bool RoleBase::Ray_atk_1(const rt::RaycastHit& hit, const glm::vec3& forward) {
    (void)forward;
    if (RoleColliderOther(hit.collider)) return true;
    if (PushObstacle(hit)) return true;
    // A wall stops attacks 1 and 2 dead. The zero direction holds the fighter in place, and the
    // false below reports the stop to the caller.
    mMotion.moveDir = glm::vec3(0.0f);
    if (!mId.isMain) MAiDefendMoveDir(glm::vec3(0.0f));
    return false;
}

bool RoleBase::Ray_atk_2(const rt::RaycastHit& hit, const glm::vec3& forward) { return Ray_atk_1(hit, forward); }

bool RoleBase::Ray_atk_3(const rt::RaycastHit& hit, const glm::vec3& forward) {
    if (RoleColliderOther(hit.collider)) return true;
    // Every hit that is not a fighter is logged, a crate too.
    rt::LogInfo("Ray_atk_3-->>", hit.object().layer());
    if (PushObstacle(hit)) return true;
    // Attack 3 rebounds from a wall and carries on, where attacks 1 and 2 stop.
    mMotion.moveDir = Reflect(forward, hit.normal);
    if (!mId.isMain) MAiDefendMoveDir(mMotion.moveDir);
    return true;
}

bool RoleBase::RoleColliderOther(rt::Collider* collider) {
    if (!collider || collider->object().layer() != MapManager::Instance()->RayLayer_role()) return false;
    RoleBase* other = collider->object().GetComponent<RoleBase>();
    // The ray may find the fighter's own collider, which must not count as a contact.
    if (!other || other == this) return false;
    glm::vec3 d = other->transform().position() - transform().position();
    // The height difference is dropped, so the push on the other fighter stays level.
    d.y = 0.0f;
    mProbe.bump = Unit(d);
    other->Role_BeAtkFun(mId.id, RoleKing(), RoleSkillType::behit, 0.0f, {}, mProbe.bump);
    if (mLastBumped.Get() != other) {
        // A contact begins: one log line, and for the player one short vibration
        // (the steps that stay in contact neither log nor vibrate again).
        rt::LogInfo("碰撞角色--》》》", mId.id, "-->>>", other->mId.id);
        mLastBumped = other;
        if (mId.isMain) {
            if (CameraManager* cam = CameraManager::Instance()) cam->Vibrate(CameraManager::Vibration::Hit);
        }
    }
    if (!mId.isMain) AiTouchedFighter(*other);
    return true;
}

void RoleBase::Move_OtherRay(const glm::vec3& normal, const glm::vec3& dir) {
    // Adding the wall normal to the heading bends it along and slightly off the wall. Heading
    // (0.6, 0, 0.8) with normal (-1, 0, 0) sums to (-0.4, 0, 0.8), about (-0.45, 0, 0.89) at unit
    // length.
    glm::vec3 v = Unit(normal + dir);
    if (glm::dot(Unit(dir), v) <= 0.0f) v = -v;
    auto side = rt::Physics::Raycast(MRay_S()->position(), v, kSideRayLength, MRoleMoveRayLayer());
    // mSliding is still false only on the first step of a slide, so one slide logs one line.
    // Move_ForwardRay clears it once the way is free.
    if (mId.isMain && mMotion.walking && !mSliding) rt::LogInfo("沿墙滑行--》》》", mId.id);
    mSliding = true;
    if (!side) {
        mMotion.moveDir = v;
        return;
    }
    // The side is blocked as well, so this is a corner: the player simply stops, while an opponent
    // below is turned away from both walls.
    if (mId.isMain) {
        mMotion.moveDir = glm::vec3(0.0f);
        return;
    }
    glm::vec3 w = v + side->normal;
    w.y = 0.0f;
    mMotion.moveDir = Unit(w);
    MAiDefendMoveDir(mMotion.moveDir);
    SetAiJudgeInit();
}

void RoleBase::RoleMove_ShowFx() {
    if (!mMotion.walking) return;
    MapManager::Instance()->CreateFx(transform().position(), "Fx_roleMove", 0.5f);
    if (mId.isMain) {
        if (SoundManager* s = SoundManager::Instance()) s->PlaySound("run", true);
    }
}
