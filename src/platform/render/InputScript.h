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
//   <frame> finger down|move|up <x> <y> <finger>
//                                 a touch-screen finger (any number naming it),
//                                 given a touch id as the window gives its
//                                 fingers (Input::PushFinger): the first finger
//                                 down steers, a second one gets the next id
//
// The phone's life cycle (rt::Lifecycle), as the platform sends it:
//
//   <frame> background            the app goes to the background (will + did):
//                                 the game pauses; frames go on being counted,
//                                 game time stands still
//   <frame> foreground            it comes back (will + did) and plays on
//   <frame> lose-context          the graphics context is lost; the display
//                                 makes a new one and every GPU resource again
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
//   <frame> tap <View>/<child>... if-shown
//                                 the same tap when the widget is on screen; when
//                                 the view is closed or the widget hidden or
//                                 covered the line is skipped (logged). A child
//                                 that does not exist still fails the run.
//   <frame> steer <View>/<from>... <to>... <frames> [id]
//                                 a drag aimed at what is on screen: finger down
//                                 on the centre of widget <from>, then every frame
//                                 moved from there toward widget <to> of the same
//                                 view (both centres read again each frame, the
//                                 finger at most kSteerReach pixels from where it
//                                 went down), up after <frames>. A '*' ending
//                                 <to>'s last name takes the shown child of that
//                                 name's beginning nearest to <from>. When either
//                                 widget is not on screen the line is skipped, or,
//                                 once down, the finger goes up where it is
//                                 (logged, never a failure: a fight may end before
//                                 a script's moves run out). A child that does
//                                 not exist fails the run.
//
// Repeating a block of lines:
//
//   <frame> repeat <count> [until <View>]
//   ...lines, their frames counted from the repeat line's...
//   <frame> end                   the block's length: from the repeat line to here
//
//                                 plays the lines between as if written <count>
//                                 times, each copy one block length after the
//                                 last; the line after end counts from the end of
//                                 the last copy. With until, once the view is open
//                                 the rest of the copies is dropped (fingers they
//                                 hold are lifted) and the lines after the block
//                                 come at once, keeping their distance to its end.
//                                 Blocks do not nest; each block ends on its own
//                                 (a later block until the same view plays on).
//
// Lines that say what a script was written for (no frame; any place in the file):
//
//   frame-time <seconds>          the game seconds per frame the script's frame
//                                 numbers count in (e.g. 0.033333: 30 frames a
//                                 game second). Every run of the script steps by
//                                 it, counted (--frames) or in real time; a
//                                 --frame-time asking for another is refused.
//   window <W>x<H>                the window size its pixel positions are for;
//                                 a run at another --window is refused (taps on
//                                 named widgets need no such line).
//
// Lines a recording (--record) writes, so a run replays exactly:
//
//   window <W>x<H>                as above: the recorded run's window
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
#include "platform/core/Lifecycle.h"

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
    enum class Kind { Touch, Finger, Key, Text, Quit, Tap, TapUp, Wait, Shot, Steer, SteerMove, SteerUp, App, Skipped };
    long long frame = 1;
    Kind kind = Kind::Touch;
    TouchEvent touch;      // Finger: touch.id is the platform's finger number
    AppEvent app = AppEvent::ContextLost;  // App: posted to rt::Lifecycle
    KeyEvent key;
    std::string text;      // Text: the text; Tap, Steer: "<View>/<path>"; Wait: the view; Shot: the file
    std::string toward;    // Steer: the path of the widget aimed at, in the same view
    bool ifShown = false;  // Tap: skipped rather than failed when the widget is not on screen
    std::string until;     // inside a repeat block with until: the view that ends the block
    long long blockEnd = 0;  // inside a repeat block: the frame the block ends
    int block = 0;           // inside a repeat block: its number in the script (from 1); 0 outside
    double timeout = 0.0;  // Wait: game seconds
    int line = 0;          // the script line it came from
};

// How a widget a script names was found.
enum class TargetState {
    Shown,     // on screen: the centre is set
    NotShown,  // the view is closed, or the widget hidden or covered
    Missing,   // the view has no such child: a mistake in the script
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
    // Like locate, telling a widget not on screen from one that does not
    // exist. A '*' ending the last name matches every child whose name begins
    // with the rest; the shown match nearest `near` (screen pixels) is taken.
    std::function<TargetState(const std::string& view, const std::string& path, glm::vec2 near, glm::vec2& centre,
                              std::string& why)>
        find;
};

class InputScript {
public:
    static constexpr double kDefaultWaitSeconds = 30.0;
    // How far a steering finger moves from where it went down, in pixels:
    // well past a fighter's walking dead zone, well inside a phone's screen.
    static constexpr float kSteerReach = 150.0f;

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
    // Game seconds of engine frame `frame`: the last dt line at or before it, else
    // the stated frame-time, else `fallback`.
    float FrameTime(long long frame, float fallback) const;
    // The script sets its own frame times (dt lines or a frame-time line).
    bool hasFrameTimes() const { return !frameTimes_.empty() || statedFrameTime_.has_value(); }
    std::optional<float> statedFrameTime() const { return statedFrameTime_; }
    std::optional<std::pair<int, int>> window() const { return window_; }
    // Empty when a run with this window and (when given) --frame-time plays the
    // script as written; otherwise why not, naming the flag to give.
    std::string CheckRun(int windowWidth, int windowHeight, std::optional<float> frameTime) const;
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
    // Finds `path` ("<View>/<child>...") for a tap or steer line; fails the run when it does not exist.
    TargetState Find(const ScriptedEvent& e, const std::string& path, glm::vec2 near, glm::vec2& at);
    bool RunSteer(const ScriptedEvent& e);
    // Drops the rest of a repeat block whose until view is open; false when `e` does not end its block.
    bool EndBlock(const ScriptedEvent& e, long long frame);

    std::vector<ScriptedEvent> events_;  // by frame, in file order within a frame
    std::optional<std::uint64_t> seed_;
    std::optional<float> statedFrameTime_;
    std::optional<std::pair<int, int>> window_;
    std::vector<std::pair<long long, float>> frameTimes_;  // (first frame, seconds), by frame
    std::vector<long long> netFrames_;
    std::size_t next_ = 0;
    std::string name_;
    ScriptTargets targets_;
    long long offset_ = 0;        // engine frame = script frame + offset_
    double waitStarted_ = -1.0;   // game time the current wait began holding, or -1
    glm::vec2 tapAt_{0.0f};       // where the last tap went down
    bool tapDown_ = false;        // the last tap went down (an if-shown tap may not have)
    bool steering_ = false;       // a steer line's finger is down
    int steerId_ = 0;             // which finger
    glm::vec2 steerDown_{0.0f};   // where it went down
    glm::vec2 steerAt_{0.0f};     // where it is now
    std::string failure_;
    Engine* engine_ = nullptr;
    int system_ = 0;
};

}  // namespace rt
