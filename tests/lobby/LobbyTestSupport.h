#pragma once
// The view fixture with the real configuration tables, a pinned clock and an
// account snapshot made from a login answer; optionally the bundled backend.

#include "data/DataManager.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/http/HttpClient.h"
#include "ui/UIPopUpAdView.h"
#include "support/NetIdle.h"
#include "ui/UIViewTestSupport.h"

#ifdef ARENA_TEST_WITH_SERVER
#include "srv/Server.h"
#endif

#include <functional>
#include <memory>
#include <string>

namespace lobby_test {

inline constexpr std::int64_t kNow = 1700000000;

class LobbyTest : public ui_test::UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        rt::SetClock(std::make_shared<rt::FixedClock>(kNow));
        std::string text;
        ASSERT_TRUE(rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text));
        auto doc = rt::ParseJsonObject(text);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(DataManager::Instance()->SetDataManager(*doc));
        rt::ui::Packages::AddPackage("skin/skin");
    }
    void TearDown() override {
        rt::SetClock(nullptr);
        UIViewTest::TearDown();
    }

    // A snapshot as a login answer makes it; `user` holds the members of "user".
    static void Account(const std::string& user, const std::string& extra = "") {
        NetAccount::CurAccount().CreateAccountData(
            R"({"code":"0","message":"","day_first":"1","token":"T","table_version":"V1","city_deny":"false",)"
            R"("t":"1700000000","user":{"user_id":7,)" +
            user + "}" + extra + "}");
    }
    // A fresh manager (with every view template) showing `type` as the page.
    // The manager, started (its first frame opens the load view). The boot
    // object is there and never boots, so the load view starts nothing.
    void EnsureManager() {
        if (manager) return;
        if (!gameManager) gameManager = MakeGameManager();
        manager = MakeManager();
        Frames(1);
    }
    template <typename T>
    T* OpenPage(UIViewType type) {
        EnsureManager();
        manager->ShowViewUI(type, nullptr);
        Frames(1);
        return dynamic_cast<T*>(manager->mCurView.Get());
    }
    template <typename T>
    T* OpenPop(UIViewType type) {
        EnsureManager();
        manager->OpenPopView(type);
        Frames(1);
        auto it = manager->mPopDic.find(type);
        return it == manager->mPopDic.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
    }
    // The newest toast asked for (shown or queued).
    std::string LastToast() const {
        auto* n = manager ? dynamic_cast<UIPopUpAdView*>(manager->mUIPopUpAdView.Get()) : nullptr;
        if (!n) return "";
        return n->mAllText.empty() ? n->mShowStr : n->mAllText.back();
    }
    std::string PageName() const { return manager && manager->mCurView ? manager->mCurView->mViewName : ""; }
    static const AccountData& Snapshot() { return NetAccount::CurAccount().CurAccountData; }

    UIManager* manager = nullptr;
    GameManager* gameManager = nullptr;
    rt::LogCapture log;
};

#ifdef ARENA_TEST_WITH_SERVER
// The bundled backend on a throw-away database; the client logged in to it.
class LobbyServerTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        rt::SetClock(nullptr);  // the backend keeps real time; so does the client here
        savedNet_ = NetSettings::Current();
        dir_ = std::make_unique<testing_support::TempDir>();
        settings.dbPath = dir_->path() + "/server.db";
        settings.configDir = rt::Paths::Join(rt::Paths::Content(), "config");
        settings.threads = 2;
    }
    void TearDown() override {
        rt::HttpClient::Default().CloseConnections();
        server.Stop();
        rt::HttpClient::Default().SetFrameWaitMs(0);
        NetSettings::Current() = savedNet_;
        LobbyTest::TearDown();
    }
    // Starts the backend with `settings` and logs in; false when either fails.
    bool StartAndLogIn() {
        std::string error;
        int port = server.Start(settings, &error);
        EXPECT_GT(port, 0) << error;
        if (port <= 0) return false;
        NetSettings::Current().serverUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
        rt::HttpClient::Default().SetFrameWaitMs(5);
        CreateManagers(ManagerSet::Network);
        NetManager::Instance()->LoadNimb("");
        return RunUntil([&] { return log.Contains("SDK--->>登陆完成") || log.Contains("登陆失败"); }) &&
               log.Contains("SDK--->>登陆完成");
    }
    // Steps until no backend call is queued or in flight.
    bool Settle() { return RunUntil(testing_support::NetIdle); }
    srv::ServerSettings settings;
    srv::Server server;

private:
    NetSettings savedNet_;
    std::unique_ptr<testing_support::TempDir> dir_;
};
#endif

}  // namespace lobby_test
