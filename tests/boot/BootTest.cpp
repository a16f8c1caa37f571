/*
 * Checks how the game starts: the boot object and the managers are created, the first frame runs
 * the logged start-up steps, and the lobby opens once templates, login and main scene have all
 * reported ready. Much of the evidence is log text, so a LogCapture has to be open before the
 * action it watches. The remaining tests cover the login answer parser, manager lookup and
 * creation, and the native bridge with and without a host proxy. Event listeners and the proxy
 * outlive a single test, which is why the fixture resets both.
 */
#include "app/Boot.h"
#include "app/GameManager.h"
#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "frame/EventManager.h"
#include "frame/PoolManager.h"
#include "frame/ResourcesManager.h"
#include "frame/SoundManager.h"
#include "frame/TickManager.h"
#include "net/Helper.h"
#include "net/NetManager.h"
#include "net/TesselSDK.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using testing_support::EngineTest;

class BootTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventManager::ResetForTests();
    }
    // The proxy is dropped here because a RecordingProxy points at a vector local to its test;
    // left installed, it would write to a dead vector in a later test.
    void TearDown() override {
        EngineTest::TearDown();
        EventManager::ResetForTests();
        Helper::SetProxy(nullptr);
    }
    // The boot object as the first scene carries it (an object named
    // "GameManager"), then the managers, as arena makes them before its first frame.
    GameManager* Boot() {
        // The object's name matters as well as its component: the native bridge addresses its
        // answers by object name, as in Login("GameManager", "LoadTessel_Ok").
        rt::SceneObject* o = rt::CreateObject("GameManager");
        auto* gm = o->AddComponent<GameManager>();
        CreateManagers();
        return gm;
    }
};

TEST_F(BootTest, TheStartUpSequenceRunsItsStepsInOrderOnFirstEnable) {
    // Opened before Boot so that a step logged too early, during creation, would be caught by the
    // check below.
    rt::LogCapture cap;
    GameManager* gm = Boot();
    EXPECT_EQ(cap.Find("启动-->>>1"), -1) << "nothing before the first frame";
    EXPECT_EQ(gm->mAsyncOp, nullptr);
    Frames(1);
    int at = -1;
    for (const char* step : {"1 InitEvent", "2 PoolManager", "3 ResourcesManager", "4 DataManager", "5 MapManager",
                             "6 RoleManager", "7 TesselSDK", "8 Helper", "9 LoadTessel", "原生登录回调", "10 StartLoad"}) {
        // The search starts after the previous hit, so a step logged too early is not found there
        // and fails. With the last hit at 7 and the next step missing, i is -1 and at stays 7, so
        // the later steps are still checked against a valid position.
        int i = cap.Find(step, at + 1);
        EXPECT_GT(i, at) << step;
        at = std::max(at, i);
    }

    // What each step leaves behind.
    // 1: the boot object listens for the template load and the login.
    EXPECT_EQ(EventManager::ListenerCount(GameStatType::LoadPrefabs_Ok), 1u);
    EXPECT_EQ(EventManager::ListenerCount(GameStatType::LoginServer), 1u);
    // 2: an empty pool table.
    ASSERT_NE(PoolManager::Instance(), nullptr);
    EXPECT_TRUE(PoolManager::Instance()->PrefabsDic.empty());
    // 5: the collision layers are resolved by name.
    MapManager* map = MapManager::Instance();
    EXPECT_EQ(map->RayLayer_wall_not(), rt::Layers::NameToLayer("wall_not"));
    EXPECT_EQ(map->RayLayer_props(), rt::Layers::NameToLayer("props"));
    EXPECT_EQ(map->RayLayer_role(), rt::Layers::NameToLayer("Role"));
    EXPECT_GE(map->RayLayer_role(), 0);
    // 7: the SDK client's fixed headers.
    EXPECT_EQ(TesselSDK::Instance()->requestHeader,
              (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"},
                                                                {"appid", "android_brax_official"}}));
    // 9: the platform login answered at once on the desktop and started the backend login.
    EXPECT_LT(NetManager::Instance()->LoginNumber, 1) << "a login attempt was made";
    // 10: the main scene loads with its activation held back.
    ASSERT_NE(gm->mAsyncOp, nullptr);
    EXPECT_FALSE(gm->mAsyncOp->allowSceneActivation);
    // The managers the sequence touched exist once each, named after their type.
    for (const char* name : {"PoolManager", "ResourcesManager", "DataManager", "MapManager", "RoleManager", "TesselSDK",
                             "NetManager"}) {
        EXPECT_NE(rt::FindObject(name), nullptr) << name;
    }
    // 3: the templates load over the next frames and announce it.
    EXPECT_FALSE(gm->mPrefabsLoadIsOk);
    // The limit of 600 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 600 && !gm->mPrefabsLoadIsOk; ++i) Frames(1);
    EXPECT_TRUE(gm->mPrefabsLoadIsOk);
    EXPECT_FALSE(ResourcesManager::Instance()->AllPrefabsDic.empty());
    // The space after the 1 matters: without it the line of step 10 would be counted too.
    EXPECT_EQ(cap.Count("启动-->>>1 "), 1) << "the sequence runs once";
    EXPECT_EQ(EventManager::ListenerCount(GameStatType::LoginServer), 1u);
}

