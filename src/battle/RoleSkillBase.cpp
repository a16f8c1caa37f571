/*
 * Gives a fighter's skill its timing, hits, dashes and touch steering, on top of which a concrete
 * skill fills in the life cycle hooks. Set-up copies the config record and the tick length into
 * fields that the later steps read. A sweep runs from Atk_Ray through the key's hit list to
 * ColliderAtkFun or Collider_obstacle_move. A dash runs from DashStart, through a road mask and a
 * ray length, to DashStay once per tick, until the skill clock calls Skill_end. The road tests
 * share the mAnim fields and one overlap buffer, so each test overwrites the result of the one
 * before.
 */
#include "battle/RoleSkillBase.h"

#include "battle/CameraManager.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "data/Tool.h"
#include "frame/PoolManager.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Stage.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The map is a function-local static, built on first use, so a registration made during static
// initialisation elsewhere still finds it ready.
std::map<RoleSkillType, RoleSkillBase::Maker>& Makers() {
    static std::map<RoleSkillType, RoleSkillBase::Maker> makers;
    return makers;
}

// Log lines of hits are built in one reused buffer: no allocation per hit.
std::string& SkillLine() {
    // The reference stays the same for each call and the text is wiped on entry. Finish building
    // and logging one line before asking for the next.
    static std::string line;
    line.clear();
    return line;
}

// Drops the height before normalising, so directions stay on the ground plane: (3, 5, 4) becomes
// (0.6, 0, 0.8).
glm::vec3 Flat(const glm::vec3& v) { return Tool::SafeNormalize(glm::vec3(v.x, 0.0f, v.z)); }

// HitList returns a reference, so the answer for an unknown key needs an object that outlives the
// call.
const std::vector<rt::Collider*> kNoHits;

}  // namespace

RoleSkillBase::RoleSkillBase() = default;

// The touch callbacks capture this object, so they have to be removed before it goes.
RoleSkillBase::~RoleSkillBase() { SteerEnd(); }

// ---- registry ------------------------------------------------------------------

void RoleSkillBase::Register(RoleSkillType type, Maker maker) {
    // A null maker takes the kind out of the registry; registering a kind again replaces its
    // earlier maker.
    if (maker) {
        Makers()[type] = maker;
    } else {
        Makers().erase(type);
    }
}

std::unique_ptr<RoleSkillBase> RoleSkillBase::Make(RoleSkillType type) {
    // Looks up with find because operator[] would insert a null maker for an unknown kind, which
    // would then be called.
    auto it = Makers().find(type);
    return it == Makers().end() ? nullptr : it->second();
}

int RoleSkillBase::SlotOf(RoleSkillType type) {
    RoleKingType hero{};
    int n = 0;
    // HeroOfSkillKind counts a hero's skills from 1 and slots count from 0, so skill 3 sits in
    // slot 2.
    return HeroOfSkillKind(type, hero, n) ? n - 1 : -1;
}

// ---- set-up --------------------------------------------------------------------

void RoleSkillBase::InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) {
    // The map manager is used without a null check, so it must exist before a skill is set up. The
    // role may be null: the step then falls back to 0.03 s and the attack adds keep their former
    // values.
    MapManager* map = MapManager::Instance();
    mAtkRayNum = map->mAtkDelayTime_skill;
    mRoleBase = role;
    mSkillConfig = config;
    mDeltaTime = role && role->MTick() ? role->MTick()->DelayTimes() : 0.03f;
    mRayLayerNum = MapManager::Mask({map->RayLayer_role(), map->RayLayer_obstacle_move()});
    mSkill_time = config._skill_time;
    mSkill_radius = config._skill_radius;
    mSkill_atk = config._skill_atk;
    mSkill_Angle = config._skill_angle;
    if (role) {
        // These copies are what AtkAdds falls back on once the fighter has gone, for example when
        // a thrown effect outlives its caster.
        const std::array<float, 4> adds = role->MRoleAtkAdd();  // level, prop, roguelike, rank
        mRoleLevel_atk_add = adds[0];
        mRoleProp_atk_add = adds[1];
        mRoleRoguelike_atk_add = adds[2];
        mRoleDuanWei_atk_add = adds[3];
    }
    mSkill_spAdd = config._skill_spAdd;
    mSkill_spAddAcc = config._skill_spAddAcc;
    mSkill_spAddAcc_time = config._skill_spAddAcc_time;
    // Converts the configured turn speed to a per-tick amount, so mDeltaTime must be set first.
    // With a step of 0.03 a configured 2 becomes 6.
    mSkill_RotateSp = config._skillRotateSp * mDeltaTime * 100.0f;
}

