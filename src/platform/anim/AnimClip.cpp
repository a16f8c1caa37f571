/*
 * Turns animation controller JSON into states that can be sampled, and caches the results.
 * ParseAnimController reads each state through ParseState and ParseKeys, collecting channels
 * shared by all states, and fills the per-track lookup data once the channel list is complete.
 * AnimTrack::Sample then finds the keys around a time and blends them with ApplyEase. On failure
 * the inner parsers write a short message and their callers put the location in front. The loaders
 * share one cache, which lasts until ClearAnimControllerCache.
 */
#include "platform/anim/AnimClip.h"

#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace rt {

namespace {

struct EaseName {
    const char* name;
    Ease ease;
};
constexpr EaseName kEases[] = {
    {"linear", Ease::Linear}, {"step", Ease::Step},     {"in", Ease::In},         {"out", Ease::Out},
    {"inOut", Ease::InOut},   {"sine", Ease::Sine},     {"backIn", Ease::BackIn}, {"backOut", Ease::BackOut},
};

// A single number fills all three components, so 2 reads as (2, 2, 2). On failure `out` may
// already be partly overwritten.
bool ReadVec3(const Json& j, glm::vec3& out) {
    if (j.is_number()) {
        out = glm::vec3(j.get<float>());
        return true;
    }
    if (!j.is_array() || j.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return true;
}

// Accepts only a non-empty list sorted by time, which Sample relies on. Equal times are allowed
// and make a jump. The returns use the comma operator: the message is assigned first, then false
// is returned. Messages start with the key's index, so ParseState can build "tracks[0].position[2]
// time must be >= 0".
bool ParseKeys(const Json& list, ChannelKind kind, std::vector<AnimKey>& out, std::string& error) {
    if (!list.is_array() || list.empty()) return error = "must be a non-empty list of [time, value, easing?]", false;
    float last = -1.0f;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& k = list[i];
        std::string at = "[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() < 2 || k.size() > 3 || !k[0].is_number()) {
            return error = at + " must be [time, value, easing?]", false;
        }
        AnimKey key;
        key.time = k[0].get<float>();
        // Written as a negation so that NaN is refused as well.
        if (!(key.time >= 0.0f)) return error = at + " time must be >= 0", false;
        if (key.time < last) return error = at + " keys must be sorted by time", false;
        last = key.time;
        // On and off become 1 and 0 in every component. Step holds the old value until the key's
        // time, though an easing given in the key still replaces it.
        if (kind == ChannelKind::Active) {
            if (!k[1].is_boolean()) return error = at + " value must be true or false", false;
            key.value = glm::vec3(k[1].get<bool>() ? 1.0f : 0.0f);
            key.ease = Ease::Step;
        } else {
            // Only scale may be given as one number; position and rotation must be arrays,
            // although ReadVec3 would take a number.
            if (kind == ChannelKind::Scale ? !ReadVec3(k[1], key.value)
                                           : (!k[1].is_array() || !ReadVec3(k[1], key.value))) {
                return error = at + " value must be [x, y, z]", false;
            }
        }
        if (k.size() == 3) {
            if (!k[2].is_string() || !ParseEase(k[2].get<std::string>(), key.ease)) {
                return error = at + " unknown easing " + Dump(k[2]), false;
            }
        }
        out.push_back(key);
    }
    return true;
}

// Returns the channel for this path and kind, adding it if new. Channels are only appended, so
// indices already stored in tracks stay valid. Two states that both move "arm" get the same
// position channel.
int ChannelIndex(AnimController& c, const std::string& path, ChannelKind kind) {
    for (std::size_t i = 0; i < c.channels.size(); ++i) {
        if (c.channels[i].kind == kind && c.channels[i].path == path) return static_cast<int>(i);
    }
    c.channels.push_back({path, kind});
    return static_cast<int>(c.channels.size()) - 1;
}

