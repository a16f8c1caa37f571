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
//
// Frames count from 1 (the first frame of the run); positions are screen pixels,
// origin top-left, y down.

#include "platform/core/Input.h"

#include <string>
#include <vector>

namespace rt {

class Engine;

struct ScriptedEvent {
    enum class Kind { Touch, Key, Text, Quit };
    long long frame = 1;
    Kind kind = Kind::Touch;
    TouchEvent touch;
    KeyEvent key;
    std::string text;
};

class InputScript {
public:
    InputScript() = default;
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // Parses the text form; false with "<name> line N: reason" in `error`.
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // Hooks the script into the engine's input phase (before window events).
    void Attach(Engine& engine);
    // Pushes the events of `frame` (Attach does this every frame).
    void Push(long long frame);

    const std::vector<ScriptedEvent>& events() const { return events_; }
    long long lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

private:
    std::vector<ScriptedEvent> events_;  // by frame, in file order within a frame
    std::size_t next_ = 0;
    Engine* engine_ = nullptr;
    int system_ = 0;
};

}  // namespace rt
