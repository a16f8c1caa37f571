#pragma once
// The fighter class of hero Ombrel. Every skill has two phases: the skill
// object runs the movement, then switches the hero into a follow-up state
// whose marked frames finish the attack:
//   skill one   Ombrel_skill_one.h/.cpp    waypoint dash  → atk_1_1
//   skill two   Ombrel_skill_two.h/.cpp    straight dash  → atk_2_1 (slash)
//   skill three Ombrel_skill_three.h/.cpp  hidden, steered → atk_3_2 (blast)
// Effects: Ombrel_skill_one_Fx, Ombrel_skill_two_Fx_1 (dash), _Fx_2 (slash),
// Ombrel_skill_three_Fx (blast), all held (battle/HeldSkillFx.h).
// Hero rule: in atk_3 and atk_3_1 (hidden) he takes no hits and cannot charge.
// A skill whose anchor children are missing does nothing; its attack clip's
// end event then returns him to idle.

#include "battle/RoleBase.h"

class RoleBase_Ombrel : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Ombrel";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Ombrel; }

    void RoleType_atk_1Fun() override;
    void RoleType_atk_3_2Fun() override;
    void InitRoleAllSkill() override;
    void ChargeTimeFun() override;
    bool IgnoresHits() const override;
    void AddAnimationEvents() override;
    void CanOnDestroyFun() override;

    // ---- marked frames ----
    void Skill_one_StartEvent() override;
    void Skill_one_EndEvent() override;
    void Skill_one_1_StartEvent();
    void Skill_one_1_EndEvent();
    void Skill_two_StartEvent() override;
    void Skill_two_EndEvent() override;
    void Skill_two_1_StartEvent();
    void Skill_two_1_EndEvent();
    void Skill_three_StartEvent() override;
    void Skill_three_EndEvent() override;
    void Skill_three_1_StartEvent();
    void Skill_three_2_StartEvent();
    void Skill_three_2_EndEvent();

    // Hides or shows the hero's model, the child "ombrel" (found at the
    // first hide; showing before that does nothing).
    void SetOmbrelMesh(bool show);
    // The two hiding effects at the skill-three anchor's children "one" and
    // "two", on the hero; each made only when missing.
    void CreateSkillThreeFx();
    void RemoveSkillThreeFx();
    void RemoveSkillTwoFx();

    // Registers Ombrel's skill classes with the skill registry (start-up).
    static void RegisterSkills();

    rt::Ref<rt::SceneObject> mSkillTwoFx;      // the slash of atk_2_1
    rt::Ref<rt::SceneObject> mOmbrelMesh;      // the visible model
    rt::Ref<rt::SceneObject> mSkillThreeFx_1;  // hiding effects
    rt::Ref<rt::SceneObject> mSkillThreeFx_2;
    rt::Ref<rt::SceneObject> mSkillThreeFx_3;  // the blast (back to the pool by a timed return)

private:
    // The attack of `state` ran no skill (its anchor was incomplete): back to idle.
    bool EndSkipped(RoleStateType state, int slot);
    void SetAniSpeed(float speed);
};
