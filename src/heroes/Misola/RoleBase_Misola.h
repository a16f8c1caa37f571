#pragma once
// The fighter class of hero Misola. Her attack clips mark a start, a centre
// and an end frame, and the start and centre frames switch the clip's speed
// between elements 0 and 1 of the skill's _skill_atkAniSp. Her skills live
// next to it, one class per file pair: Misola_skill_one.h/.cpp (a dash in a
// veil of starlight), Misola_skill_two.h/.cpp (a string of bolts, one per
// child of the skill-two anchor), Misola_skill_three.h/.cpp (orbs around her
// firing stars while she walks), and their effect classes Misola_skill_one_Fx,
// Misola_skill_two_Fx, Misola_skill_three_Fx and the stationary burst
// Misola_skill_baoZha.
//
// Skill two's clip hands over to atk_2_2 at its end frame and that clip's own
// end frame (Skill_two_2_EndEvent) returns her to idle. Skills one and three
// end by their own timers; their clips' end frames only return her to idle
// when the skill never started (its anchor is missing).

#include "battle/RoleBase.h"

class RoleBase_Misola : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Misola";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Misola; }

    void RoleType_atk_1Fun() override;
    void RoleType_atk_2Fun() override;
    void RoleType_atk_2_2Fun() override;
    void InitRoleAllSkill() override;
    void AddAnimationEvents() override;
    void Skill_one_StartEvent() override;
    void Skill_one_CenterEvent();
    void Skill_two_StartEvent() override;
    void Skill_two_CenterEvent();
    void Skill_two_EndEvent() override;
    void Skill_two_2_EndEvent();
    void Skill_three_StartEvent() override;
    void Skill_three_CenterEvent();

    // Registers Misola's skill classes with the skill registry (start-up).
    static void RegisterSkills();

private:
    // The clip's speed := element `i` of the record's _skill_atkAniSp.
    void SetAniSpeed(const RoleSkillConfigData& config, int i);
};