// Adds the state's channels to the controller while filling `s`. `latest` follows the last key or
// event and later sets or checks the clip's length.
bool ParseState(const std::string& name, const Json& j, AnimController& c, AnimState& s, std::string& error) {
    if (!j.is_object()) return error = "must be an object", false;
    s.name = name;
    float latest = 0.0f;
    if (j.contains("tracks")) {
        const Json& tracks = j["tracks"];
        if (!tracks.is_array()) return error = "tracks must be a list", false;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const Json& t = tracks[i];
            std::string at = "tracks[" + std::to_string(i) + "]";
            if (!t.is_object() || !t.contains("path") || !t["path"].is_string()) {
                return error = at + " needs a \"path\"", false;
            }
            std::string path = t["path"].get<std::string>();
            bool any = false;
            static const std::pair<const char*, ChannelKind> kProps[] = {{"position", ChannelKind::Position},
                                                                         {"rotation", ChannelKind::Rotation},
                                                                         {"scale", ChannelKind::Scale},
                                                                         {"active", ChannelKind::Active}};
            for (const auto& [prop, kind] : kProps) {
                if (!t.contains(prop)) continue;
                any = true;
                AnimTrack track;
                if (!ParseKeys(t[prop], kind, track.keys, error)) {
                    error = at + "." + prop + error;
                    return false;
                }
                track.channel = ChannelIndex(c, path, kind);
                // One track per channel and state: trackOfChannel has room for a single track
                // index, so a second track would displace the first.
                for (const AnimTrack& other : s.tracks) {
                    if (other.channel == track.channel) {
                        return error = at + "." + prop + " animates " + (path.empty() ? "(root)" : path) +
                                       " a second time in this state",
                               false;
                    }
                }
                // ParseKeys guarantees at least one key and ascending times, so the last key is
                // the latest.
                latest = std::max(latest, track.keys.back().time);
                s.tracks.push_back(std::move(track));
            }
            if (!any) return error = at + " animates nothing (position, rotation, scale or active)", false;
        }
    }
    if (j.contains("events")) {
        const Json& events = j["events"];
        if (!events.is_array()) return error = "events must be a list", false;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            std::string at = "events[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number()) {
                return error = at + " needs a numeric \"time\"", false;
            }
            if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
                return error = at + " needs a \"name\"", false;
            }
            AnimEvent ev;
            ev.time = e["time"].get<float>();
            ev.name = e["name"].get<std::string>();
            if (e.contains("text")) {
                if (!e["text"].is_string()) return error = at + ".text must be text", false;
                ev.text = e["text"].get<std::string>();
            }
            if (!(ev.time >= 0.0f)) return error = at + ".time must be >= 0", false;
            latest = std::max(latest, ev.time);
            s.events.push_back(std::move(ev));
        }
        // A stable sort keeps events with equal times in the order they were written.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return error = "loop must be true or false", false;
        s.loop = j["loop"].get<bool>();
    }
    if (j.contains("length")) {
        if (!j["length"].is_number()) return error = "length must be a number of seconds", false;
        s.length = j["length"].get<float>();
        if (!(s.length > 0.0f)) return error = "length must be > 0", false;
        // The small tolerance absorbs float rounding: with a length of 1.5, a key at 1.50005
        // passes and one at 1.51 is refused.
        if (latest > s.length + 1e-4f) {
            return error = "a key or event lies after the clip's length " + std::to_string(s.length), false;
        }
    } else {
        // Without a given length the clip ends at its last key or event: keys up to 0.8 and an
        // event at 1.2 give 1.2. A state with nothing after time 0 gets one second, so the length
        // is never zero.
        s.length = latest > 0.0f ? latest : 1.0f;
    }
    return true;
}

}  // namespace

// Names match exactly, including case; `out` is untouched when nothing matches, so a key keeps its
// default easing.
bool ParseEase(std::string_view name, Ease& out) {
    for (const auto& e : kEases) {
        if (name == e.name) {
            out = e.ease;
            return true;
        }
    }
    return false;
}

// Maps progress to a blend factor. The input is clamped but the result is not: BackIn dips below 0
// and BackOut rises above 1. BackIn at 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::Step: return t >= 1.0f ? 1.0f : 0.0f;
        case Ease::In: return t * t * t;
        case Ease::Out: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        // Two cubic halves that meet at 0.5: 0.25 gives 0.0625 and 0.75 gives 0.9375.
        case Ease::InOut: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::Sine: return 0.5f - 0.5f * std::cos(t * 3.14159265f);
        case Ease::BackIn: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::BackOut: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
    }
    return t;
}

glm::vec3 AnimTrack::Sample(float t) const {
    int key = -1;
    return Sample(t, key);
}

