#pragma once
// The store views' fixture: the bundled backend on a loopback port, the boot
// scene's view manager logged in to it, and what the tests read back (the
// account's balances, the toasts shown, the dialogs open) or play through the
// backend (a won match).

#ifdef ARENA_TEST_WITH_SERVER

#include "app/GameManager.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Controller.h"
#include "srv/Server.h"
#include "store/StoreComponents.h"
#include "support/NetIdle.h"
#include "ui/UIPopUpAdView.h"
#include "ui/UIViewTestSupport.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace StoreTest {

// What the desktop stand-in of a rewarded video answers when it was watched.
inline constexpr const char* kWatched = R"({"shown":true,"reward":true})";

class StoreViews : public ui_test::UIViewTest {
protected:
    // The view templates the boot scene is cut down to.
    virtual std::vector<std::string> Views() const {
        return {"UIPopUpAdView", "UISignView", "UILotteryView", "UIMallBoxView", "UIRankView", "UIUserDuanWeiView",
                "UIChenJiusView"};
    }
    // Settings of the backend before it starts (start money, limits, tables).
    virtual void ConfigureServer(srv::ServerSettings&) {}

    void SetUp() override {
        UIViewTest::SetUp();
        RegisterStoreComponents();
        rt::SetClock(nullptr);  // the backend keeps real time; so does the client here
        serverDir = std::make_unique<testing_support::TempDir>();
        settings.dbPath = serverDir->path() + "/server.db";
        settings.configDir = rt::Paths::Join(rt::Paths::Content(), "config");
        settings.threads = 1;
        ConfigureServer(settings);
        saved = NetSettings::Current();
        ASSERT_TRUE(StartServer());
        rt::HttpClient::Default().SetFrameWaitMs(5);
        manager = MakeManager(Views());
        ASSERT_NE(manager, nullptr);
        MakeBootingGameManager();
        // The boot object starts the game, which logs in to the backend and opens the lobby.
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
    // (Re)starts the backend on the same database and points the client at it.
    bool StartServer() {
        std::string error;
        int port = server.Start(settings, &error);
        EXPECT_GT(port, 0) << error;
        liveUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
        NetSettings::Current().serverUrl = liveUrl;
        return port > 0;
    }
    bool Settle() { return RunUntil(testing_support::NetIdle); }

    // Opens a dialog with a record holding `data`; the dialog, once open.
    template <typename T>
    T* Open(UIViewType type, const std::string& data = "") {
        UIViewClass record;
        record.DataStr = data;
        manager->OpenPopView(type, &record);
        Frames(2);
        return Pop<T>(type);
    }
    template <typename T>
    T* Pop(UIViewType type) {
        auto it = manager->mPopDic.find(type);
        return it == manager->mPopDic.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
    }
    bool IsOpen(UIViewType type) const { return manager->mPopDic.count(type) > 0; }
    static AccountData& Snapshot() { return NetAccount::CurAccount().CurAccountData; }
    static long long Balance(Account_UserType t) {
        std::string s = Snapshot().GetUser(t);
        long long v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    }
    bool Toasted(const std::string& text) {
        auto* n = dynamic_cast<UIPopUpAdView*>(manager->mUIPopUpAdView.Get());
        if (!n) return false;
        return n->mShowStr == text || std::find(n->mAllText.begin(), n->mAllText.end(), text) != n->mAllText.end();
    }
    // Forgets the toasts shown so far.
    void ClearToasts() {
        if (auto* n = dynamic_cast<UIPopUpAdView*>(manager->mUIPopUpAdView.Get())) {
            n->mShowStr.clear();
            n->mAllText.clear();
        }
    }
    static int Page(rt::ui::Panel* p, const char* controller) {
        rt::ui::Controller* c = p ? p->GetController(controller) : nullptr;
        return c ? c->selectedIndex() : -1;
    }

    // Wins the account's current mission through the backend (game start,
    // then game end); the end answer's text ("failed:" and the text when refused).
    std::string WinMatch() {
        std::string started, ended;
        NetManager::Instance()->Send<calls::GameStart>(
            [&](const CallResult& r) { started = r.ok ? r.text : "failed:" + r.text; }, 0);
        EXPECT_TRUE(RunUntil([&] { return !started.empty(); }));
        auto s = rt::ParseJsonObject(started);
        MatchState& match = RoleManager::Instance()->Match();
        match.playId = s ? rt::MemberText(*s, "play_id") : "";
        match.isWin = true;
        // A callback, so the answer is merged into the snapshot.
        NetManager::Instance()->Send<calls::GameEnd>(
            [&](const CallResult& r) { ended = r.ok ? r.text : "failed:" + r.text; }, match.playId,
            match.isWin ? "1" : "0", 0, 3, 2, 30.0f, "", "");
        EXPECT_TRUE(RunUntil([&] { return !ended.empty(); }));
        EXPECT_TRUE(Settle());
        return ended;
    }

    rt::LogCapture log;
    std::unique_ptr<testing_support::TempDir> serverDir;
    srv::ServerSettings settings;
    srv::Server server;
    NetSettings saved;
    std::string liveUrl;  // the bundled backend's address
    UIManager* manager = nullptr;
};

}  // namespace StoreTest

#endif
