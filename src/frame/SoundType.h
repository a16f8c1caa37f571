#pragma once
// Clip names of the game's own sounds. A clip's name is its file name in the
// "sound" folder. Each hero's sounds are in its definition
// (src/heroes/<Hero>/<Hero>Hero.cpp).

#include <string>

struct SoundType {
    static inline const std::string mMain_BGM = "Main_BGM";  // lobby music, looping
    static inline const std::string mGet_Grod = "gold";      // reward box view opened
    static inline const std::string mGet_Blood = "blood";    // a prop taken
    static inline const std::string mWin = "win";
    static inline const std::string mLoss = "loss";
    static inline const std::string mRoleRun = "run";        // the player's footsteps
    static inline const std::string skillMan = "skill";      // a charge level reached
    static inline const std::string rolekill = "rolekill";   // prefix; the HUD appends the kill count
};
