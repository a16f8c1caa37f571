#pragma once
// Reads optional template properties of the physics components; the first bad
// value leaves its reason in `error` and makes ok() false.

#include "platform/core/Json.h"

#include <glm/vec3.hpp>

#include <string>

namespace rt::physics {

class PropsReader {
public:
    PropsReader(const Json& props, std::string& error) : props_(props), error_(error) {}

    bool ok() const { return ok_; }

    // Each returns true when the member is present and valid (and stores it).
    bool Bool(const char* key, bool& out);
    bool Number(const char* key, float& out);
    bool Vec3(const char* key, glm::vec3& out);
    // true/false for all three axes, or [x, y, z] booleans.
    bool Axes(const char* key, glm::bvec3& out);

private:
    bool Fail(const std::string& why);
    const Json* Member(const char* key) const;

    const Json& props_;
    std::string& error_;
    bool ok_ = true;
};

}  // namespace rt::physics
