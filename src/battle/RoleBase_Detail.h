#pragma once
// Small helpers shared by the files RoleBase is spread over (RoleBase.h lists
// them). Not for use outside the fighter.

#include "data/Tool.h"
#include "platform/core/Input.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace rolebase_detail {

// The fighter's timer step in seconds (its Tick's default delay).
constexpr float kStep = 0.03f;

inline glm::vec3 Unit(const glm::vec3& v) { return Tool::SafeNormalize(v); }

inline glm::vec3 Reflect(const glm::vec3& dir, const glm::vec3& normal) {
    return dir - 2.0f * glm::dot(dir, normal) * normal;
}

// Window pixels (y down) to the game's screen convention (y up).
inline glm::vec3 GameScreen(const glm::vec2& p) {
    return {p.x, static_cast<float>(rt::Screen::height) - p.y, 0.0f};
}

}  // namespace rolebase_detail
