#pragma once
// Ombrel's skill three, the hidden phase: for _skill_time the hero moves by
// body velocity while hidden (the hero's atk_3_1 hides the model inside two
// effects; he takes no hits in atk_3 and atk_3_1). The player steers him by
// drag and he turns to the drag; an opponent keeps the heading it had at the
// start. A ground mark shows at the anchor's child "zero" for 0.5 s. When the
// time is up the hero goes on to atk_3_2: model back, the blast, idle.
// Needs the anchor children "zero", "one", "two" (the hiding effects) and
// "three" (the blast); without them the skill does nothing.

#include "battle/RoleSkillBase.h"
#include "schema/ConfigRecords.h"

#include <glm/vec3.hpp>

class Ombrel_skill_three : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;
    // Steering: the base rule, and the hero turns to the drag; lifting the
    // finger also makes the body kinematic.
    void Mouse_MoveFun() override;
    void Mouse_UpFun() override;

    // An opponent's heading; writing it sets the hero's move and facing too.
    const glm::vec3& MAiDefendMoveDir() const { return mAiDefendMoveDir; }
    void MAiDefendMoveDir(const glm::vec3& d);

    AiConfigData mAiConfig;
    float mAiNormal_MoveTimer = 0;

private:
    glm::vec3 mAiDefendMoveDir{0.0f};
};
