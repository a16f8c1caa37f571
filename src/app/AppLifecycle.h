#pragma once
// What the game does when the phone sends it to the background and back
// (rt::Lifecycle): in the background the engine is suspended (game time, the
// match, timers, routines and drawing stand still; see Engine::SetSuspended),
// every sound channel is paused, and answers of backend calls in flight are
// kept, not handled, until the game is back in front, when all of it goes on
// from where it stood. Preferences need no saving: every change is written to
// the store as it is made. Lost graphics contexts are the display's matter.

namespace rt {
class Engine;
}

class AppLifecycle {
public:
    explicit AppLifecycle(rt::Engine& engine);
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

private:
    rt::Engine& engine_;
    int listener_ = 0;
};
