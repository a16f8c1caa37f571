#pragma once
// Clip names of the game's sounds. A clip's name is its file name in the
// "sound" folder; some are spelled as the files are ("tevrinsklii1").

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

    static inline const std::string mMisola_skill_1 = "misolaskill1";
    static inline const std::string mMisola_skill_2 = "misolaskill32";
    static inline const std::string mMisola_skill_3_1 = "misolaskill31";
    static inline const std::string mMisola_skill_3_2 = "misolaskill32";
    static inline const std::string mMisola_die = "misoladie";

    static inline const std::string mOmbrel_skill_1 = "ombrelskill1";
    static inline const std::string mOmbrel_skill_2 = "ombrelskill22";
    static inline const std::string mOmbrel_skill_3_1 = "ombrelskill30";
    static inline const std::string mOmbrel_skill_3_2 = "ombrelskill31";
    static inline const std::string mOmbrel_die = "ombreldie";

    static inline const std::string mTevrin_skill_1 = "tevrinsklii1";
    static inline const std::string mTevrin_skill_2 = "tevrinskill2";
    static inline const std::string mTevrin_skill_3 = "tevrinskill3";
    static inline const std::string mTevrin_die = "tevrindie";

    static inline const std::string mGarrak_skill_1 = "garrakskill1";
    static inline const std::string mGarrak_skill_2 = "garrakskill2";
    static inline const std::string mGarrak_skill_3 = "garrakskill3";
    static inline const std::string mGarrak_die = "garrakdie";

    static inline const std::string mKalto_skill_1 = "kaltoskill1";
    static inline const std::string mKalto_skill_2 = "kaltoskill2";
    static inline const std::string mKalto_skill_3 = "kaltoskill3";
    static inline const std::string mKalto_die = "kaltodie";
};
