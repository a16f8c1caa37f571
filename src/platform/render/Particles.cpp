/*
 * Runs particle effects on the CPU: settings come from JSON, particles are born, moved and aged
 * here, and curves give a value over a life. Load fills the settings; Play resets the cycle clock;
 * OnUpdate hands the frame time to Simulate, which ages and removes particles before it emits new
 * ones through Emit and EmitOne. The playing_ flag governs automatic emission alone, so live
 * particles carry on after a Stop without clear. A copied emitter takes the settings and a random
 * state derived from the source's, but no live particles or play state.
 */
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/JsonRead.h"
#include "platform/render/Render.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace rt {

using namespace render_json;

// ---- curves -------------------------------------------------------------------------

float FloatCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Takes the first key at or after t, so keys must be in ascending time. Two keys at one
        // time make a step: with (0.5, 1) and (0.5, 3), t = 0.5 gives 1 and anything just after
        // starts from 3.
        if (t <= keys[i].first) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.first - a.first;
            float f = span > 0.0f ? (t - a.first) / span : 1.0f;
            return a.second + (b.second - a.second) * f;
        }
    }
    return keys.back().second;
}

Color ColorCurve::Evaluate(float t) const {
    // No keys gives a default Color; times outside the keys hold the nearest end's colour.
    if (keys.empty()) return {};
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.first - a.first;
            float f = span > 0.0f ? (t - a.first) / span : 1.0f;
            return {a.second.r + (b.second.r - a.second.r) * f, a.second.g + (b.second.g - a.second.g) * f,
                    a.second.b + (b.second.b - a.second.b) * f, a.second.a + (b.second.a - a.second.a) * f};
        }
    }
    return keys.back().second;
}

namespace {

bool ReadFloatCurve(const Json& v, FloatCurve& out) {
    float f = 0;
    if (ReadFloat(v, f)) {
        out.keys = {{0.0f, f}};
        return true;
    }
    if (!v.is_array() || v.empty()) return false;
    // Two bare numbers are a ramp from birth to death: [1, 0] becomes keys (0, 1) and (1, 0). A
    // list of two [time, value] pairs holds arrays, not numbers, and so falls through to the key
    // loop.
    if (v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        out.keys = {{0.0f, v[0].get<float>()}, {1.0f, v[1].get<float>()}};
        return true;
    }
    out.keys.clear();
    for (const Json& k : v) {
        float t = 0, x = 0;
        if (!k.is_array() || k.size() != 2 || !ReadFloat(k[0], t) || !ReadFloat(k[1], x)) return false;
        // Equal times pass, since they make a step; a time that goes back fails because Evaluate
        // relies on the order. On failure the curve keeps the keys read so far.
        if (!out.keys.empty() && t < out.keys.back().first) return false;
        out.keys.emplace_back(t, x);
    }
    return true;
}

bool ReadColorCurve(const Json& v, ColorCurve& out) {
    Color c;
    // Whatever ReadColor accepts becomes a constant curve; other values are tried as a list of
    // [time, colour] pairs.
    if (ReadColor(v, c)) {
        out.keys = {{0.0f, c}};
        return true;
    }
    if (!v.is_array() || v.empty()) return false;
    out.keys.clear();
    for (const Json& k : v) {
        float t = 0;
        if (!k.is_array() || k.size() != 2 || !ReadFloat(k[0], t) || !ReadColor(k[1], c)) return false;
        if (!out.keys.empty() && t < out.keys.back().first) return false;
        out.keys.emplace_back(t, c);
    }
    return true;
}

}  // namespace

// ---- emitter --------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : CloneableComponent<ParticleEmitter>(other),
      playOnAwake(other.playOnAwake),
      loop(other.loop),
      duration(other.duration),
      rate(other.rate),
      bursts(other.bursts),
      maxParticles(other.maxParticles),
      lifetime(other.lifetime),
      speed(other.speed),
      gravity(other.gravity),
      drag(other.drag),
      shape(other.shape),
      radius(other.radius),
      angle(other.angle),
      size_(other.size_),
      color_(other.color_),
      blend_(other.blend_),
      worldSpace_(other.worldSpace_),
      rng_(other.rng_ * 747796405u + 2891336453u) {}

