#pragma once
// A knocked movable obstacle (a crate): how far a knock sends it and the slide
// that carries it there.
//
// A knock of strength s sends the obstacle s × perStrength units along the
// knock's direction on the ground, at most `most` units ("CrateKnock"). Walls,
// fixed obstacles and other movable obstacles ahead shorten the way: the
// obstacle stops with its side against the first one (CrateKnock::ClearAhead),
// so it never ends inside or beyond a wall. The slide then takes kSlideSeconds,
// fast at first and slowing to a stop (the obstacle's body is kinematic
// meanwhile and still afterwards). A breakable obstacle breaks where the slide
// ends (ShatterOnCollision waits for it).

#include "data/RemoteTunables.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"

#include <glm/vec3.hpp>

namespace crate_knock {

inline constexpr float kSlideSeconds = 0.35f;

// Units a knock of `strength` slides an obstacle on open ground (0 for a
// strength that is not above 0 or not a number).
float Travel(float strength, const tunables::Floats2& knock);

// How far `obj` can slide from where it stands along the flat unit `dir`,
// up to `want`: three rays at its middle height (centre and both sides of
// its collider's footprint) against `blockers`; the nearest hit less half the
// footprint. Never below 0.
float ClearAhead(const rt::SceneObject& obj, const glm::vec3& dir, float want, rt::LayerMask blockers);

}  // namespace crate_knock

// Moves its object from one ground point to another over a set time, easing
// out (the speed falls linearly to 0), then leaves it standing there.
class KnockSlide : public rt::Component {
public:
    static constexpr const char* kTypeName = "KnockSlide";
    std::string TypeName() const override { return kTypeName; }
    void Start(const glm::vec3& from, const glm::vec3& to, float seconds);
    bool Sliding() const { return mSliding; }
    void OnUpdate() override;

    // Share of the way covered after `u` of the time (both 0..1).
    static float Covered(float u);

private:
    glm::vec3 mFrom{0.0f}, mTo{0.0f};
    float mSeconds = 0.0f, mElapsed = 0.0f;
    bool mSliding = false;
};
