#pragma once
// Misola's skill three: at the clip's start frame the skill arms (no timer
// yet, she stops); at the centre frame an orb flies out from the centre of
// the skill-three anchor to each of its children (0.25 s), her timer starts
// and she walks: the player steers her by drag (she stands until the drag
// leaves the dead zone), an opponent walks straight ahead and bounces off
// walls. She keeps the facing she had at the start, and every
// _ThrowSkill_delayTime the next orb in turn fires a star along it, knocking
// flying every fighter it passes through. The orbs take turns across casts
// (the first cast starts with orb 1). _skill_time after the centre frame the
// skill ends: the orbs go back to the pool and she returns to idle. A second
// start while it runs is ignored; without the anchor it does nothing.

#include "battle/RoleSkillBase.h"
#include "schema/ConfigRecords.h"
#include "platform/core/Object.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

class Misola_skill_three : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_startIng() override;
    void Skill_Stay() override;
    void Skill_end() override;
    void Mouse_UpFun() override;
    // The next orb in turn fires its star.
    void FireFx();

    std::vector<rt::Ref<rt::SceneObject>> mAllSkillObj;  // the orbs of this cast
    int mSkillIndex = 0;             // the orb that fired last, kept across casts
    float mThrowDelay = 0;           // the interval between stars
    float mThrowDelayTimer = 1000;    // the countdown to the next star
    // An opponent's set-up at the centre frame (its AI row; the press
    // delay drawn from it is not used while the skill runs).
    const AiConfigData* mAiConfig = nullptr;
    float mAiNormal_MoveTimer = 0;

private:
    rt::Ref<rt::SceneObject> mAnchor;
    std::vector<unsigned> mOrbTweens;
    glm::quat mFacing{1, 0, 0, 0};
};
