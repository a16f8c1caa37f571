#pragma once
// What the current match is, apart from its fighters: the play id the
// backend handed out when the game started (the result call reports it) and
// whether the player won. Plain data, owned by the roster (RoleManager), which
// lives as long as the game; a new game start overwrites the play id, the end
// of a match writes the result.

#include <string>

struct MatchState {
    std::string playId;
    bool isWin = false;
};
