#pragma once
// The way from the lobby into a match, shared by the lobby's start button and
// the developer's --quick-match:
//   GameStart(): the backend's game-start call; its play id is kept for the
//                game end, then OpenMatch(). A refused or failed call leaves
//                the player in the lobby with the lobby's failure toast.
//   OpenMatch(): the match view when one is registered (it sets the match up
//                itself); until then the same set-up done here: clear the map,
//                the roster's set-up, and once the fighters stand, the battle
//                page, which runs the match.
// One start at a time: a start while one is under way is ignored.

#include "platform/core/Component.h"

class MatchStart : public rt::Component {
public:
    static constexpr const char* kTypeName = "MatchStart";
    std::string TypeName() const override { return kTypeName; }

    static void GameStart();
    static void OpenMatch();
    // True from a start until the battle page is open (or the start failed).
    static bool Busy();

private:
    static MatchStart& Get();
    rt::Routine SetUpMatch();
    // Frames the map may take to stand its fighters up before the start is given up.
    static constexpr int kSpawnFrames = 600;
    bool mBusy = false;
};
