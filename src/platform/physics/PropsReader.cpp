/*
 * Reads optional values out of a JSON object, type-checking each before it is stored. The readers
 * look the key up through Member and report bad values through Fail. Both an absent key and a bad
 * value return false and leave `out` as it was, so a caller's default survives; only ok() tells
 * the two apart.
 */
#include "platform/physics/PropsReader.h"

#include <cmath>

namespace rt::physics {

const Json* PropsReader::Member(const char* key) const {
    if (!props_.is_object()) return nullptr;
    auto it = props_.find(key);
    return it == props_.end() ? nullptr : &*it;
}

// Keeps the first reason only, and ok_ never turns true again, so a caller may read all its
// properties and check once at the end. Returns false so that readers can fail in one statement.
bool PropsReader::Fail(const std::string& why) {
    if (ok_) error_ = why;
    ok_ = false;
    return false;
}

bool PropsReader::Bool(const char* key, bool& out) {
    const Json* v = Member(key);
    if (!v) return false;
    if (!v->is_boolean()) return Fail(std::string("\"") + key + "\" must be true or false");
    out = v->get<bool>();
    return true;
}

bool PropsReader::Number(const char* key, float& out) {
    const Json* v = Member(key);
    if (!v) return false;
    if (!v->is_number() || !std::isfinite(v->get<double>())) return Fail(std::string("\"") + key + "\" must be a number");
    out = v->get<float>();
    return true;
}

bool PropsReader::Vec3(const char* key, glm::vec3& out) {
    const Json* v = Member(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3) return Fail(std::string("\"") + key + "\" must be [x, y, z]");
    // Filled aside and copied when complete: [1, 2, "x"] fails at the third element without
    // leaving 1 and 2 in `out`.
    glm::vec3 r;
    for (int i = 0; i < 3; ++i) {
        const Json& e = (*v)[static_cast<std::size_t>(i)];
        if (!e.is_number() || !std::isfinite(e.get<double>())) {
            return Fail(std::string("\"") + key + "\" must be [x, y, z] numbers");
        }
        r[i] = e.get<float>();
    }
    out = r;
    return true;
}

bool PropsReader::Axes(const char* key, glm::bvec3& out) {
    const Json* v = Member(key);
    if (!v) return false;
    if (v->is_boolean()) {
        // One boolean fills all three axes: true gives (true, true, true).
        out = glm::bvec3(v->get<bool>());
        return true;
    }
    if (!v->is_array() || v->size() != 3) return Fail(std::string("\"") + key + "\" must be true/false or [x, y, z] booleans");
    glm::bvec3 r;
    for (int i = 0; i < 3; ++i) {
        const Json& e = (*v)[static_cast<std::size_t>(i)];
        if (!e.is_boolean()) return Fail(std::string("\"") + key + "\" must be true/false or [x, y, z] booleans");
        r[i] = e.get<bool>();
    }
    out = r;
    return true;
}

}  // namespace rt::physics