bool ParticleEmitter::Load(const Json& props, std::string& error) {
    if (!CheckMembers(props,
                      {"playOnAwake", "loop", "duration", "rate", "bursts", "maxParticles", "lifetime", "speed", "size",
                       "color", "gravity", "drag", "shape", "radius", "angle", "blend", "space", "enabled", "seed"},
                      error))
        return false;
    // Settings are written as they are met, some before their range check, so a false return
    // leaves the emitter partly loaded. A key that no branch handles counts as good, so a new
    // setting needs a branch here as well as its name in the list above.
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        bool ok = true;
        // The comma makes the assignment yield true; otherwise a valid JSON false would be
        // reported as a bad value.
        if (k == "playOnAwake") ok = v.is_boolean() && (playOnAwake = v.get<bool>(), true);
        else if (k == "loop") ok = v.is_boolean() && (loop = v.get<bool>(), true);
        else if (k == "duration") ok = ReadFloat(v, duration) && duration > 0.0f;
        else if (k == "rate") ok = ReadFloat(v, rate) && rate >= 0.0f;
        else if (k == "maxParticles") ok = v.is_number_integer() && (maxParticles = v.get<int>()) >= 0 && maxParticles <= 100000;
        else if (k == "lifetime") ok = ReadRange(v, lifetime) && lifetime.x > 0.0f;
        else if (k == "speed") ok = ReadRange(v, speed);
        else if (k == "size") ok = ReadFloatCurve(v, size_);
        else if (k == "color") ok = ReadColorCurve(v, color_);
        else if (k == "gravity") ok = ReadFloat(v, gravity);
        else if (k == "drag") ok = ReadFloat(v, drag) && drag >= 0.0f;
        else if (k == "radius") ok = ReadFloat(v, radius) && radius >= 0.0f;
        else if (k == "angle") ok = ReadFloat(v, angle);
        else if (k == "seed") ok = v.is_number_unsigned() && (rng_ = v.get<std::uint32_t>() | 1u, true);
        else if (k == "enabled") {
            ok = v.is_boolean();
            if (ok) setEnabled(v.get<bool>());
        } else if (k == "shape") {
            ok = v.is_string();
            if (ok) {
                const std::string s = v.get<std::string>();
                if (s == "point") shape = Shape::Point;
                else if (s == "sphere") shape = Shape::Sphere;
                else if (s == "hemisphere") shape = Shape::Hemisphere;
                else if (s == "cone") shape = Shape::Cone;
                else ok = false;
            }
        } else if (k == "blend") {
            ok = v.is_string() && (v == "additive" || v == "alpha");
            if (ok) blend_ = v == "alpha" ? BlendMode::Alpha : BlendMode::Additive;
        } else if (k == "space") {
            ok = v.is_string() && (v == "world" || v == "local");
            if (ok) worldSpace_ = v == "world";
        } else if (k == "bursts") {
            ok = v.is_array();
            bursts.clear();
            // The first bad entry ends the loop. A burst without a time keeps the default 0 and
            // fires at the start of the cycle.
            for (std::size_t i = 0; ok && i < v.size(); ++i) {
                const Json& b = v[i];
                Burst burst;
                ok = b.is_object() && b.contains("count") && b["count"].is_number_integer() &&
                     (burst.count = b["count"].get<int>()) >= 0 &&
                     (!b.contains("time") || ReadFloat(b["time"], burst.time));
                if (ok) bursts.push_back(burst);
            }
            // Simulate walks the bursts with an index that moves forward, so they must be in time
            // order: with 0.5 before 0.1, the second would wait until 0.5. Code that changes
            // bursts directly must keep this order.
            std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
        }
        if (!ok) return error = "bad value for \"" + k + "\"", false;
    }
    return true;
}

