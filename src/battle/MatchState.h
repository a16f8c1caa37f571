#pragma once
// What the current match is, apart from its fighters: the play id the
// backend handed out when the game started (the result call reports it),
// whether the player won and the player's placing. Plain data, owned by the
// roster (RoleManager), which lives as long as the game; a new game start
// overwrites the play id, the end of a match writes the result.

#include <string>

struct MatchState {
    std::string playId;
    bool isWin = false;
    // The player's standing when it went out: the fighters still alive at that
    // moment + 1 (dying with two opponents alive is third). 1 for the last one
    // standing; 0 while the player is in the match (a revival clears it).
    int placing = 0;
};
