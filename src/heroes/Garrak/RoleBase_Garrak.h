#pragma once
// The fighter class of hero Garrak, the hammer bearer. Its skills live next
// to it, one class per file pair: Garrak_skill_one.h/.cpp (a charging dash),
// Garrak_skill_two.h/.cpp (a steerable sweeping advance),
// Garrak_skill_three.h/.cpp (a rush to a marked point ending in a ground
// strike), and their effect classes Garrak_skill_one_Fx, Garrak_skill_two_Fx,
// Garrak_skill_three_Fx. The markers in his model (GarrakMarkers.h) give the
// hammer's strike point and its glow.
//
// Skill three, frame by frame: entering atk_3 puts the target marker at the
// skill-three anchor; the start event begins the rush; reaching the point
// (or a fixed wall) switches to atk_3_1, whose start event lays the two
// impact effects where he lands (the second strikes as a trigger area),
// whose glow event lights the hammer and whose end event clears it all.
// At full charge the aiming indicator carries a preview of the strike area.
//
// Anchors the template lacks (skill_one/two/three under the attachment set,
// checked at set-up; the hammer's point or glow; the indicator's
// "yuan/F_point") get one log line each and leave what needs them out; the
// attack state still ends on its clip.

#include "battle/RoleBase.h"

class RoleBase_Garrak : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Garrak";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Garrak; }

    void RoleType_atk_1Fun() override;
    void RoleType_atk_2Fun() override;
    void RoleType_atk_3Fun() override;
    void RoleType_atk_3_1Fun() override;
    void InitRoleAllSkill() override;
    void AddAnimationEvents() override;
    void Skill_one_StartEvent() override;
    void Skill_two_StartEvent() override;
    void Skill_two_CenterEvent();
    void Skill_two_EndEvent() override;
    void Skill_three_StartEvent() override;
    void Skill_three_1_StartEvent();
    void Skill_three_FxEvent();
    void Skill_three_1_EndEvent();
    void Skill_three_EndEvent() override;
    void ShowRoleDownJianTou_CallFun(bool isShow, int skillIndex) override;
    bool Ray_atk_3(const rt::RaycastHit& hit, const glm::vec3& forward) override;
    void CanOnDestroyFun() override;

    // The hammer's glow: the first child of the Garrak_WeaponFx object in
    // the model, found on first use and switched off then; nullptr (logged
    // once) when the model has none.
    rt::SceneObject* MGarrakWeaponFx();
    // The target marker at the skill-three anchor's world position (not
    // parented); kept when already shown.
    void Create_SkillThreeFx();
    void Remove_SkillThreeFx();
    // The two impact effects at (his x, the marker's height, his z); the
    // second is armed as a trigger area of Garrak_skill_3 hits.
    void Create_SkillThree_2_3();
    void Remove_SkillThree_2_3();
    // The level-3 preview back to the pool.
    void RemoveSkillThree_0();

    // Registers Garrak's skill classes with the skill registry (start-up).
    static void RegisterSkills();

    rt::Ref<rt::SceneObject> mGarrakWeaponFx;
    rt::Ref<rt::SceneObject> mSkillThreeFx;
    rt::Ref<rt::SceneObject> mSkillThree_2, mSkillThree_3;
    rt::Ref<rt::SceneObject> mSkillThree_0;
    rt::Ref<rt::SceneObject> mSkillThree_0Pos;

private:
    void SetWeaponFxActive(bool on);
    void SetAnimatorSpeed(float sp);
    void LogMissingPoint(const std::string& where);
    bool mWeaponFxLooked = false;
    bool mPreviewPointMissing = false;
};
