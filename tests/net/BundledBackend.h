#pragma once
// The client against the bundled backend over real HTTP: a server on a free
// loopback port with a fresh database and the shipped configuration, the
// client pointed at it, and helpers to log in and wait for a call.

#ifdef ARENA_TEST_WITH_SERVER

#include "net/NetTestSupport.h"
#include "platform/core/Paths.h"
#include "srv/Server.h"

#include <memory>

namespace nettest {

class EndToEnd : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        rt::SetClock(nullptr);  // the backend keeps real time; so does the client here
        serverDir = std::make_unique<testing_support::TempDir>();
        srv::ServerSettings s;
        s.dbPath = serverDir->path() + "/server.db";
        s.configDir = rt::Paths::Join(rt::Paths::Content(), "config");
        s.threads = 2;
        ConfigureServer(s);
        std::string error;
        int port = server.Start(s, &error);
        ASSERT_GT(port, 0) << error;
        NetSettings::Current().serverUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
    }
    void TearDown() override {
        rt::HttpClient::Default().CloseConnections();
        server.Stop();
        NetTest::TearDown();
    }
    virtual void ConfigureServer(srv::ServerSettings&) {}

    bool LogIn() {
        Net().LoadNimb("");
        return RunUntil([&] { return log.Contains("SDK--->>登陆完成") || log.Contains("登陆失败"); }) &&
               log.Contains("SDK--->>登陆完成");
    }
    // Issues one call and waits for its outcome.
    Outcome Call(const std::function<void(Outcome&)>& issue) {
        Outcome o;
        issue(o);
        EXPECT_TRUE(RunUntil([&] { return o.Done(); }));
        return o;
    }
    const AccountData& Snapshot() { return NetAccount::CurAccount().CurAccountData; }

    rt::LogCapture log;
    std::unique_ptr<testing_support::TempDir> serverDir;
    srv::Server server;
};


}  // namespace nettest

#endif