RoleBase* RoleSkillBase::Role() const { return mRoleBase.Get(); }
RoleBase* RoleSkillBase::MRoleBase() const { return mRoleBase.Get(); }
bool RoleSkillBase::MIsMainRole() const {
    RoleBase* r = Role();
    return r && r->MIsMainRole();
}

// Reads the fighter's current values while it exists, so changes after set-up count. Both branches
// must keep the same order of the four values, since callers tell them apart by position only.
std::array<float, 4> RoleSkillBase::AtkAdds() const {
    if (RoleBase* r = Role()) return r->MRoleAtkAdd();
    return {mRoleLevel_atk_add, mRoleProp_atk_add, mRoleRoguelike_atk_add, mRoleDuanWei_atk_add};
}

// ---- anchors -------------------------------------------------------------------

bool RoleSkillBase::RequireAnchorChildren(rt::SceneObject* anchor, std::initializer_list<const char*> names) {
    // The loop does not stop at the first gap, so one call reports each missing name.
    bool all = true;
    for (const char* name : names) {
        if (anchor && anchor->transform().Find(name)) continue;
        all = false;
        RoleBase* role = Role();
        rt::LogError(rt::Cat("技能挂点缺失--》》》", role ? EnumName(role->RoleKing()) : "?", " ",
                             anchor ? anchor->name() : std::string("?"), "/", name, " ", EnumName(mSkillType)));
    }
    // The flag is only ever raised here. A later call that finds all its children does not clear a
    // gap found by an earlier one.
    if (!all) mAnchorMissing = true;
    return all;
}

// ---- two-phase skills ------------------------------------------------------------

void RoleSkillBase::FollowUp(std::initializer_list<RoleStateType> from, RoleStateType next) {
    RoleBase* role = Role();
    if (!role || role->MRoleIsDie()) return;
    for (RoleStateType s : from) {
        if (role->MRoleType() == s) {
            role->MRoleType(next);
            // Stops at the first match. If `next` were also listed in `from`, going on could match
            // the new state and enter it a second time.
            return;
        }
    }
}

bool RoleSkillBase::SkillTimeUp() {
    mSkill_timer += mDeltaTime;
    // The end comes strictly after the limit. With a step of 0.25 and a time of 1, four calls
    // answer false and the fifth ends the skill. The clock is not reset here; DashStart does that
    // for a dash.
    if (mSkill_timer <= mSkill_time) return false;
    Skill_end();
    return true;
}

void RoleSkillBase::ReturnFx(rt::Ref<rt::SceneObject>& fx) {
    if (fx) PoolManager::Instance()->RemovePrefabs(fx.Get());
    // Clearing the reference makes a second call do nothing, so an effect is not handed back to
    // the pool twice.
    fx.Reset();
}

// ---- hits ----------------------------------------------------------------------

void RoleSkillBase::ColliderAtkFun(rt::Collider* aim, const glm::vec3& origin) {
    RoleBase* role = Role();
    if (!aim || !role) return;
    RoleBase* target = aim->object().GetComponent<RoleBase>();
    // Set before the null test, so after hitting a collider without a fighter this reads null and
    // not the previous target.
    mCollRoleBase = target;
    if (!target) return;
    const std::array<float, 4> adds = AtkAdds();
    // The hit direction runs from the origin of the strike, not from the caster, so a thrown
    // effect pushes away from where it hits.
    mCollDir = Flat(target->transform().position() - origin);
    target->Role_BeAtkFun(role->MRoleID(), role->RoleKing(), mSkillType, mSkill_atk, adds, mCollDir);
}

void RoleSkillBase::Collider_obstacle_move(rt::Collider* aim, const glm::vec3& dir) {
    if (!aim) return;
    MapManager::Instance()->Obstacle_moveBeHitFly(&aim->object(), dir, mSkillConfig._collider_obstacle_add);
}

void RoleSkillBase::AtkShack() {
    // Opponents' hits do not shake the view; only the player's own hero does.
    if (!MIsMainRole()) return;
    if (CameraManager* cam = CameraManager::Instance()) cam->Vibrate(CameraManager::Vibration::Hit);
}

// ---- sphere sweeps -------------------------------------------------------------

