#pragma once
// The backend client at rest: no call queued, sent or in flight. Fixtures wait
// for it with RunUntil(testing_support::NetIdle) (tests linking the game only).

#include "net/NetManager.h"
#include "platform/http/HttpClient.h"

namespace testing_support {

inline bool NetIdle() {
    NetManager* m = NetManager::Instance();
    return rt::HttpClient::Default().InFlight() == 0 && (!m || (!m->isRunning && m->HttpPostList.empty()));
}

}  // namespace testing_support
