#pragma once
// Kalto's skill one: a straight dash carrying a blade effect that knocks
// every fighter it touches flying (once per dash) and knocks crates away.
// The dash-through rule picks its wall mask at the start; its own timer
// (_skill_time) ends it.

#include "battle/RoleSkilBase.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

class Kalto_skill_one_FX;

class Kalto_skill_one : public RoleSkilBase {
public:
    void InitRoleSkilBase(RoleBase* role, const RoleSkillConfigData& config) override;
    void Skill_start() override;
    void Skill_Stay() override;
    void Skill_end() override;

    rt::LayerMask mMoveLayerMask = 0;
    rt::Ref<rt::SceneObject> m_skillFx;
    Kalto_skill_one_FX* m_skillFx_CS = nullptr;
    glm::vec3 mRoleVec3{0.0f};
};
