#pragma once
// What the store's views share after a backend call: the reward dialog
// (UIMallBoxView) for an answer's "rewards", and the toast of a refusal.

#include "frame/TextManager.h"
#include "net/CallResult.h"
#include "platform/core/Json.h"

#include <string>

// Opens the reward dialog with a "rewards" object (entity code → amount). An
// empty object, or anything else, opens nothing.
void OpenRewardDialog(const rt::Json& rewards);
// Opens the reward dialog with the "rewards" of an answer.
void OpenRewardDialogOf(const CallResult& answer);
// Whether the answer to a grant of `entry` ("13001:1") opened that box at once
// (no slot was free: the answer's "rewards" hold its contents, not the box).
bool BoxOpenedAtOnce(const CallResult& answer, const std::string& entry);
// The toast of a failed store call: the backend's "message" when it gave one,
// else `fallback` (also when no answer came).
void ToastStoreFailure(const CallResult& answer, const std::string& fallback);