TEST_F(BootTest, TheLobbyOpensOnceOnTheLastOfTheThreeReadinessEventsInAnyOrder) {
    std::array<int, 3> order{0, 1, 2};
    // next_permutation stops after the last ordering, so the array has to start sorted for all six
    // orders to be tried.
    do {
        // Drops the listeners of the previous round's boot object, which would otherwise still be
        // registered when the events are sent again.
        EventManager::ResetForTests();
        GameManager* gm = Boot();
        // The first frame runs the start-up sequence, which registers the listeners and sets
        // mAsyncOp; events sent earlier would reach nobody.
        Frames(1);
        rt::LogCapture cap;
        for (int i = 0; i < 3; ++i) {
            // Checked before each event, so this covers the states with none, one and two of the
            // three received.
            EXPECT_EQ(cap.Count("全部准备完成"), 0);
            switch (order[static_cast<std::size_t>(i)]) {
                case 0: EventManager::GameRun(GameStatType::LoadPrefabs_Ok); break;
                case 1: EventManager::GameRun(GameStatType::LoginServer); break;
                case 2: gm->SetMainSceneLoad(); break;
            }
        }
        EXPECT_EQ(cap.Count("全部准备完成"), 1);
        EXPECT_TRUE(gm->mAsyncOp->allowSceneActivation);
        UIManager* ui = UIManager::Instance();
        ASSERT_TRUE(ui->mCurView);
        EXPECT_EQ(ui->mCurView->mViewName, "UIMainView") << "the lobby is the page on show";
        // The old boot object has to be gone before the next round creates another; the frame lets
        // the destruction complete.
        rt::Destroy(&gm->object());
        Frames(1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(BootTest, WithoutTheLoginTheLobbyNeverOpens) {
    GameManager* gm = Boot();
    Frames(1);
    rt::LogCapture cap;
    EventManager::GameRun(GameStatType::LoadPrefabs_Ok);
    gm->SetMainSceneLoad();
    // Extra frames give a delayed opening the chance to show itself.
    Frames(30);
    EXPECT_EQ(cap.Count("全部准备完成"), 0);
    EXPECT_FALSE(gm->mAsyncOp->allowSceneActivation);
    UIManager* ui = UIManager::Instance();
    // No page at all or a different page are both acceptable here.
    EXPECT_FALSE(ui->mCurView && ui->mCurView->mViewName == "UIMainView");
}

TEST_F(BootTest, OnlyAWellFormedSdkLoginAnswerSetsTheUserId) {
    GameManager* gm = Boot();
    struct Case {
        const char* answer;
        const char* userId;  // nullptr: nothing set
    };
    // A usable answer has code 0, as a number or as text, and a data object with a userId; a
    // numeric id is turned into text, so 77 is logged as "77". The broken answer at the end
    // follows two accepted ones and must still set nothing.
    const Case cases[] = {
        {"", nullptr},
        {"not json", nullptr},
        {"{}", nullptr},
        {R"({"code":1,"data":{"userId":"u1"}})", nullptr},
        {R"({"code":"0"})", nullptr},
        {R"({"code":0,"data":"plain"})", nullptr},
        {R"({"code":0,"data":{"name":"x"}})", nullptr},
        {R"({"code":0,"data":{"userId":"u-42"}})", "u-42"},
        {R"({"code":"0","data":{"userId":77}})", "77"},
        {"{broken", nullptr},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the id logged by an accepted answer from counting
        // for the next one.
        rt::LogCapture cap;
        gm->NET_reqLoginCompletecb(c.answer);
        if (c.userId) {
            EXPECT_TRUE(cap.Contains(std::string("设置用户ID-->>>") + c.userId)) << c.answer;
        } else {
            EXPECT_FALSE(cap.Contains("设置用户ID")) << c.answer;
        }
    }
}

// Instance() finds and never makes: a manager asked for before boot made it
// is reported by name, and nothing is created on the way.
TEST_F(BootTest, AMissingManagerIsReportedByNameAndNeverMade) {
    struct Case {
        const char* name;
        void (*ask)();
    };
    const Case cases[] = {
        {"GameManager", [] { GameManager::Instance(); }},   {"TickManager", [] { TickManager::getMe(); }},
        {"PoolManager", [] { PoolManager::Instance(); }},   {"ResourcesManager", [] { ResourcesManager::Instance(); }},
        {"SoundManager", [] { SoundManager::Instance(); }}, {"DataManager", [] { DataManager::Instance(); }},
        {"MapManager", [] { MapManager::Instance(); }},     {"RoleManager", [] { RoleManager::Instance(); }},
        {"NetManager", [] { NetManager::Instance(); }},     {"TesselSDK", [] { TesselSDK::Instance(); }},
        {"UIManager", [] { UIManager::Instance(); }},
    };
    // Taken before the first request, so an object created under any name during the failed
    // lookups shows up in the final comparison.
    const std::size_t objects = engine->ObjectCount();
    for (const auto& c : cases) {
        rt::LogCapture cap;
        try {
            c.ask();
            // Reached only if the request returned normally, since a missing manager leaves
            // through the exception.
            ADD_FAILURE() << c.name << " was handed out without boot";
        } catch (const MissingManager& e) {
            EXPECT_EQ(e.typeName(), c.name);
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        EXPECT_TRUE(cap.Contains(std::string("manager missing-->>>") + c.name)) << c.name;
        EXPECT_EQ(rt::FindObject(c.name), nullptr) << c.name;
    }
    EXPECT_EQ(engine->ObjectCount(), objects);
    // Existing is the lookup for callers that can cope without the manager: it gives null where
    // Instance throws.
    EXPECT_EQ(GameManager::Existing(), nullptr);
}

TEST_F(BootTest, BootMakesEachManagerOnceAndAdoptsTheOnesTheSceneCarries) {
    // The boot scene carries the timers; boot adopts them.
    TickManager* placed = rt::CreateObject("Placed")->AddComponent<TickManager>();
    CreateManagers(ManagerSet::Battle);
    EXPECT_EQ(TickManager::Instance(), placed);
    // The adopted manager sits on an object called "Placed", so an object named after the type
    // would mean that a second one was made.
    EXPECT_EQ(rt::FindObject("TickManager"), nullptr) << "no second timer manager";
    EXPECT_EQ(NetManager::Existing(), nullptr) << "the battle's managers only";
    // The first full call adds what the battle set left out, and the second must find everything
    // present and add nothing.
    CreateManagers();
    CreateManagers();
    for (const char* name : {"PoolManager", "ResourcesManager", "SoundManager", "DataManager", "MapManager",
                             "RoleManager", "NetManager", "TesselSDK", "UIManager"}) {
        rt::SceneObject* o = rt::FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(o->persistent()) << name;
    }
    std::vector<PoolManager*> pools;
    engine->FindObjectsOfType(pools, true);
    EXPECT_EQ(pools.size(), 1u);
    EXPECT_EQ(PoolManager::Instance(), PoolManager::getMe());
    // A destroyed manager is gone, not made again behind the caller's back.
    rt::Destroy(&PoolManager::Instance()->object());
    // The destroyed object is looked up only after a frame has passed, so that its removal is
    // complete.
    Frames(1);
    EXPECT_EQ(PoolManager::Existing(), nullptr);
    EXPECT_THROW(PoolManager::Instance(), MissingManager);
}

// Flattens each host call into one line, the method name followed by its arguments with bars
// between them, so ShowBannerAd(1, 2, 3, 4) becomes "showBannerAd|1|2|3|4". The vector is borrowed
// and must outlive any call made through the proxy.
struct RecordingProxy : NativeProxy {
    std::vector<std::string>* calls;
    explicit RecordingProxy(std::vector<std::string>* c) : calls(c) {}
    void CallStatic(const std::string& method, const std::vector<ProxyArg>& args) override {
        std::string line = method;
        for (const auto& a : args) {
            line += "|" + (std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a)) : std::get<std::string>(a));
        }
        calls->push_back(line);
    }
};

// Collects both kinds of answer in one list so that their order can be compared too; the "login:"
// prefix tells them apart, and a login answered with empty text leaves just the prefix.
struct AdWatcher : rt::Component {
    std::vector<std::string> answers;
    void OnCreate() override {
        OnMessage("ShowRewardVideoAdCallBack", [this](const std::string& t) { answers.push_back(t); });
        OnMessage("Login", [this](const std::string& t) { answers.push_back("login:" + t); });
    }
};

TEST_F(BootTest, TheNativeBridgeFallsBackWithoutAProxyAndForwardsWithOne) {
    // The object carries the name passed to the bridge below, which is how the answers find this
    // component.
    auto* w = rt::CreateObject("UIMallView")->AddComponent<AdWatcher>();
    Helper::ShowRewardVideoAd("UIMallView", "ShowRewardVideoAdCallBack");
    Helper::Login("UIMallView", "Login");
    Helper::VibrateShort();  // nothing to do on the desktop
    // No frame has run since the requests, so the fallback answers arrive within the calls
    // themselves.
    EXPECT_EQ(w->answers, (std::vector<std::string>{R"({"shown":true,"reward":true,"ecpm":1})", "login:"}));

    std::vector<std::string> calls;
    // The bridge takes ownership of the proxy, while the recorded calls stay in this test's own
    // vector.
    Helper::SetProxy(std::make_unique<RecordingProxy>(&calls));
    // Removes the fallback answers, so that anything found later must have come from a call made
    // with the proxy in place.
    w->answers.clear();
    Helper::Login("GameManager", "LoadTessel_Ok");
    Helper::ShowRewardVideoAd("UIMallView", "ShowRewardVideoAdCallBack");
    Helper::VibrateLong();
    Helper::HideBannerAd();
    Helper::ShowBannerAd(1, 2, 3, 4);
    Helper::SetUserId("u9");
    EXPECT_TRUE(w->answers.empty()) << "with a proxy the answer comes from the host, later";
    // The host's method names do not simply follow the C++ ones: HideBannerAd is sent as
    // "hideBanner", but ShowBannerAd as "showBannerAd".
    EXPECT_EQ(calls, (std::vector<std::string>{"login|GameManager|LoadTessel_Ok",
                                               "showRewardVideoAd|UIMallView|ShowRewardVideoAdCallBack",
                                               "vibrateLong", "hideBanner", "showBannerAd|1|2|3|4", "setUserId|u9"}));
}

}  // namespace