// `key` receives the index of the key whose value is returned unchanged, or -1 for a blend. For
// rotation tracks that index also fits the quaternions prepared by FinishTrack. The track must
// have at least one key; times outside its range hold the first or last value.
glm::vec3 AnimTrack::Sample(float t, int& key) const {
    if (t <= keys.front().time) {
        key = 0;
        return keys.front().value;
    }
    if (t >= keys.back().time) {
        key = static_cast<int>(keys.size()) - 1;
        return keys.back().value;
    }
    // Few keys per track: a linear scan beats a search here.
    std::size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    // The end tests above leave a time strictly inside the track, so the scan stops at a valid
    // key, the first one not earlier than `t`. With keys at 0, 1 and 3, a time of 1.5 lies between
    // the second and third: the span is 2 and the progress 0.25.
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    float span = b.time - a.time;
    key = static_cast<int>(i);
    // Keeps a zero span out of the division below.
    if (span <= 0.0f) return b.value;
    // The size test covers a track whose caches were not filled; it is simply blended.
    if (i < flatInto.size() && flatInto[i]) return b.value;
    key = -1;
    // The easing belongs to the key being approached, so one written on the first key has no
    // effect.
    float u = ApplyEase(b.ease, (t - a.time) / span);
    return a.value + (b.value - a.value) * u;
}

namespace {

// Fills a parsed track's per-key caches.
void FinishTrack(AnimTrack& track, ChannelKind kind) {
    const std::size_t n = track.keys.size();
    // Entry i describes the stretch from key i - 1 to key i, so entry 0 stays false.
    track.flatInto.assign(n, false);
    for (std::size_t i = 1; i < n; ++i) {
        const glm::vec3& a = track.keys[i - 1].value;
        const glm::vec3& b = track.keys[i].value;
        // Exact comparison is intended: even a tiny difference has to be blended.
        bool flat = a == b;
        // a + (b - a) * u is a itself for any finite u, except that a -0
        // component comes out +0: such a stretch is blended as before.
        for (int c = 0; c < 3 && flat; ++c) flat = !(a[c] == 0.0f && std::signbit(a[c]));
        track.flatInto[i] = flat;
    }
    // Other kinds leave with both lists empty; for rotations the entries line up with the keys,
    // one for one.
    track.keyRotation.clear();
    track.keyRotationNormalized.clear();
    if (kind != ChannelKind::Rotation) return;
    for (const AnimKey& k : track.keys) {
        track.keyRotation.push_back(EulerToQuat(k.value));
        track.keyRotationNormalized.push_back(glm::normalize(track.keyRotation.back()));
    }
}

}  // namespace

int AnimController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Resets `out` first, so nothing carries over from an earlier use. After a failure it may be
// partly filled and should be dropped.
bool ParseAnimController(const Json& json, AnimController& out, std::string& error) {
    out = AnimController{};
    if (!json.is_object()) return error = "an animation controller must be a JSON object", false;
    if (json.contains("states")) {
        const Json& states = json["states"];
        if (!states.is_object()) return error = "states must be an object of state name to clip", false;
        for (const auto& [name, clip] : states.items()) {
            AnimState s;
            if (!ParseState(name, clip, out, s, error)) {
                error = "states." + name + "." + error;
                return false;
            }
            out.states.push_back(std::move(s));
        }
    }
    // An explicit default must name an existing state. Otherwise "idle" is chosen if present, then
    // the first state; with no states the name stays empty.
    if (json.contains("defaultState")) {
        if (!json["defaultState"].is_string()) return error = "defaultState must be text", false;
        out.defaultState = json["defaultState"].get<std::string>();
        if (out.FindState(out.defaultState) < 0) {
            return error = "defaultState names no state: " + out.defaultState, false;
        }
    } else if (out.FindState("idle") >= 0) {
        out.defaultState = "idle";
    } else if (!out.states.empty()) {
        out.defaultState = out.states.front().name;
    }
    // Has to wait until every state is parsed, because later states can still add channels. If the
    // first state uses two channels and the second adds a third, both need tables of three
    // entries, with -1 for a channel the state does not animate.
    for (AnimState& s : out.states) {
        s.trackOfChannel.assign(out.channels.size(), -1);
        for (std::size_t i = 0; i < s.tracks.size(); ++i) {
            s.trackOfChannel[s.tracks[i].channel] = static_cast<int>(i);
            FinishTrack(s.tracks[i], out.channels[static_cast<std::size_t>(s.tracks[i].channel)].kind);
        }
    }
    return true;
}