namespace {
// The emitters of a tree, gathered by Play and Stop for their children (which
// they call without children, so one list serves). Keeps its room.
std::vector<ParticleEmitter*>& TreeScratch() {
    thread_local std::vector<ParticleEmitter*> all;
    all.clear();
    return all;
}
}  // namespace

// Restarts the clock without emitting at once or removing live particles; the first burst comes
// with the next Simulate. If the gathered list holds this emitter, the loop has already restarted
// it; if not, the code below does.
void ParticleEmitter::Play(bool withChildren) {
    if (withChildren && HasObject()) {
        std::vector<ParticleEmitter*>& all = TreeScratch();
        object().GetComponentsInChildren(all);
        for (ParticleEmitter* e : all) e->Play(false);
        if (std::find(all.begin(), all.end(), this) != all.end()) return;
    }
    playing_ = true;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    nextBurst_ = 0;
}

void ParticleEmitter::Stop(bool withChildren, bool clear) {
    if (withChildren && HasObject()) {
        std::vector<ParticleEmitter*>& all = TreeScratch();
        object().GetComponentsInChildren(all, true);
        for (ParticleEmitter* e : all) e->Stop(false, clear);
        if (std::find(all.begin(), all.end(), this) != all.end()) return;
    }
    playing_ = false;
    if (clear) particles_.clear();
}

// Leaves playing_ alone, so an emitter that is playing goes on making particles after the clear.
void ParticleEmitter::Clear(bool withChildren) {
    if (withChildren && HasObject()) {
        std::vector<ParticleEmitter*> all;
        object().GetComponentsInChildren(all, true);
        for (ParticleEmitter* e : all) e->particles_.clear();
    }
    particles_.clear();
}

namespace {
// A state of zero would stay zero and return 0 forever, which is why Load sets the lowest bit of a
// seed: seed 0 becomes 1.
float Rand01(std::uint32_t& s) {
    // xorshift32: fast, and the emitter's own, so effects never disturb the game's random source.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
    // Converting all 32 bits could round up to 1.
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}
}  // namespace

// Sizes the first reservation. With rate 10, lifetime 1, duration 1, looping, and one burst of 20:
// 10 + 1 for the rate, plus 20 times 2 cycles, gives 51.
int ParticleEmitter::ExpectedPeak() const {
    // Alive at once: a lifetime's worth of the rate, and every burst of the
    // cycles one lifetime spans.
    const float life = std::max(lifetime.x, lifetime.y);
    int bursted = 0;
    for (const Burst& b : bursts) bursted += std::max(b.count, 0);
    const float cycles = loop ? std::ceil(life / std::max(duration, 0.01f)) + 1.0f : 1.0f;
    const float peak = std::ceil(std::max(rate, 0.0f) * life) + 1.0f + static_cast<float>(bursted) * cycles;
    // The cap is applied while still in float, so a huge rate or lifetime cannot overflow the
    // conversion to int.
    return static_cast<int>(std::min(peak, static_cast<float>(std::max(maxParticles, 0))));
}

