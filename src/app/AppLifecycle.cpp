/*
 * Pauses the engine and the sound when the app goes to the background and resumes both when it
 * returns. One listener, held for the life of the object, does the switching and logs the number
 * of backend calls still waiting.
 */
#include "app/AppLifecycle.h"

#include "net/NetManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

namespace {
// Calls queued or sent whose answers have not been handled yet.
std::size_t PendingCalls() {
    const rt::Engine* engine = rt::Engine::Current();
    const NetManager* net = engine ? engine->FindObjectOfType<NetManager>(true) : nullptr;
    // The call being sent counts on top of the queue: two queued and one running give 3.
    return net ? net->HttpPostList.size() + (net->isRunning ? 1 : 0) : 0;
}
}  // namespace

AppLifecycle::AppLifecycle(rt::Engine& engine) : engine_(engine) {
    // The listener captures this, so it must not outlive the object.
    listener_ = rt::Lifecycle::Listen([this](rt::AppEvent e) {
        if (e == rt::AppEvent::WillEnterBackground) {
            engine_.SetSuspended(true);
            rt::AudioDevice::SetPaused(true);
            rt::LogInfo(rt::Cat("paused in the background at game time ", rt::Time::time(), "; ", PendingCalls(),
                                " backend call(s) in flight or queued keep their answers until the game is back"));
        } else if (e == rt::AppEvent::DidEnterForeground) {
            rt::AudioDevice::SetPaused(false);
            engine_.SetSuspended(false);
            rt::LogInfo(rt::Cat("back in front; playing on from game time ", rt::Time::time(), " with ", PendingCalls(),
                                " backend call(s) waiting"));
        }
    });
}

AppLifecycle::~AppLifecycle() {
    // Unlistening comes first, so no later event reaches a destroyed object. The engine and sound
    // are then resumed in case the object goes while in the background.
    rt::Lifecycle::Unlisten(listener_);
    engine_.SetSuspended(false);
    rt::AudioDevice::SetPaused(false);
}
