#pragma once
// A Store that measures the time its calls spend in another one. Each call of
// the game runs on one worker thread from start to answer, so the time is
// kept per thread: StoreSecondsOnThisThread() before and after a call gives
// that call's share.

#include "srv/Store.h"

#include <memory>

namespace srv {

std::unique_ptr<Store> MakeTimedStore(std::unique_ptr<Store> inner);
double StoreSecondsOnThisThread();

}  // namespace srv
