#pragma once
// Scripted input: touch and key events at given frames, pushed through
// rt::Input in the input phase exactly where window events would be. Tests,
// screenshots and headless runs use it to play the game through the same
// touch path a person uses.
//
// Text form, one event per line ('#' starts a comment, blank lines are skipped):
//
//   <frame> down <x> <y> [id]     touch goes down (id: finger, default 0)
//   <frame> move <x> <y> [id]
//   <frame> up   <x> <y> [id]
//   <frame> drag <x0> <y0> <x1> <y1> <frames> [id]
//                                 down at <frame>, moves each frame, up after <frames>
//   <frame> key  <Name> [down|up] a key ("Escape", "Space", "A"...); without
//                                 down/up a press: down at <frame>, up one frame later
//   <frame> text <utf8 text...>   typed text
//   <frame> quit                  ends the run (exit code 0)
//   <frame> shot <file.png>       writes that frame as a PNG (needs a window;
//                                 a headless run logs and skips it)
//
// Lines that address the interface (the targets are set by the game, see
// SetTargets):
//
//   <frame> tap <View>/<child>/<child>...
//                                 finger 0 down on the centre of that widget of
//                                 the open view, up one frame later; the view not
//                                 open, the child missing or hidden fails the run
//   <frame> wait <View> [seconds] holds the script until that view is open
//                                 (default 30 game seconds); running out fails the
//                                 run. While a wait holds, the script's frames
//                                 stand still: the lines after it keep their
//                                 distance to it.
//
// Lines a recording (--record) writes, so a run replays exactly:
//
//   seed <N>                      the run's random seed (no frame; --seed wins)
//   <frame> dt <seconds>          game seconds per frame from this frame on
//                                 (the run's own frame times; --frame-time otherwise)
//   <frame> net                   the run's next network answer arrived in this
//                                 frame (a replay holds answers to these frames)
//
// <frame> is a number from 1 (the first frame of the run), or +N: N frames
// after the previous line's frame (its first frame, for a drag or a press).
// Lines go in frame order (equal frames keep file order); a line whose frame
// comes before the previous line's is refused, as is a key name the window
// never sends (see Input::IsKeyName).
// Positions are screen pixels, origin top-left, y down. A failing line ends
// the run with exit code 2 and "<name> line N: reason" in the log and on stderr.

#include "platform/core/Input.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

class Engine;

struct ScriptedEvent {
    enum class Kind { Touch, Key, Text, Quit, Tap, TapUp, Wait, Shot };
    long long frame = 1;
    Kind kind = Kind::Touch;
    TouchEvent touch;
    KeyEvent key;
    std::string text;      // Text: the text; Tap: "<View>/<path>"; Wait: the view; Shot: the file
    double timeout = 0.0;  // Wait: game seconds
    int line = 0;          // the script line it came from
};

// What the script asks of the interface. The game fills these in; without
// them tap and wait lines fail the run.
struct ScriptTargets {
    // Whether the view named `view` is open.
    std::function<bool(const std::string& view)> isOpen;
    // The screen-pixel centre of widget `path` ("a/b/c") of the open view;
    // false with the reason in `why`.
    std::function<bool(const std::string& view, const std::string& path, glm::vec2& centre, std::string& why)>
        locate;
};

class InputScript {
public:
    static constexpr double kDefaultWaitSeconds = 30.0;

    InputScript() = default;
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // Parses the text form; false with "<name> line N: reason" in `error`.
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    void SetTargets(ScriptTargets targets) { targets_ = std::move(targets); }

    // Hooks the script into the engine's input phase (before window events).
    void Attach(Engine& engine);
    // Pushes the events due at engine frame `frame` (Attach does this every frame).
    void Push(long long frame);

    const std::vector<ScriptedEvent>& events() const { return events_; }
    // The recorded seed, when the script carries one.
    std::optional<std::uint64_t> seed() const { return seed_; }
    // Game seconds of engine frame `frame`: the last dt line at or before it, else `fallback`.
    float FrameTime(long long frame, float fallback) const;
    bool hasFrameTimes() const { return !frameTimes_.empty(); }
    // The frames of the recorded network answers, in order.
    const std::vector<long long>& netFrames() const { return netFrames_; }
    long long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    // Why the run was failed ("<name> line N: ..."); empty while all is well.
    const std::string& failure() const { return failure_; }
    // Engine frames spent holding at waits so far.
    long long heldFrames() const { return offset_; }

private:
    // Runs one event; false when the script must hold (a wait not yet met) or has failed.
    bool Run(const ScriptedEvent& e);
    void Fail(const ScriptedEvent& e, const std::string& why);

    std::vector<ScriptedEvent> events_;  // by frame, in file order within a frame
    std::optional<std::uint64_t> seed_;
    std::vector<std::pair<long long, float>> frameTimes_;  // (first frame, seconds), by frame
    std::vector<long long> netFrames_;
    std::size_t next_ = 0;
    std::string name_;
    ScriptTargets targets_;
    long long offset_ = 0;        // engine frame = script frame + offset_
    double waitStarted_ = -1.0;   // game time the current wait began holding, or -1
    glm::vec2 tapAt_{0.0f};       // where the last tap went down
    std::string failure_;
    Engine* engine_ = nullptr;
    int system_ = 0;
};

}  // namespace rt
