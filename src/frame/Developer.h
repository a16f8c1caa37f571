#pragma once
// Developer options of the running game, set from the command line at start
// and off by default, so a shipped build behaves the same whatever keys a
// player's keyboard sends.

namespace Developer {

// --debug-keys: the "A" key replays the platform SDK login and knocks every
// fighter flying, for trying those paths by hand.
bool DebugKeys();
void SetDebugKeys(bool on);

}  // namespace Developer
