#pragma once
// Pointer, touch and key input of one frame. The window (SDL) or a scripted
// input source pushes events during the input phase; game code and the UI
// stage read them for the rest of the frame.
//
// Screen positions are in pixels with the origin at the top-left corner of the
// window, x to the right and y downwards.

#include <glm/vec2.hpp>

#include <string>
#include <utility>
#include <vector>

namespace rt {

enum class TouchPhase { Down, Move, Up };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Down;
    int id = 0;  // finger; the mouse is finger 0
    glm::vec2 position{0.0f};
};

struct KeyEvent {
    std::string key;  // "Escape", "Space", "Return", "A".."Z", "0".."9", "F1".., "Left", ...
    bool down = true;
};

class Input {
public:
    // Called by input sources during the input phase.
    static void PushTouch(const TouchEvent& e);
    // A finger of a touch screen, by the platform's own finger number: the
    // first finger down takes the lowest touch id not held (0 unless the mouse
    // holds it), later fingers the next ones; the id is freed when the finger
    // goes up. A move or up of a finger that is not down is dropped. The
    // window's finger events and scripts' finger lines both come here.
    static void PushFinger(TouchPhase phase, long long finger, glm::vec2 position);
    static void PushKey(const KeyEvent& e);
    static void PushText(const std::string& utf8);  // text typed this frame
    static void RequestQuit() { quitRequested_ = true; }

    // This frame's events, in arrival order.
    static const std::vector<TouchEvent>& Touches() { return touches_; }
    static const std::vector<KeyEvent>& Keys() { return keys_; }
    static const std::string& Text() { return text_; }
    static bool KeyPressed(const std::string& key);  // went down this frame
    static bool KeyHeld(const std::string& key);
    // The one-word key names events carry, as the window names them: "A".."Z",
    // "0".."9", "F1".."F12", "Escape", "Space", "Return", "Backspace", "Tab",
    // "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left", "Right",
    // "Up", "Down". Scripts may name only these.
    static bool IsKeyName(const std::string& key);

    // The primary pointer: where it is and whether it is pressed.
    static glm::vec2 PointerPosition() { return pointer_; }
    static bool PointerDown() { return pointerDown_; }
    static bool QuitRequested() { return quitRequested_; }

    // Called by the engine at the start of every frame.
    static void BeginFrame();
    static void Reset();

private:
    static std::vector<TouchEvent> touches_;
    static std::vector<int> down_;  // touch ids held down
    static std::vector<std::pair<long long, int>> fingers_;  // (platform finger, touch id) of fingers down
    static std::vector<KeyEvent> keys_;
    static std::vector<std::string> held_;
    static std::string text_;
    static glm::vec2 pointer_;
    static bool pointerDown_;
    static bool quitRequested_;
};

// Screen size in pixels (set by the window; headless runs keep the default).
struct Screen {
    static int width;
    static int height;
    static float dpiScale;
    // Pixels at each edge that a phone's notch, rounded corners or gesture
    // bar may cover (from the platform; --safe-area on desktop). The
    // interface keeps to the rest; the 3D scene still fills the screen.
    struct Insets {
        int top = 0, right = 0, bottom = 0, left = 0;
        bool operator==(const Insets&) const = default;
    };
    static Insets safeArea;
};

}  // namespace rt