void RoleSkillBase::RegisterHitKey(rt::SceneObject* key) {
    for (auto& [k, list] : mColliderDic) {
        if (k == key) {
            // Registering a known key empties its list and keeps the capacity, so there is one
            // entry per key.
            list.clear();
            return;
        }
    }
    // Adding a new key can move the stored lists in memory. References from HitList, and the list
    // Atk_Ray is filling, do not survive it, so do not register keys from within a hit.
    mColliderDic.emplace_back(key, std::vector<rt::Collider*>{});
    mColliderDic.back().second.reserve(16);
}

void RoleSkillBase::ClearHitKey(rt::SceneObject* key) {
    for (auto& [k, list] : mColliderDic) {
        if (k == key) list.clear();
    }
}

const std::vector<rt::Collider*>& RoleSkillBase::HitList(rt::SceneObject* key) const {
    for (const auto& [k, list] : mColliderDic) {
        if (k == key) return list;
    }
    return kNoHits;
}

// Hits are remembered per key, but the countdown between sweeps belongs to the whole skill. With
// mAtkRayNum at 2 the first call sweeps, the next two only count down and the fourth sweeps again,
// whichever key they pass.
void RoleSkillBase::Atk_Ray(rt::SceneObject* key, const glm::vec3& dir, const glm::vec3& startPos) {
    if (mAtkRayNumTing > 0) {
        --mAtkRayNumTing;
        return;
    }
    mAtkRayNumTing = mAtkRayNum;
    std::vector<rt::Collider*>* hits = nullptr;
    for (auto& [k, list] : mColliderDic) {
        if (k == key) hits = &list;
    }
    if (!hits) {
        rt::LogError(rt::Cat("技能扫描没有登记的键--》》》", EnumName(mSkillType)));
        return;
    }
    mCurForward = dir;
    mRay_StartPos = startPos;
    rt::Physics::OverlapSphere(startPos, mSkill_radius, mRayLayerNum, mRayColls);
    RoleBase* role = Role();
    const rt::Collider* own = role ? role->MCurColl() : nullptr;
    MapManager* map = MapManager::Instance();
    const glm::vec3 forward = Tool::SafeNormalize(mCurForward);
    // The index is unsigned, so the test comes before the decrement: an empty result never enters
    // the loop and index 0 is still visited.
    for (auto i = mRayColls.size(); i-- > 0;) {
        rt::Collider* c = mRayColls[i];
        if (c == own) continue;
        if (std::find(hits->begin(), hits->end(), c) != hits->end()) continue;
        const glm::vec3 at = c->transform().position();
        // The height term is the sweep's own height, as the rule has it.
        mJudgeDir = glm::vec3(at.x - startPos.x, startPos.y, at.z - startPos.z);
        // The threshold is a cosine, not an angle in degrees. At 0.5 a collider whose dot product
        // is 0.4 is skipped, and one at exactly 0.5 is kept.
        if (mSkill_Angle != -1.0f && glm::dot(forward, Tool::SafeNormalize(mJudgeDir)) < mSkill_Angle) continue;
        std::string& line = SkillLine();
        rt::detail::AppendPiece(line, "技能1碰撞到");
        rt::detail::AppendPiece(line, c->name());
        rt::LogInfo(line);
        // Recorded before the strike and only after the cone test. A collider outside the cone is
        // not remembered, so a later sweep of the same swing can still hit it.
        hits->push_back(c);
        const int layer = c->layer();
        if (layer == map->RayLayer_role()) {
            ColliderAtkFun(c, startPos);
            AtkShack();
        } else if (layer == map->RayLayer_obstacle_move()) {
            Collider_obstacle_move(c, mJudgeDir);
        }
    }
}

// ---- reach -----------------------------------------------------------------------

float RoleSkillBase::ThrowDistance(const RoleSkillConfigData& c) {
    const float t = std::max(0.0f, c._ThrowSkill_time);
    const float growing = std::min(t, std::max(0.0f, c._ThrowSkill_spAddAcc_time));
    // The extra speed grows for `growing` seconds, then keeps its last value.
    const float extra = c._ThrowSkill_spAddAcc * (growing * growing * 0.5f + growing * (t - growing));
    return c._ThrowSkill_spAdd * t + extra;
}

RoleSkillBase::Reach RoleSkillBase::ReachNow() {
    const RoleSkillConfigData& c = mSkillConfig;
    const auto shape = static_cast<AimShape>(c._skill_yuanType);
    // Without a throw speed there is no flight to measure, so such a skill falls through to the
    // record's own range. Widths are diameters, hence the doubled radius.
    if ((shape == AimShape::ahead || shape == AimShape::fan) && c._ThrowSkill_spAdd > 0)
        return {ThrowDistance(c), 2 * c._ThrowSkill_radius};
    return {c._fx_range, 2 * c._skill_radius};
}

