#pragma once
// Backend calls that must reach the backend even when it is away at the
// moment they are made: the end-of-match report and the result page's coin
// collect. Each is kept in the preferences before it is sent, under its
// entry's path, and stays there until the backend has answered it, accepting
// or refusing (a refusal means it arrived before, its answer lost on the way:
// the backend's ledger takes each play once). A call that got no answer is
// sent again by ResendKept: at the next login, before the next game start,
// when the lobby opens and before a collect. One copy of each is on its way
// at a time, so a kept call is never sent twice at once.
//
// One kept call per entry: keeping a newer one replaces the older (a new
// match's report supersedes one the backend can no longer take anyway).

#include "net/CallResult.h"
#include "schema/BackendCalls.h"

#include <string>
#include <vector>

namespace kept_calls {

// Keeps `call` with `values` (one per parameter of its entry) and sends it;
// `done` hears this attempt's answer.
void Send(const calls::Call& call, std::vector<std::string> values, CallDone done);

// Sends every kept call not already on its way, in the order the entries are
// listed (the report before the collect).
void ResendKept();

// The kept values of `call` (empty when none is kept).
std::vector<std::string> Kept(const calls::Call& call);

// The entries whose calls are kept (the report, then the collect).
const std::vector<const calls::Call*>& KeptEntries();

}  // namespace kept_calls
