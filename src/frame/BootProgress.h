#pragma once
// What the load view sees of start-up: how far the background load of the
// main scene has come, whether the backend login is done, and its report that
// the bar has filled. The boot object
// (src/app/GameManager.h) implements it; frame/ and the folders above it know
// start-up only through this.

#include "platform/core/Engine.h"

class BootProgress {
public:
    virtual ~BootProgress() = default;
    // 0..1; 0 while no load runs. Activation is held back, so a finished load rests at 0.9.
    virtual float MainSceneProgress() const = 0;
    virtual bool LoggedIn() const = 0;
    // The load view has shown the main scene loaded.
    virtual void MainSceneShown() = 0;

    // The running game's boot object; nullptr where there is none (view tests, arena-sim).
    static BootProgress* Current() { return rt::FindObjectOfType<BootProgress>(true); }
};
