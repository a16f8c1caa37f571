#pragma once
// The game backend client. Calls are queued and sent one at a time; an
// accepted answer is merged into the account snapshot before the caller hears
// of it. The login goes around the queue. What a call sends comes from its
// entry in schema/BackendCalls.h; its answer reaches the caller parsed once,
// as a CallResult.

#include "frame/Instance.h"
#include "net/CallResult.h"
#include "net/NetCallback.h"
#include "platform/core/Component.h"
#include "schema/BackendCalls.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class NetAccount;

// One value of a call's parameter, as the backend reads it: text as it is,
// whole numbers in decimal, floats in their shortest decimal form ("37.5").
class CallValue {
public:
    CallValue(std::string text) : text_(std::move(text)) {}
    CallValue(const char* text) : text_(text) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    CallValue(T number) : text_(std::to_string(number)) {}
    CallValue(float number);
    std::string&& Take() && { return std::move(text_); }

private:
    std::string text_;
};

// One call waiting in the queue: its entry, its parameters as they will be
// sent ("t" included) and who hears the answer.
struct QueuedCall {
    const calls::Call* call = nullptr;
    std::vector<std::pair<std::string, std::string>> params;
    CallDone done;
};

class NetManager : public rt::Component, public ManagerInstance<NetManager> {
public:
    static constexpr const char* kTypeName = "NetManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override;

    // Fixed request headers, in the order they are sent.
    std::vector<std::pair<std::string, std::string>> requestHeader;
    std::deque<QueuedCall> HttpPostList;
    bool isRunning = false;
    // Login attempts left after the first one.
    int LoginNumber = 1;
    NetAccount* mNetAccount = nullptr;

    // Queues call `C` with one value per parameter of its entry, in the
    // entry's order; `done` hears the answer (it may be empty). A stamped call
    // sends "t" first, taken now.
    template <const calls::Call& C, typename... V>
    void Send(CallDone done, V&&... values) {
        static_assert(sizeof...(V) == C.params.count, "one value per parameter of the call's entry");
        std::vector<std::string> texts;
        texts.reserve(sizeof...(V));
        (texts.push_back(CallValue(std::forward<V>(values)).Take()), ...);
        Enqueue(C, std::move(texts), std::move(done));
    }

    // Send with the values as texts (a call kept and sent again later); a
    // count other than the entry's is logged and the call is not sent.
    void SendValues(const calls::Call& call, std::vector<std::string> values, CallDone done);

    // The query text of a queued call with the given token (both body forms).
    std::string BuildQuery(const QueuedCall& call, const std::string& token);
    // The call's address: the backend's base address, then its path (after a
    // second '/' for the entries that always had one).
    static std::string Address(const calls::Call& call);
    // The path as it follows the base address ("mall/buy" or "/mall/buy").
    static std::string WirePath(const calls::Call& call);

    // Login (around the queue).
    void LoadNimb(const std::string& code);
    void LoadNimb_Completecb(const std::string& text);
    void LoadNimb_Errorcb(const std::string& text);
    void SetAccountDataCallBack(const std::string& text);
    // The login query for the current login parameters.
    std::string BuildLoginQuery() const;

    // Where the login stands. It fails after its one retry of a transfer
    // failure, on a refusal, on a failed table call or on a cached document
    // that does not load; the load view then shows a notice whose button
    // calls RetryLogin.
    enum class LoginStage { NotStarted, Running, Done, Failed };
    LoginStage MLoginStage() const { return mLoginStage; }
    // What failed, in the log's words ("" unless Failed).
    const std::string& MLoginFailure() const { return mLoginFailure; }
    // The backend's own words when it refused the login for the player to
    // read (a banned account, code 10007), else "".
    const std::string& MLoginRefusal() const { return mLoginRefusal; }
    // Records the failure (logged) and ends this login.
    void LoginFailed(const std::string& what);
    // A fresh login with the same code, with its own one retry; the snapshot
    // of a half-done login is dropped, so the tables load again.
    void RetryLogin();

    // Decimal text of a float as the backend expects it ("500", "37.5").
    static std::string FloatText(float v);

private:
    void Enqueue(const calls::Call& call, std::vector<std::string> values, CallDone done);
    void HttpPostRequest(QueuedCall call);
    void HttpPostRequest_Send();
    void PostRequest(const calls::Call& call, const std::string& query, CallDone done);
    void LoginRequest(const std::string& query, NetCallback completecb, NetCallback errorcb);
    void onHttpRequestComplete(CallResult result, const CallDone& done);
    void FinishRequest();

    std::mt19937 mFiller{std::random_device{}()};
    LoginStage mLoginStage = LoginStage::NotStarted;
    std::string mLoginFailure;
    std::string mLoginRefusal;
};
