/*
 * Reads an input script and plays it into the running game at the frames its lines name. Parse
 * expands the lines (drags, taps, steers, repeat blocks) into one flat list of events sorted by
 * frame, and Push walks that list with next_ in the input phase, handing each due event to Run.
 * The shared offset_ shifts the script's frames to the game's: it grows while a wait holds and is
 * set anew when a repeat block ends early. The first failure is kept in failure_, which stops the
 * playback. A script is parsed before the frames it is meant for are pushed.
 */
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

// The whole word must be a number: "1.5x" is refused because strtod stops before its end, and
// "inf", "nan" or an overflowing value because the result is not finite. `out` may be written even
// when this returns false.
bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

bool ToCount(const std::string& s, long long& out) {
    // The first character must be a digit, since strtoll by itself would also take a sign or
    // leading spaces.
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// Frames count from 1. Parse also uses this for other numbers that must be at least 1: window
// sides, repeat counts and the lengths of drag and steer.
bool ToFrame(const std::string& s, long long& out) { return ToCount(s, out) && out >= 1; }

// "<View>/<child>[/<child>...]": no empty names.
bool IsWidgetPath(const std::string& s) {
    // "Panel/ok" passes; "Panel", "/ok", "Panel/" and "Panel//ok" do not. The test for a slash
    // comes first, so back() is not reached with an empty string.
    const std::size_t slash = s.find('/');
    return slash != std::string::npos && slash != 0 && s.back() != '/' && s.find("//") == std::string::npos;
}

// Frames further than this (about three years at 60 frames a second) are a typo.
constexpr long long kMaxFrame = 1LL << 32;

// Goes through a double, so "2.0" counts as 2 while "2.5", "-1" and "32" are refused.
bool ToId(const std::string& s, int& out) {
    double d = 0;
    if (!ToNumber(s, d) || d < 0 || d > 31 || d != std::floor(d)) return false;
    out = static_cast<int>(d);
    return true;
}

}  // namespace

