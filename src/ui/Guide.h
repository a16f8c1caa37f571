#pragma once
// Whether an account's next match plays the guided first fight (UIGuideView),
// kept in the preferences per account:
//   "guide.done.<user id>"  "1" once the guide was played through or skipped
//   "guide.replay"          "1" after the settings asked to see it again
// An absent done mark means the account has not seen it: its first match
// from the lobby plays it. A mark that reads as anything else (a damaged
// store, a hand-edited value) is logged once and taken as seen, so the guide
// never stands in anyone's way; the settings can still replay it.
//
// The lobby's start button arms the guide when it is due (ArmIfDue); the
// battle page opens it when it finds it armed (TakeArmed), once.

#include <string>

namespace guide {

// The preference key of the account's done mark.
std::string DoneKey();
inline constexpr const char* kReplayKey = "guide.replay";

// True when the account's next match should play the guide.
bool Due();
// The guide was played through or skipped: not again unless replayed.
void MarkDone();
// The settings' replay button: the next match plays it again.
void AskReplay();

// Arms the guide for the match being started when it is due.
void ArmIfDue();
// True (once) when the match now opening should play the guide.
bool TakeArmed();
// Disarms without playing (tests, a start that never opened a match).
void Disarm();

}  // namespace guide
