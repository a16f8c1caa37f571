/*
 * Tests both halves of the event bus, game states (GameOn, GameRun, GameOff) and display events
 * (GameEventOn, GameEventRun, GameEventOff), and then the size of the overhead bar by distance.
 * The handlers are small objects that append to the log of the fixture, so one comparison shows
 * which of them ran and in what order. Registrations and the current state are shared by the whole
 * process, so the fixture resets them around each test. Some cases fix the exact behaviour of a
 * dispatch whose handler list changes while it runs.
 */
#include "frame/DisplayEvents.h"
#include "frame/EventManager.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Listener : rt::Object {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnFlow(EventArg) { log->push_back(name); }
    void OnDisplay(EventArg arg) {
        // An event raised without a payload gives null here and is logged as "a:null" for a
        // listener named a.
        auto* o = arg.As<FighterHpEvent>();
        log->push_back(name + ":" + (o ? o->mRoleID : std::string("null")));
    }
    // Logs the state as it stands during the call, which is how a test can tell that the state
    // changed before the listeners ran.
    void ReadState(EventArg) { log->push_back(EnumName(EventManager::CurGameStat())); }
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { EventManager::ResetForTests(); }
    // The handlers point at listeners that were locals of the test body and are already gone here,
    // so their registrations must not reach the next test.
    void TearDown() override { EventManager::ResetForTests(); }
    std::vector<std::string> log;
    // A handler is bound to the address of its listener, so register it only once the result sits
    // in its own variable. The fixture's log outlives that variable.
    Listener Make(const char* name) {
        Listener l;
        l.log = &log;
        l.name = name;
        return l;
    }
};

TEST_F(EventBusTest, AFlowHandlerRegisteredTwiceRunsTwiceAndOneOffRemovesOne) {
    Listener a = Make("a");
    EventManager::GameOn(GameStatType::RunGame, EventDele::Of<&Listener::OnFlow>(&a));
    EventManager::GameOn(GameStatType::RunGame, EventDele::Of<&Listener::OnFlow>(&a));
    EventManager::GameRun(GameStatType::RunGame);
    EXPECT_EQ(log.size(), 2u);
    // A handler made afresh for the same target and method finds the registered one.
    EventManager::GameOff(GameStatType::RunGame, EventDele::Of<&Listener::OnFlow>(&a));
    log.clear();
    EventManager::GameRun(GameStatType::RunGame);
    EXPECT_EQ(log.size(), 1u);
    // Another method of the same target is a different handler.
    EventManager::GameOff(GameStatType::RunGame, EventDele::Of<&Listener::ReadState>(&a));
    log.clear();
    EventManager::GameRun(GameStatType::RunGame);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventBusTest, TheCurrentStateChangesBeforeListenersRunEvenWithNone) {
    // Nothing listens to StartGame yet; the state must move all the same.
    EventManager::GameRun(GameStatType::StartGame);
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::StartGame);
    Listener a = Make("a");
    EventManager::GameOn(GameStatType::PauseGame, EventDele::Of<&Listener::ReadState>(&a));
    EventManager::GameRun(GameStatType::PauseGame);
    EXPECT_EQ(log, (std::vector<std::string>{"PauseGame"}));
    // Raising events nobody raises in the game is valid.
    EventManager::GameRun(GameStatType::EndGame_Ok);
    // A display event leaves the game state alone, so EndGame_Ok still stands afterwards.
    EventManager::GameEventRun(GameEventType::GameIn_ShowRoleNumber);
    EXPECT_EQ(EventManager::CurGameStat(), GameStatType::EndGame_Ok);
}

// Changes the handler list of EndGame from inside a dispatch of EndGame.
struct Mutator : rt::Object {
    std::vector<std::string>* log = nullptr;
    Listener* late = nullptr;
    Listener* victim = nullptr;
    void AddLate(EventArg) {
        log->push_back("adder");
        // Each run registers `late` once more, so the test resets the bus before its second half.
        EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&Listener::OnFlow>(late));
    }
    void RemoveVictim(EventArg) {
        log->push_back("remover");
        // The handler taken off is this one itself, at the index the dispatch is standing on.
        EventManager::GameOff(GameStatType::EndGame, EventDele::Of<&Mutator::RemoveVictim>(this));
    }
};