void ParticleEmitter::EmitOne() {
    // A particle refused here is dropped, not postponed, and draws no random numbers.
    if (!shown_ || static_cast<int>(particles_.size()) >= maxParticles) return;
    // Room for the emitter's usual crowd at its first particle: a played
    // effect then makes no allocation per particle or per growth step.
    if (particles_.capacity() == 0) particles_.reserve(static_cast<std::size_t>(ExpectedPeak()));
    Particle p;
    glm::vec3 dir{0, 0, 1};
    glm::vec3 offset{0.0f};
    // The order and number of draws decide what a given seed produces: a Point particle takes
    // five, the other shapes six. Adding or moving a draw changes every later particle.
    const float u = Rand01(rng_), v = Rand01(rng_);
    const float theta = 2.0f * glm::pi<float>() * u;
    switch (shape) {
        case Shape::Point:
        case Shape::Sphere:
        case Shape::Hemisphere: {
            // An even height in -1 to 1 with an even angle spreads directions evenly over the
            // sphere; v = 0.25 gives height 0.5 and ring radius about 0.87. The max keeps rounding
            // from giving sqrt a negative number.
            float z = 1.0f - 2.0f * v;
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {r * std::cos(theta), z, r * std::sin(theta)};
            if (shape == Shape::Hemisphere) dir.y = std::abs(dir.y);
            // The cube root fills the ball evenly, as volume grows with the cube of the radius: a
            // draw of 1/8 lands at half the radius.
            if (shape != Shape::Point) offset = dir * (radius * std::cbrt(Rand01(rng_)));
            break;
        }
        case Shape::Cone: {
            // The cone opens along +z, with angle measured from its axis. The square root keeps
            // directions from crowding the axis: at angle 25, v = 0.25 gives 12.5 degrees.
            float a = glm::radians(std::clamp(angle, 0.0f, 90.0f)) * std::sqrt(v);
            dir = {std::sin(a) * std::cos(theta), std::sin(a) * std::sin(theta), std::cos(a)};
            // Start points fill a disc evenly. They share theta with the direction, so particles
            // lean outward from where they start.
            float rr = radius * std::sqrt(Rand01(rng_));
            offset = {rr * std::cos(theta), rr * std::sin(theta), 0.0f};
            break;
        }
    }
    p.lifetime = lifetime.x + (lifetime.y - lifetime.x) * Rand01(rng_);
    const float s = speed.x + (speed.y - speed.x) * Rand01(rng_);
    p.sizeScale = 0.85f + 0.3f * Rand01(rng_);
    // World particles are placed once and do not follow the emitter afterwards. Local ones, or
    // those of an emitter without an object, stay in the emitter's own coordinates.
    if (worldSpace_ && HasObject()) {
        const Transform& t = transform();
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformDirection(dir) * s;
    } else {
        p.position = offset;
        p.velocity = dir * s;
    }
    particles_.push_back(p);
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEmitter::OnUpdate() {
    // While particles are hidden the cycle clock stands still too, so a one-shot emitter stays
    // playing until it is stopped.
    if (shown_) Simulate(Time::deltaTime());
}

void ParticleEmitter::Simulate(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    // Age and move what is alive first, so particles born this step start at their origin.
    const float damp = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        // Positive gravity pulls towards +y. Velocity changes before position, and damping covers
        // this step's gravity too; the factor stops at 0, so drag 5 with a 0.3 step halts a
        // particle instead of reversing it.
        p.velocity.y += gravity * dt;
        p.velocity *= damp;
        p.position += p.velocity * dt;
    }
    // Removing the dead before emitting frees their places under maxParticles for this step's
    // births.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    // The lower bound keeps a zero duration set by code from making steps of no length, which
    // would never end the loop below.
    const float cycle = std::max(duration, 0.01f);
    float remaining = dt;
    while (remaining > 0.0f && playing_) {
        // Cuts the time at the cycle's end: at 0.9 of a 1 second cycle, a 0.3 step runs as 0.1 and
        // then 0.2 of the next cycle.
        const float step = std::min(remaining, cycle - cycleTime_);
        const float end = cycleTime_ + step;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) Emit(bursts[nextBurst_++].count);
        // Carries the fraction between steps: at rate 10 and 0.016 seconds, each step adds 0.16,
        // and the seventh reaches 1.12, emits one and keeps 0.12.
        rateCarry_ += rate * step;
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ = end;
        remaining -= step;
        // The small tolerance ends the cycle even when rounding leaves the clock just short of it.
        // Bursts timed past the duration are never reached.
        if (cycleTime_ >= cycle - 1e-6f) {
            if (loop) {
                cycleTime_ = 0.0f;
                nextBurst_ = 0;
                // A burst at time 0 of the next cycle fires at its start.
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0.0f) Emit(bursts[nextBurst_++].count);
            } else {
                // Ends the emission and this loop; isPlaying stays true until the last particle
                // dies.
                playing_ = false;
            }
        }
    }
}

}  // namespace rt
