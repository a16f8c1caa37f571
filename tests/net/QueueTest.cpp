// The request queue: one call in flight, merge before the success callback,
// and every kind of failure reported once to the error callback.

#include "frame/EventManager.h"
#include "net/NetTestSupport.h"

using namespace nettest;

namespace {
// Sends calls through the network manager to a local capture server, steps frames until an outcome
// is heard, then compares three things: the requests the server saw, the callbacks that ran and
// the account snapshot. Scripted answers are used up in the order they were given, and a request
// without one gets a reply that counts as accepted. The logged-in snapshot starts with money 5
// while the scripted answers carry 99, so the money alone tells whether an answer was merged.
class Queue : public NetTest {};
}  // namespace

TEST_F(Queue, TheSecondCallLeavesOnlyAfterTheFirstCallsCallbacksRan) {
    LoggedIn();
    std::size_t seenDuringFirst = 0;
    Outcome second;
    Net().Send<calls::ThemeEquip>([&](const CallResult&) { seenDuringFirst = capture.Count(); }, 1);
    Net().Send<calls::ThemeEquip>(second.Hear(), 2);
    // The first call has already left the list and is in flight, so only the second is still
    // waiting in it.
    EXPECT_EQ(Net().HttpPostList.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return second.Done(); }));
    // The count was read inside the first callback; a 2 here would mean that the second request
    // had left before that callback ran.
    EXPECT_EQ(seenDuringFirst, 1u);
    auto reqs = capture.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_NE(reqs[0].Query().find("&id=1"), std::string::npos);
    EXPECT_NE(reqs[1].Query().find("&id=2"), std::string::npos);
}

TEST_F(Queue, AnAcceptedAnswerIsMergedBeforeTheSuccessCallback) {
    LoggedIn();
    std::string moneyInCallback;
    capture.Reply(200, R"({"code":0,"message":"","user":{"money":99,"equip_themes":{"1":1},"get_themes":[1]}})");
    Net().Send<calls::ThemeEquip>(
        [&](const CallResult& answer) {
            // Reads the snapshot and not the answer text: it held 5 before the call, so 99 can
            // only be there if the merge came first.
            if (answer.ok) moneyInCallback = NetAccount::CurAccount().CurAccountData.GetUser(Account_UserType::money);
        },
        1);
    ASSERT_TRUE(Settle());
    // A numeric 0 is success too.
    EXPECT_EQ(moneyInCallback, "99");
}

