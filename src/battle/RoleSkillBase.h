#pragma once
// One skill of one fighter: a plain object (not in the scene) made once when
// the fighter is set up and stepped only by the fighter's 30 ms tick. Every
// hero skill derives from it; the effect objects a skill throws or carries
// are RoleSkillFx components (battle/RoleSkillFx.h).
//
// Writing a hero skill (heroes/<Hero>/<Hero>_skill_one.h/.cpp):
//   - derive from RoleSkillBase; override InitRoleSkillBase (call the base, then
//     set mSkillType to the skill's hit kind) and the life cycle you need:
//       Skill_start()    a start hook of the attack clip began the skill
//       Skill_startIng() a later marked frame began a second phase (optional)
//       Skill_Stay()     one tick while the fighter is in the skill's attack
//                        state (atk_1 → skill one, atk_2 → two, atk_3/_1/_2 →
//                        three); the base does nothing
//       Skill_end()      stop and clean up; must do nothing when the skill
//                        never started (teardown calls it on all three)
//     The five are empty in the base. Guard them with mSkillIsStart.
//   - register the class once at start-up (heroes/Heroes.cpp):
//       RoleSkillBase::Register<Kalto_skill_one>(RoleSkillType::Kalto_skill_1);
//     RoleBase::SetRoleSkill(type) then makes it in slot (type − 2) mod 3.
//   - the fighter's start/end hooks (Skill_one_StartEvent …) call Skill_start
//     and end the attack state; see heroes/Kalto/RoleBase_Kalto.cpp.
//   - a skill that places effects at named children of its anchor checks
//     them once in InitRoleSkillBase with RequireAnchorChildren and, when one
//     is missing, does nothing at Skill_start (MAnchorMissing); the hero's
//     end hooks then return the fighter to idle (see heroes/Ombrel/).
//
// What the base gives a skill:
//   - DashStart/DashStay: carry the fighter forward along its move direction
//     at mRoleMoveSp × mSkill_spAdd (+ elapsed × mSkill_spAddAcc for
//     mSkill_spAddAcc_time), testing the road with Move_ForwardRay every tick
//     (fighters do not stop a dash, crates are knocked, walls stop it);
//     DashStay ends the skill (Skill_end) once mSkill_time has passed.
//     DashEnd: the fighter's attack over and its speed reset (a dash's
//     Skill_end calls it).
//   - MoveRoadJudge(mask): the dash-through rule. true when the landing area
//     holds a "wall_not" collider, or holds others and the road itself meets
//     no "wall_obstacle"; false when the landing area is empty or the road
//     crosses a "wall_obstacle". Callers keep the full mask on true and dash
//     with "wall_not" alone on false (so a dash to clear ground passes
//     ordinary obstacles, one that would land at a fixed wall does not).
//   - Atk_Ray(key, dir, start): a sphere sweep of mSkill_radius at `start`
//     every mAtkRayNum + 1 calls, striking each fighter once per key's hit
//     list (RegisterHitKey first; ClearHitKey starts a new swing), knocking
//     crates, with the cone test mSkill_Angle (−1 all directions, else the
//     minimum cosine between `dir` and the way to the target).
//   - ColliderAtkFun(collider, origin): strike the fighter on a collider with
//     the skill's kind, attack and the caster's attack adds (copies taken at
//     InitRoleSkillBase when the caster has gone). Collider_obstacle_move:
//     knock a crate. AtkShack: the player's camera shakes.
//   - Steering (the player's hero only): SteerStart subscribes the skill's
//     Mouse_DownFun/Mouse_MoveFun/Mouse_UpFun to the screen's touches,
//     SteerEnd removes them. The defaults turn the drag into the fighter's
//     move and facing direction beyond the fighter's dead zone.
// Shared shapes to derive from instead of copying: RoleSkillDash (a dash
// carrying a RoleSkillDashFx on the skill-one anchor, battle/RoleSkillDash.h)
// and the effect kinds HeldSkillFx (carried) and RoleSkillFacingFx (faces its
// flight). A skill that needs an anchor itself checks the attachment set at
// set-up: RequireAnchorChildren(role->MRolePoint_Parent(), {"skill_two"}).
// Nothing here allocates once the skill has run once (hit lists and the
// sweep's result buffer keep their capacity).

#include "battle/RoleSkillType.h"
#include "battle/RoleStateType.h"
#include "schema/ConfigRecords.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class RoleBase;
namespace rt {
class Collider;
class SceneObject;
}  // namespace rt

