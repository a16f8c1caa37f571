#pragma once
// Animation data: states by name, each one clip of keyframe tracks on child
// transforms plus marked frames (events). The JSON form is described in
// docs/animation-components.md. Parsed once and shared by every copy.

#include "platform/core/Json.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class Ease { Linear, Step, In, Out, InOut, Sine, BackIn, BackOut };

bool ParseEase(std::string_view name, Ease& out);
// Shapes a segment's progress t in [0, 1].
float ApplyEase(Ease ease, float t);

enum class ChannelKind { Position, Rotation, Scale, Active };

// One animated property of one child, shared by all states that animate it.
struct AnimChannel {
    std::string path;  // "" is the animator's own object
    ChannelKind kind = ChannelKind::Position;
};

struct AnimKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};  // Active: x is 0 or 1; Rotation: Euler degrees
    Ease ease = Ease::Linear;  // shapes the segment arriving at this key
};

struct AnimTrack {
    int channel = -1;
    std::vector<AnimKey> keys;  // sorted by time, at least one
    glm::vec3 Sample(float t) const;
    // As Sample, and `key` is the key whose value came out unchanged (before
    // the first key, after the last, or on a flat stretch arriving at it), -1
    // when the value was blended between two keys.
    glm::vec3 Sample(float t, int& key) const;

    // Rotation tracks: each key's rotation, converted once when the clip
    // loads: the quaternion of its Euler angles and the same normalised (what
    // a transform keeps). Filled for parsed clips; empty in tracks built by hand.
    std::vector<glm::quat> keyRotation;
    std::vector<glm::quat> keyRotationNormalized;
    // Per key: the segment arriving at it yields exactly the key's value
    // (both ends equal, and no -0 that blending would turn into +0).
    std::vector<bool> flatInto;
};

struct AnimEvent {
    float time = 0.0f;
    std::string name;
    std::string text;
};

struct AnimState {
    std::string name;
    float length = 0.0f;  // seconds, > 0
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;    // sorted by time
    std::vector<int> trackOfChannel;  // per controller channel: index into tracks, or -1
};

struct AnimController {
    std::vector<AnimChannel> channels;
    std::vector<AnimState> states;
    std::string defaultState;

    int FindState(std::string_view name) const;
};

// Builds a controller from { "defaultState": ..., "states": { name: clip } }.
// False with a reason naming the offending member ("states.atk_1.events[0].time ...").
bool ParseAnimController(const Json& json, AnimController& out, std::string& error);

// Controller files content/animations/<name>.json, parsed once and cached.
std::shared_ptr<const AnimController> LoadAnimController(const std::string& name, std::string& error);
// Raw JSON of a controller file (cached), for merging inline states.
const Json* AnimControllerJson(const std::string& name, std::string& error);
// The controller of an animator's own "states" (on top of controller file
// `base` when not empty). Parsed once per template: every copy of the same
// template shares it.
std::shared_ptr<const AnimController> LoadInlineController(const Json& props, const std::string& base, std::string& error);
void ClearAnimControllerCache();

}  // namespace rt