namespace {
// Map entries keep their address when others are added, so the pointers AnimControllerJson returns
// hold until the cache is cleared.
struct ControllerCache {
    std::map<std::string, Json> json;
    std::map<std::string, std::shared_ptr<const AnimController>> parsed;
    // Keyed by where a template keeps its animator's properties; the kept copy
    // guards against another template's properties at a reused address.
    struct Inline {
        Json props;
        std::string base;
        std::shared_ptr<const AnimController> controller;
    };
    std::map<const Json*, Inline> inlined;
};
ControllerCache& Cache() {
    static ControllerCache c;
    return c;
}
}  // namespace

// Returns the file's JSON, owned by the cache. Only successful reads are stored, so a missing file
// is tried again on the next call.
const Json* AnimControllerJson(const std::string& name, std::string& error) {
    auto& cache = Cache();
    auto it = cache.json.find(name);
    if (it != cache.json.end()) return &it->second;
    // The name becomes part of a file path; refusing separators and ".." keeps the lookup inside
    // the animations folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        error = "bad controller name \"" + name + "\"";
        return nullptr;
    }
    std::string path = Paths::Join(Paths::Join(Paths::Content(), "animations"), name + ".json");
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "cannot read " + path;
        return nullptr;
    }
    auto json = ParseJsonObject(text, &error);
    if (!json) {
        error = path + ": " + error;
        return nullptr;
    }
    return &cache.json.emplace(name, std::move(*json)).first->second;
}

// A controller that fails to parse is not stored, but its JSON already is, so a corrected file is
// only seen after ClearAnimControllerCache.
std::shared_ptr<const AnimController> LoadAnimController(const std::string& name, std::string& error) {
    auto& cache = Cache();
    auto it = cache.parsed.find(name);
    if (it != cache.parsed.end()) return it->second;
    const Json* json = AnimControllerJson(name, error);
    if (!json) return nullptr;
    auto c = std::make_shared<AnimController>();
    if (!ParseAnimController(*json, *c, error)) {
        error = "animations/" + name + ".json: " + error;
        return nullptr;
    }
    cache.parsed.emplace(name, c);
    return c;
}

// Builds a controller from a template's own properties, optionally laid over the file named by
// `base`.
std::shared_ptr<const AnimController> LoadInlineController(const Json& props, const std::string& base, std::string& error) {
    auto& cache = Cache();
    auto hit = cache.inlined.find(&props);
    // The address only finds the entry; base and full content must match too, so changed
    // properties lead to a rebuild.
    if (hit != cache.inlined.end() && hit->second.base == base && hit->second.props == props) return hit->second.controller;
    if (props.contains("states") && !props["states"].is_object()) {
        error = "states must be an object of state name to clip";
        return nullptr;
    }
    auto c = std::make_shared<AnimController>();
    if (base.empty()) {
        if (!ParseAnimController(props, *c, error)) return nullptr;
    } else {
        const Json* file = AnimControllerJson(base, error);
        if (!file) return nullptr;
        Json merged = Json::object();
        merged["states"] = file->contains("states") && (*file)["states"].is_object() ? (*file)["states"] : Json::object();
        if (file->contains("defaultState")) merged["defaultState"] = (*file)["defaultState"];
        if (props.contains("states")) {
            // Merging works by whole states: a file with idle and walk plus properties with walk
            // and run gives the file's idle, the properties' walk and run. Tracks inside walk are
            // not combined.
            for (const auto& [name, clip] : props["states"].items()) merged["states"][name] = clip;
        }
        if (props.contains("defaultState")) merged["defaultState"] = props["defaultState"];
        if (!ParseAnimController(merged, *c, error)) return nullptr;
    }
    // A bounded table: templates are few, but tests and tools build many in code.
    if (cache.inlined.size() >= 512) cache.inlined.clear();
    // Stores a copy of the properties for the later comparison and replaces an outdated entry at
    // the same address. Controllers handed out earlier survive this and the clearing above, as
    // their holders share ownership.
    cache.inlined[&props] = {props, base, c};
    return c;
}

// Pointers from AnimControllerJson become invalid here, while shared controllers live on with
// their holders. The next load by name reads its file again.
void ClearAnimControllerCache() {
    Cache().json.clear();
    Cache().parsed.clear();
    Cache().inlined.clear();
}

}  // namespace rt
