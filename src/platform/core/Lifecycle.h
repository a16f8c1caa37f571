#pragma once
// The application's life cycle on a phone: going to the background and
// coming back, and the loss of the graphics context that a backgrounded app
// may suffer. The window (the platform's events) and input scripts post these;
// the game's boot listens and pauses what must not run while nobody looks;
// the display rebuilds what the GPU held.
//
// Events are delivered at once, on the main loop, to every listener in the
// order they started listening. A background that is already in effect is not
// posted twice (a platform may send will- and did- for the same change).

#include <functional>
#include <string>

namespace rt {

enum class AppEvent {
    WillEnterBackground,
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
    ContextLost,  // every GPU object is gone; whoever owns some must make it again
};

const char* AppEventName(AppEvent e);

class Lifecycle {
public:
    using Listener = std::function<void(AppEvent)>;
    // Returns an id for Unlisten.
    static int Listen(Listener listener);
    static void Unlisten(int id);
    static void Post(AppEvent e);
    // Between WillEnterBackground and WillEnterForeground.
    static bool InBackground();
    // Forgets listeners and state (end of run, tests).
    static void Reset();
};

}  // namespace rt
