/*
 * Works out how far a knock pushes an obstacle and animates the push. Travel gives the distance on
 * open ground, ClearAhead shortens it to what the rays find free, and KnockSlide then moves the
 * object between two fixed points, with its body kinematic until the end.
 */
#include "battle/CrateKnock.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace crate_knock {

float Travel(float strength, const tunables::Floats2& knock) {
    if (!(strength > 0.0f)) return 0.0f;
    const float perStrength = std::max(knock[0], 0.0f);
    const float most = std::max(knock[1], 0.0f);
    // With a knock of {0.5, 2}, strength 3 gives 1.5 units and strength 10 is held at 2.
    return std::min(strength * perStrength, most);
}

float ClearAhead(const rt::SceneObject& obj, const glm::vec3& dir, float want, rt::LayerMask blockers) {
    if (!(want > 0.0f)) return 0.0f;
    glm::vec3 half(0.5f);
    glm::vec3 centre(0.0f, 0.5f, 0.0f);
    if (const auto* box = obj.GetComponent<rt::BoxCollider>()) {
        half = box->size() * 0.5f;
        centre = box->center();
    }
    // The footprint's reach along the way and across it, however the obstacle is turned.
    const rt::Transform& t = obj.transform();
    const glm::vec3 across(-dir.z, 0.0f, dir.x);
    // Projects the turned footprint onto a direction: a 1 by 1 box reaches 0.5 face on and about
    // 0.71 when turned by 45 degrees.
    const auto reachAlong = [&](const glm::vec3& d) {
        return std::abs(glm::dot(t.right(), d)) * half.x + std::abs(glm::dot(t.forward(), d)) * half.z;
    };
    const float reach = reachAlong(dir);
    const glm::vec3 mid = t.position() + glm::vec3(0.0f, centre.y, 0.0f);
    // The side rays start a little inside the edges, so a wall the obstacle merely slides along
    // does not count as ahead.
    const glm::vec3 side = across * (reachAlong(across) * 0.9f);
    float clear = want;
    for (const glm::vec3& from : {mid, mid + side, mid - side}) {
        // Rays start at the middle, so they run longer by the reach, which then comes off: a hit
        // at 1.2 with a reach of 0.5 leaves 0.7.
        auto hit = rt::Physics::Raycast(from, dir, want + reach, blockers, rt::QueryTriggers::Ignore);
        if (hit) clear = std::min(clear, hit->distance - reach);
    }
    return std::max(clear, 0.0f);
}

}  // namespace crate_knock

float KnockSlide::Covered(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return 1.0f - (1.0f - u) * (1.0f - u);
}

void KnockSlide::Start(const glm::vec3& from, const glm::vec3& to, float seconds) {
    mFrom = from;
    mTo = to;
    // The lower bound keeps the division in OnUpdate away from zero.
    mSeconds = std::max(seconds, 1e-3f);
    mElapsed = 0.0f;
    mSliding = true;
    if (auto* body = object().GetComponent<rt::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setKinematic(true);
    }
}

void KnockSlide::OnUpdate() {
    if (!mSliding) return;
    mElapsed += rt::Time::deltaTime();
    const float u = mElapsed / mSeconds;
    // Covered clamps u, so a long last frame cannot overshoot mTo. At half the time, 0.75 of the
    // way is done.
    transform().setPosition(mFrom + (mTo - mFrom) * Covered(u));
    if (u < 1.0f) return;
    mSliding = false;
    if (auto* body = object().GetComponent<rt::Rigidbody>()) {
        body->setKinematic(false);
        body->setVelocity(glm::vec3(0.0f));
    }
}
