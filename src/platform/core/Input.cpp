/*
 * Gathers pushed input into shared static state with two lifetimes. Events and typed text last
 * until BeginFrame empties them, while held keys, touch ids and the pointer carry over from frame
 * to frame. Platform fingers are first mapped to small touch ids, then pass through PushTouch like
 * any other touch. Sources must push after BeginFrame, or their events are wiped unread.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace rt {

std::vector<TouchEvent> Input::touches_;
std::vector<int> Input::down_;
std::vector<std::pair<long long, int>> Input::fingers_;
std::vector<KeyEvent> Input::keys_;
std::vector<std::string> Input::held_;
std::string Input::text_;
glm::vec2 Input::pointer_{0.0f};
bool Input::pointerDown_ = false;
bool Input::quitRequested_ = false;

int Screen::width = 540;
int Screen::height = 960;
float Screen::dpiScale = 1.0f;
Screen::Insets Screen::safeArea;

void Input::PushTouch(const TouchEvent& e) {
    touches_.push_back(e);
    const auto held = std::find(down_.begin(), down_.end(), e.id);
    // A repeated Down is still queued above, but its id is stored once, so a single Up frees it.
    if (e.phase == TouchPhase::Down && held == down_.end()) down_.push_back(e.id);
    if (e.phase == TouchPhase::Up && held != down_.end()) down_.erase(held);
    if (e.id == 0) {
        pointer_ = e.position;
        if (e.phase == TouchPhase::Down) pointerDown_ = true;
        if (e.phase == TouchPhase::Up) pointerDown_ = false;
    }
}

void Input::PushFinger(TouchPhase phase, long long finger, glm::vec2 position) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == finger; });
    if (it == fingers_.end()) {
        if (phase != TouchPhase::Down) return;
        // Ids held through PushTouch count too: with 0 held by the mouse, the first finger gets 1.
        int id = 0;
        while (std::find(down_.begin(), down_.end(), id) != down_.end()) ++id;
        fingers_.emplace_back(finger, id);
        it = fingers_.end() - 1;
    } else if (phase == TouchPhase::Down) {
        phase = TouchPhase::Move;  // a repeated down of a finger already down
    }
    // Copied out first, because the erase below invalidates the iterator.
    const int id = it->second;
    if (phase == TouchPhase::Up) fingers_.erase(it);
    PushTouch({phase, id, position});
}

void Input::PushKey(const KeyEvent& e) {
    keys_.push_back(e);
    auto it = std::find(held_.begin(), held_.end(), e.key);
    if (e.down && it == held_.end()) held_.push_back(e.key);
    if (!e.down && it != held_.end()) held_.erase(it);
}

void Input::PushText(const std::string& utf8) { text_ += utf8; }

bool Input::KeyPressed(const std::string& key) {
    // Searches events, not held state, so a key pressed and released within one frame still
    // counts.
    return std::any_of(keys_.begin(), keys_.end(), [&](const KeyEvent& k) { return k.down && k.key == key; });
}

bool Input::IsKeyName(const std::string& key) {
    static const char* const kNamed[] = {"Escape", "Space", "Return", "Backspace", "Tab",  "Delete", "Insert",
                                         "Home",   "End",   "PageUp", "PageDown",  "Left", "Right",  "Up",
                                         "Down"};
    if (key.size() == 1) return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        const int n = std::atoi(key.c_str() + 1);
        // Converting back to text rejects trailing characters: "F1x" parses as 1, but "1" differs
        // from "1x".
        return key[1] != '0' && n >= 1 && n <= 12 && std::to_string(n) == key.substr(1);
    }
    return std::any_of(std::begin(kNamed), std::end(kNamed), [&](const char* k) { return key == k; });
}

bool Input::KeyHeld(const std::string& key) { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

void Input::BeginFrame() {
    touches_.clear();
    keys_.clear();
    text_.clear();
}

// Queues no Up events for what was held; a later move or up of a forgotten finger is dropped by
// PushFinger.
void Input::Reset() {
    BeginFrame();
    held_.clear();
    down_.clear();
    fingers_.clear();
    pointer_ = glm::vec2(0.0f);
    pointerDown_ = false;
    quitRequested_ = false;
}

}  // namespace rt