// Predicts a dash by replaying its ticks, then shortens the result at a wall. It moves nothing,
// but its road test overwrites the mAnim fields and the overlap buffer.
RoleSkillBase::Reach RoleSkillBase::DashReach(float ray) {
    RoleBase* role = Role();
    if (!role) return {mSkillConfig._fx_range, 2 * mSkill_radius};
    // The dash's ticks as DashStay makes them: the clock first, the move after.
    const float speed = role->MRoleMoveSp() * mSkill_spAdd;
    float length = 0, timer = 0;
    // The cap ends the loop even when the step is 0 and the timer never advances.
    for (int tick = 0; tick < 10000; ++tick) {
        timer += mDeltaTime;
        if (timer > mSkill_time) break;
        // With step 0.25, time 1, speed 4, acceleration 2 and acceleration time 0.5, the first
        // tick adds 0.25 × 4.5. At the second the timer equals the limit, so that tick and the two
        // after it add 0.25 × 4 each, 4.125 in all.
        length += mDeltaTime * (speed + (timer < mSkill_spAddAcc_time ? timer * mSkill_spAddAcc : 0.0f));
    }
    // The road it would take (as at its start, where its speed is already the dash's) and what stops it:
    // the forward probes meeting that road's wall within the dash's ray length.
    const rt::LayerMask mask = MoveRoadJudgeAhead(DashFullMask(), speed * mSkill_time +
                                                                      mSkill_time * mSkill_time * mSkill_spAddAcc)
                                   ? DashFullMask()
                                   : DashWallOnlyMask();
    const glm::vec3 forward = role->transform().forward();
    for (rt::Transform* probe : {role->MRay_F_L(), role->MRay_F_R()}) {
        if (!probe) continue;
        // The dash halts once a wall is within `ray`, so the probe looks that much further and the
        // same amount is taken off the hit. With length 6 and ray 3, a wall at 7 leaves 4 and a
        // wall at 2 leaves 0. The second probe starts from the shortened length and can only cut
        // it further.
        if (auto hit = rt::Physics::Raycast(probe->position(), forward, length + ray, mask))
            length = std::min(length, std::max(0.0f, hit->distance - ray));
    }
    return {length, 2 * mSkill_radius};
}

// ---- roads ---------------------------------------------------------------------

bool RoleSkillBase::MoveRoadJudge(rt::LayerMask layerMask) {
    RoleBase* role = Role();
    if (!role) return false;
    // Uses the fighter's current speed multiplier, so call DashStart first if the distance is to
    // reflect the dash's speed.
    return MoveRoadJudgeAhead(layerMask, role->MRoleMoveSp() * role->MRoleMoveSpAdd() * mSkill_time +
                                             mSkill_time * mSkill_time * mSkill_spAddAcc);
}

bool RoleSkillBase::MoveRoadJudgeAhead(rt::LayerMask layerMask, float dist) {
    RoleBase* role = Role();
    if (!role) return false;
    mAnimDist = dist;
    mAnimStartPos = role->transform().position();
    mAnimForward = Flat(role->transform().forward());
    mAnimEndPos = mAnimStartPos + mAnimForward * mAnimDist;
    rt::Physics::OverlapSphere(mAnimEndPos, 3.0f, layerMask, mOverlapSphere);
    return MoveRoadJudgeBool(layerMask);
}

bool RoleSkillBase::MoveRoadJudge(rt::LayerMask layerMask, const glm::vec3& endPos) {
    RoleBase* role = Role();
    if (!role) return false;
    mAnimStartPos = role->transform().position();
    // Takes the fighter's own height for the landing point, so direction and distance are measured
    // along the ground whatever height was passed in.
    mAnimEndPos = glm::vec3(endPos.x, mAnimStartPos.y, endPos.z);
    mAnimForward = Flat(mAnimEndPos - mAnimStartPos);
    mAnimDist = glm::length(mAnimEndPos - mAnimStartPos);
    rt::Physics::OverlapSphere(mAnimEndPos, 1.5f, layerMask, mOverlapSphere);
    return MoveRoadJudgeBool(layerMask);
}