TEST_F(EventBusTest, DispatchByIndexSeesAdditionsAndSkipsTheOneAfterARemoval) {
    Listener late = Make("late");
    Listener next = Make("next");
    Mutator m;
    m.log = &log;
    m.late = &late;
    EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&Mutator::AddLate>(&m));
    EventManager::GameRun(GameStatType::EndGame);
    EXPECT_EQ(log, (std::vector<std::string>{"adder", "late"})) << "a handler added during dispatch runs in it";

    EventManager::ResetForTests();
    log.clear();
    EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&Mutator::RemoveVictim>(&m));
    EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&Listener::OnFlow>(&next));
    // The remover runs at index 0 and takes itself off, `next` slides from index 1 to 0, and the
    // dispatch goes on to index 1, where nothing is left. The second run finds `next` at index 0.
    EventManager::GameRun(GameStatType::EndGame);
    EXPECT_EQ(log, (std::vector<std::string>{"remover"})) << "the one after a removed handler is skipped";
    log.clear();
    EventManager::GameRun(GameStatType::EndGame);
    EXPECT_EQ(log, (std::vector<std::string>{"next"}));
}

TEST_F(EventBusTest, DisplayHandlersNeedALiveOwnerAndAreRegisteredOnce) {
    Listener a = Make("a");
    Listener b = Make("b");
    Listener c = Make("c");
    EXPECT_TRUE(EventManager::GameEventOn(GameEventType::GameIn_HP, &a, EventDele::Of<&Listener::OnDisplay>(&a)));
    // Registering without an owner succeeds; the handler is just left out when the event runs.
    EXPECT_TRUE(EventManager::GameEventOn(GameEventType::GameIn_HP, nullptr, EventDele::Of<&Listener::OnDisplay>(&b)));
    // The owner is separate from the target `c`, so the test can end the owner's life while the
    // target stays valid.
    auto owner = std::make_unique<Listener>();
    EXPECT_TRUE(EventManager::GameEventOn(GameEventType::GameIn_HP, owner.get(), EventDele::Of<&Listener::OnDisplay>(&c)));
    {
        rt::LogCapture cap;
        // The same target and method under another owner still counts as registered: the call
        // returns false and logs the event's name.
        EXPECT_FALSE(EventManager::GameEventOn(GameEventType::GameIn_HP, &b, EventDele::Of<&Listener::OnDisplay>(&a)));
        EXPECT_TRUE(cap.Contains("GameIn_HP"));
    }
    FighterHpEvent payload;
    payload.mRoleID = "7";
    EventManager::GameEventRun(GameEventType::GameIn_HP, &payload);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "c:7"})) << "no owner: never called";
    owner.reset();
    log.clear();
    EventManager::GameEventRun(GameEventType::GameIn_HP, &payload);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7"})) << "a destroyed owner's handler is skipped";
    // Removal compares the handler only, not the owner.
    EventManager::GameEventOff(GameEventType::GameIn_HP, nullptr, EventDele::Of<&Listener::OnDisplay>(&a));
    log.clear();
    EventManager::GameEventRun(GameEventType::GameIn_HP, &payload);
    EXPECT_TRUE(log.empty());
    // The currency refresh carries no payload.
    EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, &a, EventDele::Of<&Listener::OnDisplay>(&a));
    EventManager::GameEventRun(GameEventType::Update_AllSceneMoney);
    EXPECT_EQ(log, (std::vector<std::string>{"a:null"}));
}

// The player's own hero keeps size 1 at any distance. For the others the size is 1 up to 5, falls
// evenly to 0.3 at 20 and stays there. At 12.5, halfway, it is 1 - 0.7 * 7.5 / 15 = 0.65.
TEST(OverheadBar, ScaleByDistanceFromThePlayersHero) {
    struct Case {
        bool main;
        float d;
        float size;
    };
    const Case cases[] = {{true, 100, 1}, {false, 0, 1},   {false, 4.99f, 1}, {false, 5, 1},
                          {false, 12.5f, 0.65f}, {false, 20, 0.3f}, {false, 20.01f, 0.3f}, {false, 500, 0.3f}};
    for (const auto& c : cases) EXPECT_NEAR(BarSizeForDistance(c.main, c.d), c.size, 1e-4f) << c.d;
}

}  // namespace
