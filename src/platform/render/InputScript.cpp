#include "platform/render/InputScript.h"

#include "platform/render/Display.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace rt {

namespace {

bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

bool ToCount(const std::string& s, long long& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

bool ToFrame(const std::string& s, long long& out) { return ToCount(s, out) && out >= 1; }

// Frames further than this (about three years at 60 frames a second) are a typo.
constexpr long long kMaxFrame = 1LL << 32;

bool ToId(const std::string& s, int& out) {
    double d = 0;
    if (!ToNumber(s, d) || d < 0 || d > 31 || d != std::floor(d)) return false;
    out = static_cast<int>(d);
    return true;
}

}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::vector<ScriptedEvent> out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    long long previous = 0;  // the frame of the previous line, for +N
    std::optional<std::uint64_t> seed;
    std::vector<std::pair<long long, float>> frameTimes;
    std::vector<long long> netFrames;
    auto fail = [&](const std::string& why) {
        error = Cat(name, " line ", lineNo, ": ", why);
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t hash = line.find('#');
        std::string body = line.substr(0, hash);
        std::istringstream ls(body);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        if (w[0] == "seed") {
            std::uint64_t n = 0;
            const std::string& v = w.size() == 2 ? w[1] : w[0];
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (w.size() != 2 || r.ec != std::errc() || r.ptr != v.data() + v.size()) return fail("seed needs one whole number");
            seed = n;
            continue;
        }
        ScriptedEvent e;
        e.line = lineNo;
        if (w[0][0] == '+') {
            long long n = 0;
            if (!ToCount(w[0].substr(1), n) || n > kMaxFrame) return fail("\"" + w[0] + "\" is not +N (N frames after the previous line)");
            e.frame = previous + n;
            if (e.frame < 1) return fail("\"" + w[0] + "\" on the first line gives frame 0; frames count from 1");
        } else if (!ToFrame(w[0], e.frame) || e.frame > kMaxFrame) {
            return fail("\"" + w[0] + "\" is not a frame number (1 or more) or +N");
        }
        if (e.frame < previous)
            return fail(Cat("frame ", e.frame, " comes before the previous line's frame ", previous,
                            "; lines go in frame order"));
        previous = e.frame;
        if (w.size() < 2) return fail("an event is missing after the frame number");
        const std::string& verb = w[1];
        if (verb == "down" || verb == "move" || verb == "up") {
            double x = 0, y = 0;
            if (w.size() < 4 || w.size() > 5) return fail(verb + " needs <x> <y> [id]");
            if (!ToNumber(w[2], x) || !ToNumber(w[3], y)) return fail("bad position for " + verb);
            int id = 0;
            if (w.size() == 5 && !ToId(w[4], id)) return fail("bad touch id \"" + w[4] + "\" (0 to 31)");
            e.kind = ScriptedEvent::Kind::Touch;
            e.touch.phase = verb == "down" ? TouchPhase::Down : verb == "move" ? TouchPhase::Move : TouchPhase::Up;
            e.touch.id = id;
            e.touch.position = {static_cast<float>(x), static_cast<float>(y)};
            out.push_back(e);
        } else if (verb == "drag") {
            double v[4];
            long long frames = 0;
            if (w.size() < 7 || w.size() > 8) return fail("drag needs <x0> <y0> <x1> <y1> <frames> [id]");
            for (int i = 0; i < 4; ++i)
                if (!ToNumber(w[static_cast<std::size_t>(2 + i)], v[i])) return fail("bad position for drag");
            if (!ToFrame(w[6], frames)) return fail("drag needs a frame count of 1 or more");
            if (frames > 100000) return fail("drag is too long");
            int id = 0;
            if (w.size() == 8 && !ToId(w[7], id)) return fail("bad touch id \"" + w[7] + "\" (0 to 31)");
            e.kind = ScriptedEvent::Kind::Touch;
            e.touch.id = id;
            for (long long f = 0; f <= frames; ++f) {
                const float t = static_cast<float>(f) / static_cast<float>(frames);
                ScriptedEvent s = e;
                s.frame = e.frame + f;
                s.touch.phase = f == 0 ? TouchPhase::Down : TouchPhase::Move;
                s.touch.position = {static_cast<float>(v[0] + (v[2] - v[0]) * t), static_cast<float>(v[1] + (v[3] - v[1]) * t)};
                out.push_back(s);
            }
            ScriptedEvent up = e;
            up.frame = e.frame + frames;
            up.touch.phase = TouchPhase::Up;
            up.touch.position = {static_cast<float>(v[2]), static_cast<float>(v[3])};
            out.push_back(up);
        } else if (verb == "key") {
            if (w.size() < 3 || w.size() > 4) return fail("key needs <Name> [down|up]");
            if (!Input::IsKeyName(w[2]))
                return fail("unknown key \"" + w[2] + "\" (A-Z, 0-9, F1-F12, Escape, Space, Return, Backspace, Tab, "
                            "Delete, Insert, Home, End, PageUp, PageDown, Left, Right, Up, Down)");
            e.kind = ScriptedEvent::Kind::Key;
            e.key.key = w[2];
            if (w.size() == 4) {
                if (w[3] != "down" && w[3] != "up") return fail("key state must be down or up, not \"" + w[3] + "\"");
                e.key.down = w[3] == "down";
                out.push_back(e);
            } else {
                e.key.down = true;
                out.push_back(e);
                e.frame += 1;
                e.key.down = false;
                out.push_back(e);
            }
        } else if (verb == "text") {
            const std::size_t at = body.find("text");
            std::string t = body.substr(at + 4);
            const std::size_t s = t.find_first_not_of(" \t");
            const std::size_t end = t.find_last_not_of(" \t");
            if (s == std::string::npos) return fail("text needs the text to type");
            e.kind = ScriptedEvent::Kind::Text;
            e.text = t.substr(s, end - s + 1);
            out.push_back(e);
        } else if (verb == "quit") {
            if (w.size() != 2) return fail("quit takes nothing after it");
            e.kind = ScriptedEvent::Kind::Quit;
            out.push_back(e);
        } else if (verb == "shot") {
            if (w.size() != 3) return fail("shot needs one file name");
            e.kind = ScriptedEvent::Kind::Shot;
            e.text = w[2];
            out.push_back(e);
        } else if (verb == "dt") {
            double t = 0;
            if (w.size() != 3 || !ToNumber(w[2], t) || !(t >= 0) || t > 1.0) return fail("dt needs seconds from 0 to 1");
            frameTimes.emplace_back(e.frame, static_cast<float>(t));
        } else if (verb == "net") {
            if (w.size() != 2) return fail("net takes nothing after it");
            netFrames.push_back(e.frame);
        } else if (verb == "tap") {
            const std::size_t slash = w.size() == 3 ? w[2].find('/') : std::string::npos;
            if (slash == std::string::npos || slash == 0 || w[2].back() == '/' || w[2].find("//") != std::string::npos)
                return fail("tap needs <View>/<child>[/<child>...]");
            e.kind = ScriptedEvent::Kind::Tap;
            e.text = w[2];
            out.push_back(e);
            e.kind = ScriptedEvent::Kind::TapUp;
            e.frame += 1;
            out.push_back(e);
        } else if (verb == "wait") {
            if (w.size() < 3 || w.size() > 4) return fail("wait needs <View> [seconds]");
            e.kind = ScriptedEvent::Kind::Wait;
            e.text = w[2];
            e.timeout = kDefaultWaitSeconds;
            if (w.size() == 4 && (!ToNumber(w[3], e.timeout) || e.timeout <= 0))
                return fail("bad wait time \"" + w[3] + "\" (seconds, more than 0)");
            out.push_back(e);
        } else {
            return fail("unknown event \"" + verb + "\" (down, move, up, drag, key, text, quit, shot, tap, wait, dt, net)");
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    std::stable_sort(frameTimes.begin(), frameTimes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    events_ = std::move(out);
    seed_ = seed;
    frameTimes_ = std::move(frameTimes);
    std::sort(netFrames.begin(), netFrames.end());
    netFrames_ = std::move(netFrames);
    next_ = 0;
    name_ = name;
    offset_ = 0;
    waitStarted_ = -1.0;
    failure_.clear();
    return true;
}

float InputScript::FrameTime(long long frame, float fallback) const {
    auto it = std::upper_bound(frameTimes_.begin(), frameTimes_.end(), frame,
                               [](long long f, const std::pair<long long, float>& e) { return f < e.first; });
    return it == frameTimes_.begin() ? fallback : std::prev(it)->second;
}

bool InputScript::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "cannot read input script " + path;
        return false;
    }
    return Parse(text, path, error);
}

InputScript::~InputScript() {
    if (engine_ && Engine::Current() == engine_) engine_->RemoveSystem(system_);
}

void InputScript::Attach(Engine& engine) {
    if (engine_) return;
    engine_ = &engine;
    system_ = engine.AddSystem(Phase::Input, [this] { Push(Time::frameCount()); });
}

void InputScript::Push(long long frame) {
    // Events of frames already gone by (a frame skipped by the caller) still arrive, late rather than never.
    while (failure_.empty() && next_ < events_.size() && events_[next_].frame + offset_ <= frame) {
        const ScriptedEvent& e = events_[next_];
        const bool wasHolding = waitStarted_ >= 0;
        const bool done = Run(e);
        // While a wait holds, and in the frame it is met, the script's clock stands at the wait's frame.
        if ((!done || wasHolding) && failure_.empty()) offset_ = frame - e.frame;
        if (!done) return;
        ++next_;
    }
}

bool InputScript::Run(const ScriptedEvent& e) {
    switch (e.kind) {
        case ScriptedEvent::Kind::Touch: Input::PushTouch(e.touch); break;
        case ScriptedEvent::Kind::Key: Input::PushKey(e.key); break;
        case ScriptedEvent::Kind::Text: Input::PushText(e.text); break;
        case ScriptedEvent::Kind::Quit: Input::RequestQuit(); break;
        case ScriptedEvent::Kind::Shot: Display::RequestScreenshot(e.text); break;
        case ScriptedEvent::Kind::Tap: {
            const std::size_t slash = e.text.find('/');
            const std::string view = e.text.substr(0, slash);
            std::string why = "the game offers no views to tap";
            if (!targets_.locate || !targets_.locate(view, e.text.substr(slash + 1), tapAt_, why)) {
                Fail(e, "tap " + e.text + ": " + why);
                return false;
            }
            Input::PushTouch({TouchPhase::Down, 0, tapAt_});
            break;
        }
        case ScriptedEvent::Kind::TapUp: Input::PushTouch({TouchPhase::Up, 0, tapAt_}); break;
        case ScriptedEvent::Kind::Wait: {
            if (!targets_.isOpen) {
                Fail(e, "wait " + e.text + ": the game offers no views to wait for");
                return false;
            }
            if (targets_.isOpen(e.text)) {
                waitStarted_ = -1.0;
                break;
            }
            if (waitStarted_ < 0) waitStarted_ = Time::time();
            if (Time::time() - waitStarted_ >= e.timeout) {
                std::ostringstream s;
                s << "wait " << e.text << ": the view did not open within " << e.timeout << " s";
                Fail(e, s.str());
            }
            return false;
        }
    }
    return true;
}

void InputScript::Fail(const ScriptedEvent& e, const std::string& why) {
    failure_ = Cat(name_, " line ", e.line, ": ", why);
    LogError(failure_);
    if (engine_) engine_->RequestQuit(2);
}

}  // namespace rt
