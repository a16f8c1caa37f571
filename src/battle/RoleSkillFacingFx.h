#pragma once
// A flying effect that always faces where it flies (a bolt, a star): every
// physics step its rotation is the look rotation of its flight direction with
// world up. Arm it like any effect; the first step turns it.

#include "battle/RoleSkillFx.h"

#include "platform/core/SceneObject.h"

#include <glm/geometric.hpp>

class RoleSkillFacingFx : public RoleSkillFx {
public:
    void RoleRotateFun() override {
        if (glm::dot(mRoleMoveDir, mRoleMoveDir) <= 0.0f) return;
        transform().setRotation(rt::LookRotation(mRoleMoveDir, glm::vec3(0, 1, 0)));
    }
};
