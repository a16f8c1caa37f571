#pragma once
// How many frames a second the real-time loop aims at, to save a phone's
// battery: the full rate while a match is on or the interface moves (and a
// moment after, so a tap's answer is drawn at once), half of it in the lobby
// and other pages while nothing moves. The 3D model on a page goes on at the
// lower rate.

#include <functional>

struct FrameCap {
    static constexpr int kActive = 60;           // battle, or the interface moving
    static constexpr int kIdle = 30;             // pages with nothing moving
    static constexpr double kLinger = 1.0;       // seconds at the full rate after the last movement

    // The rate for a frame: `inMatch` (the match view or the battle is up),
    // `sinceMoving` seconds since the interface last moved.
    static int For(bool inMatch, double sinceMoving);
    // A function for Display::RunRealtime that reads the game every frame.
    static std::function<int()> Chooser();
};
