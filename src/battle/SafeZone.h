#pragma once
// How every match ends, fought or not. After "MatchTimeLimit" seconds of play
// the safe area, a circle about the arena's middle as wide as the arena,
// starts to shrink and is gone "SqueezeTime" seconds later. A fighter outside
// it loses a share of its maximum hit points every kDamageStep seconds
// ("SqueezeDamage": the share per second as the squeeze begins, plus a share
// for each second it has lasted), so even fighters who never fight fall, and
// the match ends by its usual rules: the player's fall, or the last one
// standing. Within one loss step the fighters farthest out lose first, so
// of those falling together the one nearest the middle falls last.
//
// The clock counts play only: not before the match runs, not while it is
// paused, not after it ended; it goes on after a revival. The area is drawn on
// the ground (SafeZoneRing) while it shrinks; the HUD shows the countdown from
// the SqueezeEvent the zone raises whenever the shown second or the phase
// changes (frame/DisplayEvents.h).

#include "data/RemoteTunables.h"
#include "frame/DisplayEvents.h"
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

#include <vector>

class SafeZoneRing;

namespace squeeze {

// Seconds between two losses outside the area.
inline constexpr float kDamageStep = 0.5f;

struct Rules {
    float limit = static_cast<float>(tunables::kDefault_matchTimeLimit);  // seconds of play before the squeeze
    float shrink = static_cast<float>(tunables::kDefault_squeezeTime);    // seconds from the whole arena to nothing
    float startShare = tunables::kDefault_squeezeDamage[0];  // share of the maximum lost a second outside, at first
    float growth = tunables::kDefault_squeezeDamage[1];      // added to it for each second of squeeze
    static Rules From(const RemoteTunables& t);
};

// The safe radius `play` seconds into the match: the arena's until the limit,
// then falling evenly to 0 over `shrink` seconds.
float Radius(const Rules& rules, float arenaRadius, double play);
// The share of its maximum a fighter outside loses per second at `play`: 0
// before the limit, then startShare + growth × seconds since the limit.
float SharePerSecond(const Rules& rules, double play);
// Whole seconds (rounded up) the clock shows at `play`, and its phase.
SqueezeEvent ClockAt(const Rules& rules, double play);

}  // namespace squeeze

class SafeZone : public rt::Component {
public:
    static constexpr const char* kTypeName = "SafeZone";
    std::string TypeName() const override { return kTypeName; }

    // Starts the clock at 0 for an arena of `arenaRadius` about `centre`.
    void Begin(const squeeze::Rules& rules, const glm::vec3& centre, float arenaRadius);
    void OnUpdate() override;

    double PlaySeconds() const { return mPlay; }
    float Radius() const { return squeeze::Radius(mRules, mArenaRadius, mPlay); }
    const glm::vec3& Centre() const { return mCentre; }
    float ArenaRadius() const { return mArenaRadius; }
    const squeeze::Rules& Rules() const { return mRules; }
    // Outside the area: farther from the centre on the ground than its radius.
    bool Outside(const glm::vec3& at) const;
    // Whether play time passes in the current game state.
    static bool Counting();

private:
    squeeze::Rules mRules;
    glm::vec3 mCentre{0.0f};
    float mArenaRadius = 15.0f;
    double mPlay = 0;
    double mNextLoss = 0;  // play time of the next loss outside
    SqueezeEvent mEvent;
    bool mAnnounced = false;
    SafeZoneRing* mRing = nullptr;
    std::vector<rt::Ref<rt::SceneObject>> mFighters;  // kept: a loss step allocates nothing
    void LossStep(float share);
    void Announce();
};
