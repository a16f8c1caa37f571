/*
 * Keeps one process-wide list of listeners and a background flag, and turns posted events into
 * calls to those listeners. Post drops a repeated "will", supplies a missing one by calling
 * itself, and sets the flag before telling anyone, so InBackground already gives the new state
 * inside a listener. Nothing here locks, so all calls belong on one thread.
 */
#include "platform/core/Lifecycle.h"

#include "platform/core/Log.h"

#include <utility>
#include <vector>

namespace rt {

namespace {
struct State {
    std::vector<std::pair<int, Lifecycle::Listener>> listeners;
    int nextId = 1;
    bool background = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

const char* AppEventName(AppEvent e) {
    switch (e) {
        case AppEvent::WillEnterBackground: return "will enter background";
        case AppEvent::DidEnterBackground: return "did enter background";
        case AppEvent::WillEnterForeground: return "will enter foreground";
        case AppEvent::DidEnterForeground: return "did enter foreground";
        case AppEvent::ContextLost: return "graphics context lost";
    }
    return "?";
}

int Lifecycle::Listen(Listener listener) {
    const int id = S().nextId++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Lifecycle::Unlisten(int id) {
    std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}

void Lifecycle::Post(AppEvent e) {
    State& s = S();
    const bool toBackground = e == AppEvent::WillEnterBackground || e == AppEvent::DidEnterBackground;
    const bool toForeground = e == AppEvent::WillEnterForeground || e == AppEvent::DidEnterForeground;
    // A "did" without its "will" (or a repeat) still counts once.
    if (toBackground && s.background && e == AppEvent::WillEnterBackground) return;
    if (toForeground && !s.background && e == AppEvent::WillEnterForeground) return;
    // With the app in front, a lone DidEnterBackground first runs a full Post of
    // WillEnterBackground, which sets the flag, so listeners hear both in order.
    if (e == AppEvent::DidEnterBackground && !s.background) Post(AppEvent::WillEnterBackground);
    if (e == AppEvent::DidEnterForeground && s.background) Post(AppEvent::WillEnterForeground);
    if (e == AppEvent::WillEnterBackground) s.background = true;
    if (e == AppEvent::WillEnterForeground) s.background = false;
    LogInfo(Cat("app: ", AppEventName(e)));
    // A copy: a listener may start or stop listening while being told.
    const auto listeners = s.listeners;
    // A listener removed during this loop still hears this event; one added hears only later ones.
    for (const auto& l : listeners) l.second(e);
}

bool Lifecycle::InBackground() { return S().background; }

// Ids start again at 1, so those handed out earlier must be forgotten too.
void Lifecycle::Reset() { S() = State{}; }

}  // namespace rt