// Works on what the caller has just stored: the overlap buffer and the mAnim start, direction and
// distance must all belong to the same road.
bool RoleSkillBase::MoveRoadJudgeBool(rt::LayerMask layerMask) {
    if (mOverlapSphere.empty()) return false;
    MapManager* map = MapManager::Instance();
    // One "wall_not" collider in the landing area settles the answer, so this runs over the whole
    // buffer before the ray is cast.
    for (rt::Collider* c : mOverlapSphere) {
        if (c->layer() == map->RayLayer_wall_not()) return true;
    }
    // The road is probed at half a fighter's height: a ray along the floor
    // plane itself would graze every box standing on it.
    const glm::vec3 from = mAnimStartPos + glm::vec3(0.0f, 0.5f, 0.0f);
    auto hit = rt::Physics::Raycast(from, mAnimForward, mAnimDist, layerMask);
    return !(hit && hit->collider->layer() == map->RayLayer_wall_obstacle());
}

rt::LayerMask RoleSkillBase::DashFullMask() {
    MapManager* map = MapManager::Instance();
    return MapManager::Mask({map->RayLayer_wall_obstacle(), map->RayLayer_wall_not()});
}

rt::LayerMask RoleSkillBase::DashWallOnlyMask() { return MapManager::Mask({MapManager::Instance()->RayLayer_wall_not()}); }

rt::LayerMask RoleSkillBase::DashRoadMask() {
    // The one-argument MoveRoadJudge is virtual, so a skill that overrides it also changes the
    // mask chosen here. The landing-point form below is not.
    return MoveRoadJudge(DashFullMask()) ? DashFullMask() : DashWallOnlyMask();
}

rt::LayerMask RoleSkillBase::DashRoadMask(const glm::vec3& endPos) {
    return MoveRoadJudge(DashFullMask(), endPos) ? DashFullMask() : DashWallOnlyMask();
}

float RoleSkillBase::DashRayDist(float speedAdd) const {
    RoleBase* role = Role();
    if (!role) return 3.0f;
    const float step = mDeltaTime * (role->MRoleMoveSp() * speedAdd + mSkill_spAddAcc * 0.5f * mDeltaTime);
    // Looking two steps ahead lets a fast dash notice a wall before a single tick could carry it
    // across. At speed 20, multiplier 4 and step 0.03 without acceleration, a step is 2.4 and the
    // ray 4.8; slow dashes get the minimum of 3.
    return std::max(3.0f, 2.0f * step);
}

void RoleSkillBase::SetSkillMoveRayDist() {
    RoleBase* role = Role();
    if (!role) return;
    // Reads the multiplier that DashStart sets, so call this after it. Without a fighter the
    // previous length stays.
    mSkillMoveRayDist = DashRayDist(role->MRoleMoveSpAdd());
    std::string& line = SkillLine();
    rt::detail::AppendPiece(line, "技能");
    rt::detail::AppendPiece(line, EnumName(mSkillType));
    rt::detail::AppendPiece(line, "射线检测距离");
    rt::detail::AppendPiece(line, mSkillMoveRayDist);
    rt::LogInfo(line);
}

void RoleSkillBase::DashStart() {
    if (RoleBase* role = Role()) role->MRoleMoveSpAdd(mSkill_spAdd);
    // SkillTimeUp leaves the clock past its limit, so without this reset a second dash would end
    // on its first tick.
    mSkill_timer = 0;
}

bool RoleSkillBase::DashStay(rt::LayerMask mask) {
    RoleBase* role = Role();
    if (!role) return false;
    // The clock runs first. On the final tick Skill_end has already run, so returning here keeps
    // the fighter from moving after its dash was cleaned up.
    if (SkillTimeUp()) return false;
    // The extra speed is recomputed from the elapsed time, not added up, and drops back to 0 once
    // the acceleration time is over.
    role->RoleMoveSpAcc(mSkill_timer < mSkill_spAddAcc_time ? mSkill_timer * mSkill_spAddAcc : 0.0f);
    // A blocked road only skips the move. The dash still answers true and its clock keeps running,
    // so a fighter held at a wall stays in the dash until the time is up.
    if (role->Move_ForwardRay(role->transform().forward(), mask, role->MRoleType(), mSkillMoveRayDist)) {
        role->RoleMoveFun();
    }
    return true;
}

void RoleSkillBase::DashEnd() {
    if (RoleBase* role = Role()) {
        role->MIsEnterSkillAtk(false);
        role->SetRoleMoveSpAdd_Acc();
    }
}

// ---- steering --------------------------------------------------------------------

namespace {
// Flips the vertical axis so that up is positive, which the steering relies on: on a screen 1080
// high, a touch at y = 100 becomes 980.
glm::vec3 GameScreenOf(const glm::vec2& p) { return {p.x, static_cast<float>(rt::Screen::height) - p.y, 0.0f}; }
}  // namespace