TEST_F(Queue, FailuresReachTheErrorCallbackLeaveTheSnapshotAndTheQueueGoesOn) {
    // Failing answers carry money too, so a wrongly merged one would show as 99 instead of 5 in
    // the check below.
    const std::string withMoney = R"("user":{"money":99,"equip_themes":{"1":1},"get_themes":[1]})";
    struct Case {
        const char* name;
        Scripted answer;
        bool textGiven;  // the answer text reaches the error callback
    };
    // Each case fails at a different point: the HTTP 500 body has the success code "0", so only
    // its status makes it a failure, and "[1,2]" is valid JSON but no object.
    std::vector<Case> cases = {
        {"refusal", {Scripted::Reply, 200, R"({"code":"10004","message":"金币不足",)" + withMoney + "}"}, true},
        {"not JSON", {Scripted::Reply, 200, "<html>bad gateway</html>"}, true},
        {"JSON array", {Scripted::Reply, 200, "[1,2]"}, true},
        {"empty answer", {Scripted::Reply, 200, ""}, true},
        {"HTTP 500", {Scripted::Reply, 500, R"({"code":"0",)" + withMoney + "}"}, true},
        {"dropped connection", {Scripted::Drop, 0, {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetAccount::CurAccount().ResetForTests();
        LoggedIn();
        // Only one answer is scripted, and the first call uses it up; the second call gets the
        // server's ordinary reply.
        capture.Push(c.answer);
        Outcome failing, next;
        Net().Send<calls::ThemeEquip>(failing.Hear(), 1);
        Net().Send<calls::ThemeEquip>(next.Hear(), 2);
        ASSERT_TRUE(RunUntil([&] { return next.Done(); }));
        EXPECT_TRUE(failing.completes.empty());
        ASSERT_EQ(failing.errors.size(), 1u);
        // A dropped connection has no answer body to compare, so for that case only the number of
        // errors is checked.
        if (c.textGiven) {
            EXPECT_EQ(failing.errors[0], c.answer.body);
        }
        EXPECT_EQ(NetAccount::CurAccount().CurAccountData.GetUser(Account_UserType::money), "5");
        EXPECT_EQ(next.completes.size(), 1u);
    }
}

TEST_F(Queue, AnAnswerThatNeverComesEndsAsANetworkFailure) {
    rt::HttpSettings quick;
    // Replaces the fixture's 10000 ms limit so that the hanging request is given up quickly;
    // TearDown puts the default settings back.
    quick.totalTimeoutMs = 300;
    rt::HttpClient::Default().Configure(quick);
    LoggedIn();
    capture.Hang();
    Outcome lost, next;
    Net().Send<calls::ThemeEquip>(lost.Hear(), 1);
    Net().Send<calls::ThemeEquip>(next.Hear(), 2);
    ASSERT_TRUE(RunUntil([&] { return next.Done(); }));
    EXPECT_EQ(lost.errors.size(), 1u);
    EXPECT_EQ(next.completes.size(), 1u);
}

TEST_F(Queue, ANoConnectionFailureIsReportedOnce) {
    // Relies on nothing listening on port 1 of this machine, so the connection itself fails and no
    // answer exists.
    NetSettings::Current().serverUrl = "http://127.0.0.1:1/";
    LoggedIn();
    Outcome o;
    Net().Send<calls::ClientGet>(o.Hear());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(o.errors.size(), 1u);
    EXPECT_TRUE(o.completes.empty());
}

TEST_F(Queue, AThrowingCallbackDoesNotStopTheQueue) {
    LoggedIn();
    Outcome next;
    Net().Send<calls::ClientGet>([](const CallResult&) { throw std::runtime_error("view gone"); });
    Net().Send<calls::ClientGet>(next.Hear());
    ASSERT_TRUE(RunUntil([&] { return next.Done(); }));
    EXPECT_EQ(next.completes.size(), 1u);
}

namespace {
// A view whose currency redraw fails.
struct ThrowingMoneyListener : rt::Object {
    int calls = 0;
    void OnMoney(EventArg) {
        // Counts before throwing, so the test can see that the listener was reached.
        ++calls;
        throw std::runtime_error("redraw failed");
    }
};
}  // namespace

TEST_F(Queue, AListenerThrowingDuringTheMergeDoesNotStopTheQueue) {
    LoggedIn();
    ThrowingMoneyListener listener;
    ASSERT_TRUE(EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, &listener,
                                          EventDele::Of<&ThrowingMoneyListener::OnMoney>(&listener)));
    const std::string rich = R"({"code":"0","user":{"money":99,"equip_themes":{"1":1},"get_themes":[1]}})";
    capture.Reply(200, rich);
    capture.Reply(200, rich);
    Outcome first, second;
    Net().Send<calls::ThemeEquip>(first.Hear(), 1);
    Net().Send<calls::ThemeEquip>(second.Hear(), 2);
    ASSERT_TRUE(RunUntil([&] { return second.Done(); }));
    // Both answers carry the same 99, yet the listener has to be called for each merge, not only
    // for a changed amount.
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(first.completes.size(), 1u);
    EXPECT_EQ(second.completes.size(), 1u);
    // The throw must not leave the running flag set once the queue is empty.
    EXPECT_FALSE(Net().isRunning);
    EXPECT_EQ(NetAccount::CurAccount().CurAccountData.GetUser(Account_UserType::money), "99");
    // The listener lives on this test's stack, so it is taken off before it goes out of scope.
    EventManager::GameEventOff(GameEventType::Update_AllSceneMoney, &listener,
                               EventDele::Of<&ThrowingMoneyListener::OnMoney>(&listener));
}

TEST_F(Queue, WithoutASuccessCallbackTheAnswerIsNotMerged) {
    LoggedIn();
    capture.Reply(200, R"({"code":"0","user":{"money":99,"equip_themes":{"1":1},"get_themes":[1]}})");
    Net().Send<calls::ClientGet>(nullptr);
    // Nobody hears this answer, so the wait is for the queue to become idle.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(NetAccount::CurAccount().CurAccountData.GetUser(Account_UserType::money), "5");
}

TEST_F(Queue, TheTokenNeverReachesTheLog) {
    // Capturing starts before the login, so the token is watched for from the moment it enters the
    // snapshot.
    rt::LogCapture log;
    LoggedIn("SeCrEtToKeN123");
    capture.Reply(500, R"({"code":"50000","token":"SeCrEtToKeN123"})");
    Outcome o;
    Net().Send<calls::ThemeEquip>(o.Hear(), 1);
    ASSERT_TRUE(RunUntil([&] { return o.Done(); }));
    EXPECT_EQ(log.Count("SeCrEtToKeN123"), 0);
    // Shows that the failure was logged at all; without this line a silent log would also give a
    // count of 0.
    EXPECT_TRUE(log.Contains("Http请求失败"));
}
