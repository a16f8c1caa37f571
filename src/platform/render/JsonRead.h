#pragma once
// Small readers for the rendering components' template properties. Each
// returns false when the value has the wrong form; the caller names the member.

#include "platform/core/Canvas2D.h"
#include "platform/core/Json.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace rt::render_json {

bool ReadColor(const Json& v, Color& out);
bool ReadFloat(const Json& v, float& out);
bool ReadVec2(const Json& v, glm::vec2& out);
bool ReadVec3(const Json& v, glm::vec3& out);  // [x, y, z] or one number for all three
// A number (min = max) or [min, max].
bool ReadRange(const Json& v, glm::vec2& out);

// An unknown member of a component is a mistake worth a clear error.
bool CheckMembers(const Json& props, const std::vector<const char*>& known, std::string& error);

}  // namespace rt::render_json
