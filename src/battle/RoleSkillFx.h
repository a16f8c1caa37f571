#pragma once
// The component of a skill's effect object (an arrow, a thrown axe, a blade
// carried by the hero): taken from the pool, armed by SetSkillFx, then it
// flies, strikes and expires by itself and goes back to the pool.
//
// Using it from a skill (heroes/<Hero>/...):
//     rt::SceneObject* fx = PoolManager::Instance()->GetPrefabs("Kalto_skill_twoFx", true);
//     role->SetSkillFxPoint(fx, role->MSkillTwoPoint(), "", false);   // place it
//     auto* cs = RoleSkillFx::Attach<Kalto_skill_two_Fx>(*fx);
//     cs->SetSkillFx(role, role->MSkillConfig(1), RoleSkillType::Kalto_skill_2, true);
// The template must carry a trigger SphereCollider (and a kinematic
// Rigidbody so that contacts are reported); without one the effect logs one
// line naming the template and returns itself to the pool at once.
//
// Arming (SetSkillFx) takes the flight from the record's _ThrowSkill_*
// fields: speed _ThrowSkill_spAdd along the caster's forward direction, plus
// elapsed × _ThrowSkill_spAddAcc for _ThrowSkill_spAddAcc_time (then the
// extra speed keeps its last value), life _ThrowSkill_time, trigger radius
// _ThrowSkill_radius, damage _skill_atk, crate knock _collider_obstacle_add.
// A fresh hit list and fresh timers each time.
//
// From then on, every physics step while the match runs it moves and counts
// its life down (mRoleIsMove false: it stays put and never expires, for
// effects the skill carries and removes itself). A paused match holds it;
// when the match is neither running nor paused (over, torn down), a flying
// effect goes back to the pool on its next step, so it always ends (a
// carried one is left to its skill); every trigger contact with
// a fighter other than the caster strikes it once per hit list (the caster's
// kind, attack and attack adds, the way from the effect to the target), and
// returns the effect to the pool at once when armed with isDestroyed; a crate
// ("obstacle_move") is knocked and does not stop it. UpdateAtkCollider()
// clears the hit list so the same targets can be struck again. The end of the
// match (EndGame) returns every armed effect to the pool.
//
// Pooling: the component stays on its object between uses (Attach re-arms
// the one already there), so a warm effect costs no allocation.

#include "battle/RoleSkillType.h"
#include "schema/ConfigRecords.h"
#include "data/GameEnums.h"
#include "frame/EventManager.h"
#include "frame/PoolManager.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"

#include <glm/vec3.hpp>

#include <array>
#include <typeinfo>
#include <span>
#include <string>
#include <vector>

class RoleBase;
namespace rt {
class Animator;
class Rigidbody;
class SphereCollider;
}  // namespace rt

class RoleSkillFx : public rt::Component, public PoolKeptBehaviour {
public:
    static constexpr const char* kTypeName = "RoleSkillFx";
    std::string TypeName() const override { return kTypeName; }

    // The effect component of kind T on `obj`: the one a previous use left
    // there, or a new one. Another effect kind found there is replaced.
    template <typename T>
    static T* Attach(rt::SceneObject& obj) {
        if (T* kept = obj.GetComponent<T>()) {
            if (typeid(*kept) == typeid(T)) {
                kept->setEnabled(true);
                return kept;
            }
        }
        DropOther(obj);
        return obj.AddComponent<T>();
    }

    void OnCreate() override;
    void OnDestroy() override;
    void OnFixedStep() override;
    void OnTriggerEnter(rt::Collider* other) override;
    // The pool took the object back: disarmed, still, the hit list kept for reuse.
    void OnPoolReturn() override;

    // ---- carrier links, looked up on first use ----
    rt::SceneObject* MCurObj() { return &object(); }
    rt::Transform* MCurTrans() { return &transform(); }
    rt::Animator* MCurAni();
    rt::Rigidbody* MCurRig();
    rt::SphereCollider* MCurColl();

    // ---- operations, in slot order ----
    virtual void OnUpdateFun();
    virtual void MoveFun();
    virtual void MoveIngFun();
    // Back to the pool (once per arming).
    virtual void MoveEndFun();
    virtual void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type);
    virtual void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type, bool isDestroyed);
    // Arms an effect with no caster reference (the caster's values given).
    virtual void SetSkillFx(bool isMainRole, const std::string& roleID, RoleKingType roleKing, const glm::vec3& forward,
                            std::span<const float> attackAdds, RoleSkillType type, float spAdd, float spAddAcc,
                            float spAddAcc_time, float time, float radius, float atk, float angle, float obstacleAdd,
                            bool isDestroyed);
    virtual void RoleMoveFun();
    virtual void RoleRotateFun() {}
    virtual void UpdateAtkCollider();
    virtual void Atk_Ray() {}
    virtual void Collider_obstacle_move(rt::Collider* other, const glm::vec3& dir);
    virtual void ColliderAtkFun(rt::Collider* other, const glm::vec3& origin);
    virtual void AtkShack();

    // Whether the effect is armed and not yet back in the pool.
    bool MIsArmed() const { return mIsArmed; }
    const std::vector<rt::Collider*>& MCurAtkCollider() const { return mCurAtkCollider; }

    // ---- fields ----
    rt::LayerMask mRayLayerNum = 0;
    float mUpdateTime = 0;
    rt::Ref<RoleBase> mRoleBase;
    bool mRoleIsMain = false;
    std::string mRoleID;
    RoleKingType mRoleKing = RoleKingType::Kalto;
    RoleSkillType mSkillType = RoleSkillType::behit;
    glm::vec3 mRoleMoveDir{0.0f};
    float mRoleMoveSp = 8, mRoleMoveSpAdd = 0;
    bool mRoleIsMove = false;
    float mSkillTime = 0, mSkillTimeTing = 0;
    float mSkillAtk = 0, mSkillRadius = 0, mSkillAngle = -1;
    float mCollider_obstacle_add = 1;
    float mSkill_spAddAcc_time = 0, mSkill_timer = 0, mSkill_spTimer = 0;
    bool mAtkIsDestroyed = false;
    std::array<float, 4> mRole_atk_add{0, 0, 0, 0};
    std::vector<rt::Collider*> mCurAtkCollider;
    int mTriggerLayer = 0;
    rt::Ref<rt::SceneObject> mTriggerObj;
    rt::Ref<RoleBase> mCollRoleBase;
    glm::vec3 mCollDir{0.0f};
    int mAtkRayNum = 5;

protected:
    // Shared tail of the arming forms: hit list, flight on, timers, radius.
    void ArmCommon(bool isDestroyed);
    void Event_EndGame(EventArg);

private:
    static void DropOther(rt::SceneObject& obj);
    rt::Ref<rt::Animator> mCurAni;
    rt::Ref<rt::Rigidbody> mCurRig;
    rt::Ref<rt::SphereCollider> mCurColl;
    bool mIsArmed = false;
    bool mCollLooked = false;
};