class RoleSkillBase {
public:
    RoleSkillBase();
    virtual ~RoleSkillBase();
    RoleSkillBase(const RoleSkillBase&) = delete;
    RoleSkillBase& operator=(const RoleSkillBase&) = delete;

    // ---- the registry of skill classes by hit kind ----
    using Maker = std::unique_ptr<RoleSkillBase> (*)();
    static void Register(RoleSkillType type, Maker maker);
    template <typename T>
    static void Register(RoleSkillType type) {
        Register(type, []() -> std::unique_ptr<RoleSkillBase> { return std::make_unique<T>(); });
    }
    // A new skill of the class registered for `type`; nullptr for none.
    static std::unique_ptr<RoleSkillBase> Make(RoleSkillType type);
    // The fighter's slot (0, 1, 2) of a hero skill kind; -1 for behit, behit_fly and others.
    static int SlotOf(RoleSkillType type);

    // ---- life cycle, in slot order ----
    virtual void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config);
    virtual void Skill_start() {}
    virtual void Skill_startIng() {}
    virtual void Skill_startEnd() {}
    virtual void Skill_Stay() {}
    virtual void Skill_end() {}
    virtual void ColliderAtkFun(rt::Collider* aim, const glm::vec3& origin);
    virtual void Atk_Ray(rt::SceneObject* key, const glm::vec3& dir, const glm::vec3& startPos);
    virtual void Collider_obstacle_move(rt::Collider* aim, const glm::vec3& dir);
    virtual bool MoveRoadJudge(rt::LayerMask layerMask);
    virtual void AtkShack();

    // ---- reach (what the aiming indicator shows) ----
    // The record's _skill_yuanType: the shape of what a skill covers.
    enum class AimShape { ahead = 1, around = 2, fan = 3, point = 4 };
    struct Reach {
        float length = 0;  // how far from the hero it gets along its facing (for `around`: its size)
        float width = 0;   // how wide a path it sweeps on the way
    };
    // What a release now would reach along the hero's facing. The base: a
    // thrown effect aimed ahead (ahead, fan) flies its whole flight (flights
    // pass walls); anything else keeps the record's _fx_range with the
    // skill's radius. A straight dash overrides it with DashReach.
    virtual Reach ReachNow();
    // A straight dash (DashStart/DashStay): the way its ticks carry the hero,
    // cut where the wall that would stop it is: the same road mask the dash
    // picks at its start and the same forward probes and ray length
    // (`rayLength`, what its DashStay tests with) it stops by. Its path is as
    // wide as its sweep (_skill_radius each side).
    Reach DashReach(float rayLength);
    // The whole flight of the record's thrown effect (speed, its growth and life).
    static float ThrowDistance(const RoleSkillConfigData& config);

    // ---- roads ----
    // The same rule with a given landing point (radius 1.5 around it).
    bool MoveRoadJudge(rt::LayerMask layerMask, const glm::vec3& endPos);
    // The rule for a dash of `dist` ahead of the hero's facing (radius 3 around its end).
    bool MoveRoadJudgeAhead(rt::LayerMask layerMask, float dist);
    bool MoveRoadJudgeBool(rt::LayerMask layerMask);
    // The dash's road masks: the full one ("wall_obstacle" ∪ "wall_not") and
    // "wall_not" alone. DashRoadMask: the one the dash-through rule picks for
    // the forward road (MoveRoadJudge), or for the way to a landing point.
    static rt::LayerMask DashFullMask();
    static rt::LayerMask DashWallOnlyMask();
    rt::LayerMask DashRoadMask();
    rt::LayerMask DashRoadMask(const glm::vec3& endPos);
    // Ray length of the dash's road test: twice one step, at least 3 (logged).
    void SetSkillMoveRayDist();
    // That length for a hero moving at `speedAdd` times its speed.
    float DashRayDist(float speedAdd) const;
    // Dash start: the fighter's speed multiplier := mSkill_spAdd, elapsed 0.
    void DashStart();
    // One dash tick along the fighter's move direction with `mask`; false
    // once the dash is over (Skill_end has been called).
    bool DashStay(rt::LayerMask mask);
    // Dash end for the fighter: its attack is over (MIsEnterSkillAtk false,
    // back to idle) and its speed multiplier and extra speed are reset.
    void DashEnd();

    // ---- anchors ----
    // Checks that `anchor` has a direct child of each name. Each one missing
    // gets one log line naming the fighter's hero, the anchor, the child and
    // the skill ("技能挂点缺失--》》》Ombrel skill_two/one Ombrel_skill_2")
    // and sets MAnchorMissing; true when all are there. A null anchor counts
    // every name as missing. Call it at set-up, not per use.
    bool RequireAnchorChildren(rt::SceneObject* anchor, std::initializer_list<const char*> names);
    // Some child RequireAnchorChildren asked for was missing: the skill does nothing.
    bool MAnchorMissing() const { return mAnchorMissing; }

    // ---- two-phase skills ----
    // The fighter goes on to `next` (by the entry rule) when it is alive and
    // still in one of `from`: a movement phase ending into its follow-up
    // state. After a death or at teardown the fighter has left `from`, so
    // nothing starts.
    void FollowUp(std::initializer_list<RoleStateType> from, RoleStateType next);
    // Advances the skill's clock (mSkill_timer) by the step; once it is past
    // mSkill_time, ends the skill (Skill_end) and answers true.
    bool SkillTimeUp();
    // Returns a carried effect object to the pool and clears the reference;
    // nothing when it is empty.
    static void ReturnFx(rt::Ref<rt::SceneObject>& fx);

    // ---- hit lists of sweeps ----
    void RegisterHitKey(rt::SceneObject* key);
    void ClearHitKey(rt::SceneObject* key);
    // Colliders struck under `key` (empty when never registered).
    const std::vector<rt::Collider*>& HitList(rt::SceneObject* key) const;

    // ---- steering (player's hero) ----
    void SteerStart();
    void SteerEnd();
    virtual void Mouse_DownFun();
    virtual void Mouse_MoveFun();
    virtual void Mouse_UpFun();
    // An opponent's steering tick: move along the fighter's move direction.
    virtual void AiMouse_MoveFun();

    // ---- reads ----
    bool MSkillIsStart() const { return mSkillIsStart; }
    RoleSkillType MSkillType() const { return mSkillType; }
    RoleBase* MRoleBase() const;
    const RoleSkillConfigData& MSkillConfig() const { return mSkillConfig; }
    bool MIsMainRole() const;
    // The caster's attack adds now (level, prop, roguelike, rank), or the
    // copies of set-up when the caster has gone.
    std::array<float, 4> AtkAdds() const;
    float RoleLevel_atk_add() const { return mRoleLevel_atk_add; }
    float RoleDuanWei_atk_add() const { return mRoleDuanWei_atk_add; }
    float RoleProp_atk_add() const { return mRoleProp_atk_add; }
    float RoleRoguelike_atk_add() const { return mRoleRoguelike_atk_add; }

    // ---- fields ----
    RoleSkillConfigData mSkillConfig;
    rt::LayerMask mRayLayerNum = 0;
    bool mSkillIsStart = false;
    RoleSkillType mSkillType = RoleSkillType::behit;
    float mSkill_time = 1, mSkill_timer = 0;
    float mSkill_radius = 3;
    float mSkill_Angle = -1;
    float mSkill_atk = 0;
    float mRoleLevel_atk_add = 0, mRoleDuanWei_atk_add = 0, mRoleProp_atk_add = 0, mRoleRoguelike_atk_add = 0;
    float mSkill_spAdd = 1, mSkill_spAddAcc = 0, mSkill_spAddAcc_time = 0;
    float mSkill_RotateSp = 0;
    float mDeltaTime = 0.03f;
    float mSkillMoveRayDist = 1.5f;
    RoleBase* mCollRoleBase = nullptr;  // last fighter struck (read during the hit only)
    glm::vec3 mCollDir{0.0f};
    int mAtkRayNum = 1, mAtkRayNumTing = 0;
    glm::vec3 mRay_StartPos{0.0f}, mCurForward{0.0f}, mJudgeDir{0.0f};
    glm::vec3 mAnimStartPos{0.0f}, mAnimEndPos{0.0f}, mAnimForward{0.0f};
    float mAnimDist = 0;
    // Steering state.
    bool mMouseIsDown = false, mRoleIsMove = false;
    glm::vec3 mMouseDownPos{0.0f}, mMouseMovePos{0.0f}, mMouseNormalDir{0.0f}, mRoleRotateDir{0.0f};
    float mMouseDist = 0;

protected:
    // The fighter; nullptr once it has gone.
    RoleBase* Role() const;

private:
    rt::Ref<RoleBase> mRoleBase;  // reads empty once the fighter has gone
    // Hit lists by key object, few per skill: a flat list beats a map here.
    std::vector<std::pair<rt::SceneObject*, std::vector<rt::Collider*>>> mColliderDic;
    std::vector<rt::Collider*> mRayColls;
    std::vector<rt::Collider*> mOverlapSphere;
    int mTouchIds[3] = {0, 0, 0};
    bool mAnchorMissing = false;
};
