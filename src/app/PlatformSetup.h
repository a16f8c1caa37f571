#pragma once
// The window (or the null display of headless runs), scripted input and
// screenshots, set up from the command line.

#include "app/Options.h"

#include <cstdint>
#include <memory>

namespace rt {
class Display;
class Engine;
class InputScript;
class InputRecorder;
}  // namespace rt

struct Platform {
    Platform();
    ~Platform();
    std::unique_ptr<rt::Display> display;
    std::unique_ptr<rt::InputScript> script;
    std::unique_ptr<rt::InputRecorder> recorder;
    std::uint64_t seed = 0;  // the run's random seed (logged, recorded)
};

// Seeds the game's random source (--seed, else the input script's recorded
// seed, else the clock), opens the display and hooks it, the input script and
// the recorder into the engine.
// Returns -1 to go on, else the exit code to stop with (message printed):
// 1 when no display is available, 2 for a bad option combination or script.
int StartPlatform(rt::Engine& engine, const AppOptions& options, Platform& platform);

// Runs the game: N frames as fast as they go with --frames N, else in real
// time until quit. A script's recorded frame times replace the measured ones.
void RunFrames(rt::Engine& engine, const AppOptions& options, Platform& platform);

// The exit code after a run that ended with the engine's `exitCode`: 2 when
// the input script failed (its reason printed), 1 when an asked-for
// screenshot was not written.
int FinishPlatform(int exitCode, const AppOptions& options, const Platform& platform);