void RoleSkillBase::SteerStart() {
    // Dropping earlier subscriptions first means a restart cannot leave two sets of callbacks, of
    // which only the newer ids would be known.
    SteerEnd();
    if (!MIsMainRole()) return;
    auto& stage = rt::ui::Stage::Get();
    mTouchIds[0] = stage.onTouchBegin().Add([this](const rt::ui::StageTouch& t) {
        auto& st = rt::ui::Stage::Get();
        // A press that lands on a UI element does not begin a drag. The move callback needs no
        // such test, because Mouse_MoveFun ignores moves until a press has been accepted.
        if (st.isTouchOnUI() && st.touchTarget()) return;
        mMouseMovePos = GameScreenOf(t.screen);
        Mouse_DownFun();
    });
    mTouchIds[1] = stage.onTouchMove().Add([this](const rt::ui::StageTouch& t) {
        mMouseMovePos = GameScreenOf(t.screen);
        Mouse_MoveFun();
    });
    mTouchIds[2] = stage.onTouchEnd().Add([this](const rt::ui::StageTouch& t) {
        auto& st = rt::ui::Stage::Get();
        if (st.isTouchOnUI() && st.touchTarget()) return;
        mMouseMovePos = GameScreenOf(t.screen);
        Mouse_UpFun();
    });
}

void RoleSkillBase::SteerEnd() {
    // An id of 0 means not subscribed. Leaving early keeps the destructor of a skill that never
    // steered away from the stage.
    if (!mTouchIds[0] && !mTouchIds[1] && !mTouchIds[2]) return;
    auto& stage = rt::ui::Stage::Get();
    if (mTouchIds[0]) stage.onTouchBegin().Remove(mTouchIds[0]);
    if (mTouchIds[1]) stage.onTouchMove().Remove(mTouchIds[1]);
    if (mTouchIds[2]) stage.onTouchEnd().Remove(mTouchIds[2]);
    mTouchIds[0] = mTouchIds[1] = mTouchIds[2] = 0;
    mMouseIsDown = false;
}

void RoleSkillBase::Mouse_DownFun() {
    RoleBase* role = Role();
    // A second press during a drag is ignored, so the point the drag is measured from does not
    // jump.
    if (!role || mMouseIsDown) return;
    if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(false);
    mMouseDownPos = mMouseMovePos;
    mMouseIsDown = true;
}

void RoleSkillBase::Mouse_MoveFun() {
    RoleBase* role = Role();
    if (!role || !mMouseIsDown) return;
    const glm::vec3 d = mMouseMovePos - mMouseDownPos;
    mMouseNormalDir = Tool::SafeNormalize(glm::vec3(d.x, d.y, 0.0f));
    // Screen up becomes world forward: a drag from (100, 100) to (100, 300) gives the steering
    // direction (0, 0, 1).
    const glm::vec3 steer(mMouseNormalDir.x, 0.0f, mMouseNormalDir.y);
    mMouseDist = glm::length(glm::vec2(d.x, d.y));
    if (mMouseDist > role->MMouseJudgeMinDist()) {
        // The body's kinematic state is switched only when the drag crosses the dead zone, while
        // the move direction is refreshed with each move beyond it.
        if (!mRoleIsMove) {
            mRoleIsMove = true;
            if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(false);
        }
        role->MRoleMoveDir(steer);
    } else if (mRoleIsMove) {
        mRoleIsMove = false;
        if (rt::Rigidbody* rig = role->MCurRig()) rig->setKinematic(true);
        role->MRoleMoveDir(glm::vec3(0.0f));
    }
    // Applied on both sides of the dead zone, so a small drag turns the fighter without moving it.
    mRoleRotateDir = steer;
    role->SetTurnDir(steer);
}

void RoleSkillBase::Mouse_UpFun() {
    RoleBase* role = Role();
    if (!role || !mMouseIsDown) return;
    mMouseIsDown = false;
    // Only the movement is stopped; the last facing direction stays as it was.
    role->MRoleMoveDir(glm::vec3(0.0f));
}

void RoleSkillBase::AiMouse_MoveFun() {
    RoleBase* role = Role();
    if (!role) return;
    role->Move_ForwardRay(role->MRoleMoveDir(), role->MRoleMoveRayLayer(), role->MRoleType(), 2.5f);
    role->RoleMoveVelocityFun();
}
