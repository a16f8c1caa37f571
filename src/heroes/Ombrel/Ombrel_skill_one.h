#pragma once
// Ombrel's skill one: a dash through a chain of waypoints, the children named
// "point" of the skill-one anchor in child order, their world positions taken
// when the dash starts. At each leg the hero turns to the waypoint and the
// skill-one sound plays; the carried shadow (Ombrel_skill_one_Fx) knocks
// flying whom it passes. A leg a wall cuts short skips to the next waypoint
// with the trail stopped; reaching a waypoint (within 1, horizontally)
// restarts it. No timer: when the waypoints are used up the hero goes on to
// the follow-up state atk_1_1, whose end event returns him to idle.
// Needs the anchor children "point" (one or more) and "Fx" (where the shadow
// is held); without them the skill does nothing.

#include "battle/RoleSkillBase.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

#include <vector>

class Ombrel_skill_one_Fx;

class Ombrel_skill_one : public RoleSkillBase {
public:
    void InitRoleSkillBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;

    rt::LayerMask mMoveLayerMask = 0;
    rt::Ref<rt::SceneObject> m_skillFx;
    Ombrel_skill_one_Fx* m_skillFx_CS = nullptr;
    std::vector<glm::vec3> mRoleSkillMovePos;  // waypoints, fixed in the world at the start
    int mMoveIndex = 0;
    glm::vec3 mMoveAimPos{0.0f};
    glm::vec3 mDir{0.0f};
    glm::vec3 mRoleVec3{0.0f};

private:
    // Starts leg `mMoveIndex`: sound, aim, turn, road rule; the shadow on the
    // first leg; its trail on or off.
    void MovePoint(bool particlesOn);
    // The next leg, or the end of the dash after the last.
    void NextPoint(bool particlesOn);
};