// Everything is collected in locals and moved into the members only after the last line has
// passed, so a script with an error leaves the one loaded before untouched.
bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::vector<ScriptedEvent> out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    long long previous = 0;  // the frame of the previous line, for +N
    std::optional<std::uint64_t> seed;
    std::optional<float> statedFrameTime;
    std::optional<std::pair<int, int>> window;
    std::vector<std::pair<long long, float>> frameTimes;
    std::vector<long long> netFrames;
    // The open repeat block: its first event, frame, count and until view.
    // (kNoBlock when none is open: an optional here trips the optimiser's
    // maybe-uninitialized warning.)
    constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
    std::size_t blockFirst = kNoBlock;
    long long blockFrame = 0, blockCount = 0;
    std::string blockUntil;
    int blockLine = 0;
    int blocks = 0;  // repeat blocks read so far (numbers them from 1)
    // Returns false so that a caller can write `return fail(...)`. It reads lineNo by reference
    // and therefore names the line being read at that moment.
    auto fail = [&](const std::string& why) {
        error = Cat(name, " line ", lineNo, ": ", why);
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A file with Windows line ends leaves a carriage return here, which would become part of
        // the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t hash = line.find('#');
        // Without a '#' the find gives npos, and substr then keeps the whole line.
        std::string body = line.substr(0, hash);
        std::istringstream ls(body);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        if (w[0] == "seed") {
            std::uint64_t n = 0;
            // With a wrong word count v falls back to w[0], so w[1] is not touched when it is
            // absent; the size test below refuses the line anyway. from_chars takes no minus sign
            // here and reports a value too large for 64 bits.
            const std::string& v = w.size() == 2 ? w[1] : w[0];
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (w.size() != 2 || r.ec != std::errc() || r.ptr != v.data() + v.size()) return fail("seed needs one whole number");
            seed = n;
            continue;
        }
        if (w[0] == "frame-time") {
            double t = 0;
            if (w.size() != 2 || !ToNumber(w[1], t) || !(t > 0) || t > 1.0)
                return fail("frame-time needs the seconds per frame the script counts in, more than 0 and at most 1");
            statedFrameTime = static_cast<float>(t);
            continue;
        }
        if (w[0] == "window") {
            // "640x480" splits at index 3 into 640 and 480. A wrong word count gives npos too, so
            // one test covers both mistakes.
            const std::size_t x = w.size() == 2 ? w[1].find('x') : std::string::npos;
            long long width = 0, height = 0;
            if (x == std::string::npos || !ToFrame(w[1].substr(0, x), width) || !ToFrame(w[1].substr(x + 1), height) ||
                width > 8192 || height > 8192)
                return fail("window needs the window size the script's positions are for, WIDTHxHEIGHT");
            window = std::make_pair(static_cast<int>(width), static_cast<int>(height));
            continue;
        }
        ScriptedEvent e;
        e.line = lineNo;
        if (w[0][0] == '+') {
            long long n = 0;
            if (!ToCount(w[0].substr(1), n) || n > kMaxFrame) return fail("\"" + w[0] + "\" is not +N (N frames after the previous line)");
            // After a line at frame 10, "+5" means frame 15. After a repeat block it counts from
            // the end of the block's last copy.
            e.frame = previous + n;
            if (e.frame < 1) return fail("\"" + w[0] + "\" on the first line gives frame 0; frames count from 1");
        } else if (!ToFrame(w[0], e.frame) || e.frame > kMaxFrame) {
            return fail("\"" + w[0] + "\" is not a frame number (1 or more) or +N");
        }
        if (e.frame < previous)
            return fail(Cat("frame ", e.frame, " comes before the previous line's frame ", previous,
                            "; lines go in frame order"));
        // This is the line's own frame, not the last one its events reach: after a drag from frame
        // 10 to 30 the next line may still be at frame 12, so gestures can overlap.
        previous = e.frame;
        if (w.size() < 2) return fail("an event is missing after the frame number");
        const std::string& verb = w[1];
        if (verb == "repeat") {
            if (blockFirst != kNoBlock) return fail("repeat blocks do not nest");
            const bool until = w.size() == 5 && w[3] == "until";
            if ((w.size() != 3 && !until) || !ToFrame(w[2], blockCount) || blockCount > 100000)
                return fail("repeat needs <count> (1 to 100000) [until <View>]");
            // The block's start is kept as an index, which stays valid when the vector grows.
            blockFirst = out.size();
            blockFrame = e.frame;
            blockUntil = until ? w[4] : std::string();
            blockLine = lineNo;
            ++blocks;
            continue;
        }
        if (verb == "end") {
            if (blockFirst == kNoBlock) return fail("end without a repeat");
            if (w.size() != 2) return fail("end takes nothing after it");
            // A repeat at frame 10 with its end at frame 14 has length 4, so a count of 3 plays
            // copies from frames 10, 14 and 18.
            const long long length = e.frame - blockFrame;
            if (length < 1) return fail("a repeat block must last at least one frame");
            // The count is at most 100000 and the length at most 2^32, so the product fits a long
            // long before it is compared.
            if (blockCount * length > kMaxFrame) return fail("the repeat block is too long");
            const std::size_t first = blockFirst, count = out.size() - first;
            // Marks the first pass before it is copied, so the copies inherit the view and the
            // block number. The number tells this block's events from those of another block that
            // waits for the same view.
            for (std::size_t i = first; i < first + count; ++i) {
                out[i].until = blockUntil;
                out[i].block = blocks;
                out[i].blockEnd = e.frame;
            }
            for (long long k = 1; k < blockCount; ++k)
                for (std::size_t i = first; i < first + count; ++i) {
                    // A copy of its own, because push_back may move the vector's storage while
                    // out[i] is being read.
                    ScriptedEvent copy = out[i];
                    copy.frame += k * length;
                    // Each copy carries its own end: 14, 18 and 22 for the block of length 4 from
                    // frame 10. EndBlock tells the copies apart by it.
                    copy.blockEnd += k * length;
                    out.push_back(std::move(copy));
                }
            // The lines that follow come after all copies: 10 + 3 * 4 = 22 in that example, so
            // "+1" gives frame 23.
            previous = blockFrame + blockCount * length;
            blockFirst = kNoBlock;
            continue;
        }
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
            // A drag over N frames gives N + 1 positions. From x 0 to 100 in 4 frames, starting at
            // frame 10, the finger goes down at 0 and moves to 25, 50, 75 and 100 at frames 11 to
            // 14. The count is at least 1, so the division is sound.
            for (long long f = 0; f <= frames; ++f) {
                const float t = static_cast<float>(f) / static_cast<float>(frames);
                ScriptedEvent s = e;
                s.frame = e.frame + f;
                s.touch.phase = f == 0 ? TouchPhase::Down : TouchPhase::Move;
                s.touch.position = {static_cast<float>(v[0] + (v[2] - v[0]) * t), static_cast<float>(v[1] + (v[3] - v[1]) * t)};
                out.push_back(s);
            }
            // The finger lifts in the same frame as the last move. It is pushed after that move,
            // and the stable sort below keeps the two in this order.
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
                // Without a state the key is pressed in this frame and released in the next, so
                // the game sees it held for a frame.
                e.key.down = true;
                out.push_back(e);
                e.frame += 1;
                e.key.down = false;
                out.push_back(e);
            }
        } else if (verb == "text") {
            // The text is cut from the line itself and not joined from the words, which would lose
            // runs of spaces inside it; only blanks at both ends go. The first "text" in the line
            // is the verb, since only a frame number stands before it.
            const std::size_t at = body.find("text");
            std::string t = body.substr(at + 4);
            const std::size_t s = t.find_first_not_of(" \t");
            const std::size_t end = t.find_last_not_of(" \t");
            if (s == std::string::npos) return fail("text needs the text to type");
            e.kind = ScriptedEvent::Kind::Text;
            e.text = t.substr(s, end - s + 1);
            out.push_back(e);
        } else if (verb == "finger") {
            double x = 0, y = 0;
            int finger = 0;
            if (w.size() != 6 || (w[2] != "down" && w[2] != "move" && w[2] != "up"))
                return fail("finger needs down|move|up <x> <y> <finger>");
            if (!ToNumber(w[3], x) || !ToNumber(w[4], y)) return fail("bad position for finger");
            if (!ToId(w[5], finger)) return fail("bad finger number \"" + w[5] + "\" (0 to 31)");
            e.kind = ScriptedEvent::Kind::Finger;
            e.touch.phase = w[2] == "down" ? TouchPhase::Down : w[2] == "move" ? TouchPhase::Move : TouchPhase::Up;
            e.touch.id = finger;
            e.touch.position = {static_cast<float>(x), static_cast<float>(y)};
            out.push_back(e);
        } else if (verb == "background" || verb == "foreground" || verb == "lose-context") {
            if (w.size() != 2) return fail(verb + " takes nothing after it");
            e.kind = ScriptedEvent::Kind::App;
            const bool back = verb == "background";
            if (verb == "lose-context") {
                e.app = AppEvent::ContextLost;
                out.push_back(e);
            } else {
                // Each change is two events in the same frame, the Will one first and then the Did
                // one.
                e.app = back ? AppEvent::WillEnterBackground : AppEvent::WillEnterForeground;
                out.push_back(e);
                e.app = back ? AppEvent::DidEnterBackground : AppEvent::DidEnterForeground;
                out.push_back(e);
            }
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
            // Kept apart from the events, because FrameTime looks it up by frame and Push has
            // nothing to play for it. Unlike frame-time, a dt of 0 is allowed.
            frameTimes.emplace_back(e.frame, static_cast<float>(t));
        } else if (verb == "net") {
            if (w.size() != 2) return fail("net takes nothing after it");
            // Several net lines may name the same frame; each stays an entry of its own.
            netFrames.push_back(e.frame);
        } else if (verb == "tap") {
            const bool ifShown = w.size() == 4 && w[3] == "if-shown";
            if ((w.size() != 3 && !ifShown) || !IsWidgetPath(w[2])) return fail("tap needs <View>/<child>[/<child>...] [if-shown]");
            e.kind = ScriptedEvent::Kind::Tap;
            e.text = w[2];
            e.ifShown = ifShown;
            out.push_back(e);
            // The release comes one frame after the press and keeps the path and the line number,
            // though Run lifts the finger where it went down and does not look the widget up
            // again.
            e.kind = ScriptedEvent::Kind::TapUp;
            e.frame += 1;
            out.push_back(e);
        } else if (verb == "steer") {
            long long frames = 0;
            // The second path leaves out the view, as RunSteer puts the first path's view before
            // it. It may be a single name, so IsWidgetPath, which demands a slash, cannot check
            // it.
            if (w.size() < 5 || w.size() > 6 || !IsWidgetPath(w[2]) || w[3].empty() || w[3].front() == '/' ||
                w[3].back() == '/' || w[3].find("//") != std::string::npos)
                return fail("steer needs <View>/<from>[/<child>...] <to>[/<child>...] <frames> [id]");
            if (!ToFrame(w[4], frames)) return fail("steer needs a frame count of 1 or more");
            if (frames > 100000) return fail("steer is too long");
            int id = 0;
            if (w.size() == 6 && !ToId(w[5], id)) return fail("bad touch id \"" + w[5] + "\" (0 to 31)");
            e.text = w[2];
            e.toward = w[3];
            e.touch.id = id;
            for (long long f = 0; f <= frames; ++f) {
                ScriptedEvent s = e;
                s.frame = e.frame + f;
                // The last frame both moves and lifts, so 3 frames from frame 10 give Steer at 10,
                // SteerMove at 11 and 12 and SteerUp at 13. With at least 1 frame the first and
                // the last never fall together.
                s.kind = f == 0 ? ScriptedEvent::Kind::Steer
                                : f == frames ? ScriptedEvent::Kind::SteerUp : ScriptedEvent::Kind::SteerMove;
                out.push_back(s);
            }
        } else if (verb == "wait") {
            if (w.size() < 3 || w.size() > 4) return fail("wait needs <View> [seconds]");
            e.kind = ScriptedEvent::Kind::Wait;
            e.text = w[2];
            e.timeout = kDefaultWaitSeconds;
            if (w.size() == 4 && (!ToNumber(w[3], e.timeout) || e.timeout <= 0))
                return fail("bad wait time \"" + w[3] + "\" (seconds, more than 0)");
            out.push_back(e);
        } else {
            return fail("unknown event \"" + verb + "\" (down, move, up, drag, key, text, quit, shot, tap, steer, wait, dt, net)");
        }
    }
    if (blockFirst != kNoBlock) {
        // The reading has reached the end of the text, so the message is pointed back to the line
        // of the open repeat.
        lineNo = blockLine;
        return fail("repeat without an end");
    }
    // Drags, steers and block copies reach past the lines after them, so the list is not yet in
    // frame order. The sort must be stable: events of one frame have to keep the script's order, a
    // press before its release.
    std::stable_sort(out.begin(), out.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    std::stable_sort(frameTimes.begin(), frameTimes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    events_ = std::move(out);
    seed_ = seed;
    statedFrameTime_ = statedFrameTime;
    window_ = window;
    frameTimes_ = std::move(frameTimes);
    std::sort(netFrames.begin(), netFrames.end());
    netFrames_ = std::move(netFrames);
    // Playback starts over with the new script: no finger held, no shift of frames, no wait
    // running (waitStarted_ below 0) and no failure.
    next_ = 0;
    tapDown_ = steering_ = false;
    name_ = name;
    offset_ = 0;
    waitStarted_ = -1.0;
    failure_.clear();
    return true;
}

float InputScript::FrameTime(long long frame, float fallback) const {
    // Finds the first entry after `frame`; the one before it is in force. With entries at frames 1
    // and 50, frame 49 takes the first and frame 50 the second. If two name the same frame, the
    // later line wins.
    auto it = std::upper_bound(frameTimes_.begin(), frameTimes_.end(), frame,
                               [](long long f, const std::pair<long long, float>& e) { return f < e.first; });
    if (it != frameTimes_.begin()) return std::prev(it)->second;
    return statedFrameTime_ ? *statedFrameTime_ : fallback;
}

// An empty result means the run fits the script. A size or frame time the script does not state is
// not checked.
std::string InputScript::CheckRun(int windowWidth, int windowHeight, std::optional<float> frameTime) const {
    if (window_ && (window_->first != windowWidth || window_->second != windowHeight))
        return Cat(name_, ": the script is for a ", window_->first, "x", window_->second, " window (its touches are pixels "
                   "of that size) and this run's is ", windowWidth, "x", windowHeight, "; run it with --window ",
                   window_->first, "x", window_->second);
    // Frame times are compared at the precision scripts write them (0.033333 for 1/30).
    if (statedFrameTime_ && frameTime && std::fabs(*statedFrameTime_ - *frameTime) > 1e-5f)
        return Cat(name_, ": the script counts its frames at frame-time ", *statedFrameTime_, " s and --frame-time asks for ",
                   *frameTime, " s; drop --frame-time or give the script's");
    return {};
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
    // The system captures this, so it must not outlive the script; an engine that is no longer the
    // current one is left alone.
    if (engine_ && Engine::Current() == engine_) engine_->RemoveSystem(system_);
}

void InputScript::Attach(Engine& engine) {
    // A second call does nothing, or every frame would be pushed twice.
    if (engine_) return;
    engine_ = &engine;
    system_ = engine.AddSystem(Phase::Input, [this] { Push(Time::frameCount()); });
}

void InputScript::Push(long long frame) {
    // Events of frames already gone by (a frame skipped by the caller) still arrive, late rather than never.
    while (failure_.empty() && next_ < events_.size() && events_[next_].frame + offset_ <= frame) {
        const ScriptedEvent& e = events_[next_];
        // Afterwards the event at next_ is a skipped one and offset_ has changed, so the loop has
        // to test again whether it is due.
        if (EndBlock(e, frame)) continue;
        // Must be read before Run, which resets waitStarted_ when the wait is met. A wait at frame
        // 20 met at frame 50 leaves offset_ at 30, so an event of frame 25 plays at 55. A wait met
        // at its first look leaves the shift as it was.
        const bool wasHolding = waitStarted_ >= 0;
        const bool done = Run(e);
        // While a wait holds, and in the frame it is met, the script's clock stands at the wait's frame.
        if ((!done || wasHolding) && failure_.empty()) offset_ = frame - e.frame;
        // next_ stays on this event, so an unmet wait is tried again next frame and holds back
        // everything behind it.
        if (!done) return;
        ++next_;
    }
}

// True means the event is dealt with, also when it was skipped. False means either that a wait
// still holds or that the script has failed; failure_ tells the two apart.
bool InputScript::Run(const ScriptedEvent& e) {
    switch (e.kind) {
        case ScriptedEvent::Kind::Touch: Input::PushTouch(e.touch); break;
        case ScriptedEvent::Kind::Finger: Input::PushFinger(e.touch.phase, e.touch.id, e.touch.position); break;
        case ScriptedEvent::Kind::App: Lifecycle::Post(e.app); break;
        case ScriptedEvent::Kind::Key: Input::PushKey(e.key); break;
        case ScriptedEvent::Kind::Text: Input::PushText(e.text); break;
        case ScriptedEvent::Kind::Quit: Input::RequestQuit(); break;
        case ScriptedEvent::Kind::Shot: Display::RequestScreenshot(e.text); break;
        case ScriptedEvent::Kind::Tap: {
            // Cleared first, so that the TapUp of a tap whose widget is not shown sends no release
            // without a press.
            tapDown_ = false;
            if (e.ifShown) {
                const TargetState found = Find(e, e.text, glm::vec2(0.0f), tapAt_);
                if (found == TargetState::Missing) return false;
                if (found == TargetState::NotShown) break;
            } else {
                const std::size_t slash = e.text.find('/');
                const std::string view = e.text.substr(0, slash);
                // This reason stands when no locate function was given.
                std::string why = "the game offers no views to tap";
                if (!targets_.locate || !targets_.locate(view, e.text.substr(slash + 1), tapAt_, why)) {
                    Fail(e, "tap " + e.text + ": " + why);
                    return false;
                }
            }
            Input::PushTouch({TouchPhase::Down, 0, tapAt_});
            tapDown_ = true;
            break;
        }
        case ScriptedEvent::Kind::TapUp:
            if (tapDown_) Input::PushTouch({TouchPhase::Up, 0, tapAt_});
            tapDown_ = false;
            break;
        // Events dropped by EndBlock stay in the list and are passed over here, so the index next_
        // remains valid.
        case ScriptedEvent::Kind::Skipped: break;
        case ScriptedEvent::Kind::Steer:
        case ScriptedEvent::Kind::SteerMove:
        case ScriptedEvent::Kind::SteerUp: return RunSteer(e);
        case ScriptedEvent::Kind::Wait: {
            if (!targets_.isOpen) {
                Fail(e, "wait " + e.text + ": the game offers no views to wait for");
                return false;
            }
            // Asked before the time limit, so a view that opens just as the time runs out still
            // counts.
            if (targets_.isOpen(e.text)) {
                waitStarted_ = -1.0;
                break;
            }
            // The limit runs in the game's time from the first look at the view, not from the
            // frame written in the script.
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

// Splits the path at its first slash: "Panel/list/ok" asks for "list/ok" in "Panel". A missing
// widget fails the whole script, while one not shown is only logged and left to the caller to
// skip.
TargetState InputScript::Find(const ScriptedEvent& e, const std::string& path, glm::vec2 near, glm::vec2& at) {
    const std::size_t slash = path.find('/');
    std::string why = "the game offers no views to find widgets in";
    const TargetState found = targets_.find ? targets_.find(path.substr(0, slash), path.substr(slash + 1), near, at, why)
                                            : TargetState::Missing;
    if (found == TargetState::Missing) Fail(e, path + ": " + why);
    else if (found == TargetState::NotShown) LogDebug(Cat(name_, " line ", e.line, ": ", path, " not on screen (", why, "), skipped"));
    return found;
}

bool InputScript::EndBlock(const ScriptedEvent& e, long long frame) {
    if (e.until.empty() || !targets_.isOpen || !targets_.isOpen(e.until)) return false;
    // Drop what is left of this block's copies (the next lines' events among
    // them stay, and so does a later block waiting for the same view) and
    // lift the fingers the copies played so far hold down.
    const std::string until = e.until;
    // The view's name is copied above because e is itself one of the events rewritten below, which
    // clears e.until before the log line needs it.
    const int block = e.block;
    long long lastEnd = e.blockEnd;
    for (std::size_t i = next_; i < events_.size(); ++i) {
        ScriptedEvent& b = events_[i];
        if (b.block != block) continue;
        // Only releases of the present copy or earlier ones are sent, since later copies have not
        // pressed yet. With copies ending at 14, 18 and 22 and the view opening during the second,
        // the release belonging to 22 is dropped.
        if (b.kind == ScriptedEvent::Kind::Touch && b.touch.phase == TouchPhase::Up && b.blockEnd <= e.blockEnd)
            Input::PushTouch(b.touch);
        lastEnd = std::max(lastEnd, b.blockEnd);
        b.kind = ScriptedEvent::Kind::Skipped;
        b.until.clear();
    }
    // Steers and taps find their positions while playing, so their fingers are lifted from the
    // remembered state and not from events in the list.
    if (steering_) Input::PushTouch({TouchPhase::Up, steerId_, steerAt_});
    if (tapDown_) Input::PushTouch({TouchPhase::Up, 0, tapAt_});
    steering_ = tapDown_ = false;
    LogInfo(Cat(name_, " line ", e.line, ": ", until, " is open, the repeat ends"));
    // The lines after the block keep their distance to the end of its last copy.
    offset_ = frame - lastEnd;
    return true;
}

bool InputScript::RunSteer(const ScriptedEvent& e) {
    if (e.kind == ScriptedEvent::Kind::Steer) steering_ = false;
    if (e.kind != ScriptedEvent::Kind::Steer && !steering_) return true;  // skipped at its first frame, or lifted
    const std::string view = e.text.substr(0, e.text.find('/'));
    glm::vec2 from{0.0f}, to{0.0f};
    // Both widgets are looked up again in each frame, so the steering follows them when they move.
    // The finger's press point stays where it was at the first frame.
    TargetState found = Find(e, e.text, glm::vec2(0.0f), from);
    if (found == TargetState::Shown) found = Find(e, view + "/" + e.toward, from, to);
    if (found == TargetState::Missing) return false;
    if (found == TargetState::NotShown) {
        // A widget that disappears midway lifts the finger where it last was; the remaining moves
        // and the release then return at the top.
        if (steering_) Input::PushTouch({TouchPhase::Up, steerId_, steerAt_});
        steering_ = false;
        return true;
    }
    if (e.kind == ScriptedEvent::Kind::Steer) {
        steerDown_ = steerAt_ = from;
        steerId_ = e.touch.id;
        steering_ = true;
        Input::PushTouch({TouchPhase::Down, e.touch.id, steerDown_});
        return true;
    }
    const glm::vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The finger goes from its press point toward the target, at most kSteerReach away. An offset
    // of (30, 40) has length 50 and is taken whole if the reach is 50 or more, else shortened
    // along the same line. When both widgets share a position there is no direction and the finger
    // stays put.
    if (length > 0.0f) steerAt_ = steerDown_ + d * (std::min(length, kSteerReach) / length);
    const bool up = e.kind == ScriptedEvent::Kind::SteerUp;
    Input::PushTouch({up ? TouchPhase::Up : TouchPhase::Move, e.touch.id, steerAt_});
    if (up) steering_ = false;
    return true;
}

void InputScript::Fail(const ScriptedEvent& e, const std::string& why) {
    // A filled failure_ ends the loop in Push and keeps it from running again until another script
    // is parsed.
    failure_ = Cat(name_, " line ", e.line, ": ", why);
    LogError(failure_);
    if (engine_) engine_->RequestQuit(2);
}

}  // namespace rt
