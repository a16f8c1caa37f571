/*
 * Keeps one frame's input events beside state that outlasts the frame, all in static storage. Each
 * push appends to a per-frame buffer, and touch and key pushes also update the pointer or the held
 * keys. BeginFrame has to run before a frame's pushes, because it drops whatever is buffered.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace rt {

std::vector<TouchEvent> Input::touches_;
std::vector<KeyEvent> Input::keys_;
std::vector<std::string> Input::held_;
std::string Input::text_;
glm::vec2 Input::pointer_{0.0f};
bool Input::pointerDown_ = false;
bool Input::quitRequested_ = false;

int Screen::width = 540;
int Screen::height = 960;
float Screen::dpiScale = 1.0f;

void Input::PushTouch(const TouchEvent& e) {
    touches_.push_back(e);
    // Other fingers appear only in the touch list; they never move or release the pointer.
    if (e.id == 0) {
        pointer_ = e.position;
        if (e.phase == TouchPhase::Down) pointerDown_ = true;
        if (e.phase == TouchPhase::Up) pointerDown_ = false;
    }
}

void Input::PushKey(const KeyEvent& e) {
    keys_.push_back(e);
    auto it = std::find(held_.begin(), held_.end(), e.key);
    // A repeated down for a held key is listed again in keys_, so KeyPressed reports it, but held_
    // keeps one entry and a single up releases it.
    if (e.down && it == held_.end()) held_.push_back(e.key);
    if (!e.down && it != held_.end()) held_.erase(it);
}

void Input::PushText(const std::string& utf8) { text_ += utf8; }

bool Input::KeyPressed(const std::string& key) {
    return std::any_of(keys_.begin(), keys_.end(), [&](const KeyEvent& k) { return k.down && k.key == key; });
}

bool Input::IsKeyName(const std::string& key) {
    static const char* const kNamed[] = {"Escape", "Space", "Return", "Backspace", "Tab",  "Delete", "Insert",
                                         "Home",   "End",   "PageUp", "PageDown",  "Left", "Right",  "Up",
                                         "Down"};
    if (key.size() == 1) return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        const int n = std::atoi(key.c_str() + 1);
        // Comparing the number's text with the input rejects trailing characters: "F1x" parses as
        // 1, but "1" differs from "1x".
        return key[1] != '0' && n >= 1 && n <= 12 && std::to_string(n) == key.substr(1);
    }
    return std::any_of(std::begin(kNamed), std::end(kNamed), [&](const char* k) { return key == k; });
}

bool Input::KeyHeld(const std::string& key) { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

// Held keys, pointer state and the quit request survive; only Reset clears those.
void Input::BeginFrame() {
    touches_.clear();
    keys_.clear();
    text_.clear();
}

void Input::Reset() {
    BeginFrame();
    held_.clear();
    pointer_ = glm::vec2(0.0f);
    pointerDown_ = false;
    quitRequested_ = false;
}

}  // namespace rt
