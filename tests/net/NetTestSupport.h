#pragma once
// A fresh engine with the backend client pointed at a capture server, a
// pinned clock and an empty account.

#include "app/Boot.h"
#include "net/CaptureServer.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "net/TesselSDK.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/http/HttpClient.h"
#include "support/NetIdle.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

// Tests spell this number out in expected queries and in the device code prefix, so changing it
// means changing them too.
inline constexpr std::int64_t kNow = 1700000000;

// Records the answer texts a call's caller heard: accepted ones in
// `completes`, the others in `errors`.
struct Outcome {
    std::vector<std::string> completes;
    std::vector<std::string> errors;
    CallDone Hear() {
        return [this](const CallResult& r) { (r.ok ? completes : errors).push_back(r.text); };
    }
    // The same for the platform SDK client's two callbacks.
    NetCallback Complete() {
        return [this](const std::string& t) { completes.push_back(t); };
    }
    NetCallback Error() {
        return [this](const std::string& t) { errors.push_back(t); };
    }
    bool Done() const { return !completes.empty() || !errors.empty(); }
};

class NetTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rt::SetClock(std::make_shared<rt::FixedClock>(kNow));
        NetAccount::CurAccount().ResetForTests();
        saved_ = NetSettings::Current();
        NetSettings s;
        s.serverUrl = capture.Base();
        NetSettings::Current() = s;
        rt::HttpSettings http;
        http.totalTimeoutMs = 10000;
        rt::HttpClient::Default().Configure(http);
        rt::HttpClient::Default().SetFrameWaitMs(5);
    }
    void TearDown() override {
        // Runs while capture is still alive, since the fixture's members are destroyed after
        // TearDown.
        rt::HttpClient::Default().CloseConnections();
        rt::HttpClient::Default().Configure(rt::HttpSettings{});
        rt::HttpClient::Default().SetFrameWaitMs(0);
        NetAccount::CurAccount().ResetForTests();
        NetSettings::Current() = saved_;
        rt::SetClock(nullptr);
        EngineTest::TearDown();
    }

    // Steps until no request is in flight or queued.
    bool Settle() { return RunUntil(testing_support::NetIdle); }

    // A logged-in snapshot with token "T" and the given extra members.
    void LoggedIn(const std::string& token = "T", const std::string& extra = "") {
        // The extra text goes straight after the user object, so it must start with a comma, as in
        // ,"x":"1". Money is 5, the value the queue tests expect when an answer was not merged.
        std::string text = R"({"code":"0","message":"","day_first":"1","token":")" + token +
                           R"(","table_version":"V1","city_deny":"false","t":"1700000000",)"
                           R"("user":{"user_id":7,"money":5,"diamond":1,"equip_themes":{"1":1},"get_themes":[1]})" +
                           extra + "}";
        NetAccount::CurAccount().CreateAccountData(text);
    }

    // The network's managers, made as boot makes them the first time a test
    // asks, so a test may change the settings before (the game fixes them
    // before start-up).
    NetManager& Net() {
        CreateManagers(ManagerSet::Network);
        return *NetManager::Instance();
    }
    TesselSDK& Sdk() {
        CreateManagers(ManagerSet::Network);
        return *TesselSDK::Instance();
    }

    CaptureServer capture;

private:
    NetSettings saved_;
};

}  // namespace nettest
