#pragma once
// The store views' fixture: the bundled backend on a loopback port, the boot
// scene's view manager logged in to it, and what the tests read back (the
// account's balances, the toasts shown).

#ifdef ARENA_TEST_WITH_SERVER

#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "platform/core/Clock.h"
#include "platform/http/HttpClient.h"
#include "srv/Server.h"
#include "store/StoreComponents.h"
#include "ui/UIPopUpAdView.h"
#include "ui/UIViewTestSupport.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace store_test {

inline constexpr const char* kWatched = R"({"shown":true,"reward":true})";

class StoreViews : public ui_test::UIViewTest {
protected:
    // The view templates the boot scene is cut down to.
    virtual std::vector<std::string> Views() const {
        return {"UIPopUpAdView", "UISignView", "UILotteryView", "UIMallBoxView", "UIRankView", "UIUserDuanWeiView",
                "UIChenJiusView"};
    }
    void SetUp() override {
        UIViewTest::SetUp();
        RegisterStoreComponents();
        rt::SetClock(nullptr);
        serverDir = std::make_unique<testing_support::TempDir>();
        srv::ServerSettings s;
        s.dbPath = serverDir->path() + "/server.db";
        s.configDir = rt::Paths::Join(rt::Paths::Content(), "config");
        s.threads = 1;
        std::string error;
        int port = server.Start(s, &error);
        ASSERT_GT(port, 0) << error;
        saved = NetSettings::Current();
        liveUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
        NetSettings::Current().serverUrl = liveUrl;
        rt::HttpClient::Default().SetFrameWaitMs(5);
        manager = MakeManager(Views());
        ASSERT_NE(manager, nullptr);
        // The load view boots the game, which logs in to the backend and opens the lobby.
        ASSERT_TRUE(RunUntil([&] { return log.Contains("全部准备完成"); }, 6000)) << "logged in";
        ASSERT_TRUE(Settle());
    }
    void TearDown() override {
        rt::HttpClient::Default().CloseConnections();
        rt::HttpClient::Default().SetFrameWaitMs(0);
        server.Stop();
        NetSettings::Current() = saved;
        rt::SetClock(nullptr);
        UIViewTest::TearDown();
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine->Step(1.0f / 60.0f);
        }
        return done();
    }
    bool Settle() {
        return RunUntil([] {
            NetManager* m = NetManager::Instance();
            return rt::HttpClient::Default().InFlight() == 0 && !m->isRunning && m->HttpPostList.empty();
        });
    }
    template <typename T>
    T* Open(UIViewType type) {
        manager->OpenPopView(type);
        Frames(2);
        auto it = manager->mPopDic.find(type);
        return it == manager->mPopDic.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
    }
    long long Balance(Account_UserType t) {
        std::string s = NetAccount::CurAccount().CurAccountData.GetUser(t);
        long long v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    }
    bool Toasted(const std::string& text) {
        auto* n = dynamic_cast<UIPopUpAdView*>(manager->mUIPopUpAdView.Get());
        if (!n) return false;
        return n->mShowStr == text || std::find(n->mAllText.begin(), n->mAllText.end(), text) != n->mAllText.end();
    }

    rt::LogCapture log;
    std::unique_ptr<testing_support::TempDir> serverDir;
    srv::Server server;
    NetSettings saved;
    std::string liveUrl;  // the bundled backend's address
    UIManager* manager = nullptr;
};

}  // namespace store_test

#endif
