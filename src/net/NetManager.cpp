#include "net/NetManager.h"

#include "data/Tool.h"
#include "frame/EventManager.h"
#include "frame/TextManager.h"
#include "net/KeptCalls.h"
#include "net/NetAccount.h"
#include "net/NetCodec.h"
#include "net/NetSettings.h"
#include "platform/core/Log.h"
#include "platform/http/HttpClient.h"

#include <charconv>

namespace {

// Runs a caller's callback; a failing one is logged and the queue goes on.
template <typename Callback, typename Arg>
void Invoke(const Callback& cb, const Arg& arg) {
    if (!cb) return;
    try {
        cb(arg);
    } catch (const std::exception& e) {
        rt::LogError(rt::Cat("回调异常-->>>", e.what()));
    }
}

std::string Now() { return std::to_string(Tool::NowUnixSeconds()); }

// Copies the pair list into the client's header type for each request, so requestHeader itself
// stays unchanged.
rt::HttpHeaders Headers(const std::vector<std::pair<std::string, std::string>>& h) { return {h.begin(), h.end()}; }

}  // namespace

void NetManager::OnCreate() {
    StoreInstance(this);
    mNetAccount = &NetAccount::CurAccount();
    requestHeader.clear();
    requestHeader.emplace_back("Content-Type", "application/json");
    requestHeader.emplace_back("sKey", NetSettings::Current().accessKey);
}

std::string NetManager::FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

CallValue::CallValue(float number) : text_(NetManager::FloatText(number)) {}

std::string NetManager::WirePath(const calls::Call& call) {
    return (call.doubledSlash ? "/" : "") + std::string(call.path);
}

std::string NetManager::Address(const calls::Call& call) { return NetSettings::Current().serverUrl + WirePath(call); }

// ---- queue ----------------------------------------------------------------

void NetManager::Enqueue(const calls::Call& call, std::vector<std::string> values, CallDone done) {
    QueuedCall q;
    q.call = &call;
    q.done = std::move(done);
    q.params.reserve(values.size() + 1);
    if (call.stamped) q.params.emplace_back("t", Now());
    for (std::size_t i = 0; i < values.size() && i < call.params.count; ++i)
        q.params.emplace_back(std::string(call.params.names[i]), std::move(values[i]));
    HttpPostRequest(std::move(q));
}

void NetManager::SendValues(const calls::Call& call, std::vector<std::string> values, CallDone done) {
    if (values.size() != call.params.count) {
        rt::LogError(rt::Cat("请求参数个数不对-->>>", call.path, " ", values.size(), "/", call.params.count));
        return;
    }
    Enqueue(call, std::move(values), std::move(done));
}

void NetManager::HttpPostRequest(QueuedCall call) {
    HttpPostList.push_back(std::move(call));
    if (!isRunning) HttpPostRequest_Send();
}

std::string NetManager::BuildQuery(const QueuedCall& post, const std::string& token) {
    std::string query = "token=" + NetCodec::PercentEncode(token) + "&";
    if (post.call->form == calls::Form::Encoded) {
        const std::string& alphabet = NetSettings::Current().alphabet;
        std::uniform_int_distribution<int> draw(0, 99);
        std::string filler;
        for (int i = 0; i < 4; ++i) filler += alphabet[static_cast<std::size_t>(draw(mFiller) % 36) % alphabet.size()];
        // Values are JSON-escaped, and the Base64 covers their UTF-8 bytes, so
        // quotes and non-ASCII text arrive as they were typed.
        std::string json = "{";
        bool first = true;
        for (const auto& [name, value] : post.params) {
            if (!first) json += ',';
            first = false;
            json += '"' + NetCodec::JsonEscape(name) + "\":\"" + NetCodec::JsonEscape(value) + '"';
        }
        json += '}';
        query += "_r=" + filler + NetCodec::base64Encode(json);
    } else {
        bool first = true;
        for (const auto& [name, value] : post.params) {
            if (!first) query += '&';
            first = false;
            query += NetCodec::PercentEncode(name) + "=" + NetCodec::PercentEncode(value);
        }
    }
    return query;
}

void NetManager::HttpPostRequest_Send() {
    if (HttpPostList.empty()) return;
    isRunning = true;
    QueuedCall post = std::move(HttpPostList.front());
    HttpPostList.pop_front();
    std::string token = mNetAccount ? mNetAccount->CurAccountData.MToken() : std::string();
    std::string query = BuildQuery(post, token);
    PostRequest(*post.call, query, std::move(post.done));
}

void NetManager::PostRequest(const calls::Call& call, const std::string& query, CallDone done) {
    std::string url = Address(call) + "?" + query;
    std::string path = WirePath(call);
    rt::Ref<NetManager> self(this);
    rt::HttpClient::Default().Post(
        url, Headers(requestHeader), query, [self, path, done = std::move(done)](const rt::HttpResponse& r) {
            NetManager* me = self.Get();
            if (!me) return;  // the manager went away with its scene
            // Whatever the answer's handling throws, this request is over:
            // the queue moves on once the callbacks have returned or failed.
            struct Finish {
                rt::Ref<NetManager> manager;
                ~Finish() {
                    if (NetManager* m = manager.Get()) m->FinishRequest();
                }
            } finish{self};
            if (r.Failed()) {
                rt::LogError(rt::Cat("Http请求失败-->>>", path, " ", NetCodec::RedactSecrets(r.error), " 回复-->>>",
                                    NetCodec::RedactSecrets(r.body)));
                // A call nobody waits for is sent, and its answer left alone.
                if (!done) return;
                CallResult result = CallResult::Parse(r.body, false);
                rt::LogInfo(rt::Cat("Error! Http request error...", result.message));
                Invoke(done, result);
            } else if (done) {
                me->onHttpRequestComplete(CallResult::Parse(r.body, true), done);
            }
        });
}

void NetManager::onHttpRequestComplete(CallResult result, const CallDone& done) {
    if (!result.ok) {
        std::string message = result.body ? result.message : "回复不是JSON对象: " + result.parseError;
        rt::LogInfo(rt::Cat("Error! Http request complete error", message));
        Invoke(done, result);
        return;
    }
    // The merge raises the money event, so listeners of every view run inside
    // it: guard it like the callbacks. A merge that failed part way still
    // reports success, as the backend accepted the call.
    if (mNetAccount) {
        try {
            mNetAccount->SetAccountData(result.text, nullptr);
        } catch (const std::exception& e) {
            rt::LogError(rt::Cat("回复合并异常-->>>", e.what()));
        }
    }
    Invoke(done, result);
}

void NetManager::FinishRequest() {
    // Cleared before sending, because HttpPostRequest_Send returns early on an empty queue and
    // would leave the flag set; later calls would then wait for an answer that is not coming.
    isRunning = false;
    HttpPostRequest_Send();
}

// ---- login ----------------------------------------------------------------

std::string NetManager::BuildLoginQuery() const {
    const NetAccount& a = *mNetAccount;
    // A new account is named by the backend when the login names none; in a
    // language other than the backend's own the login names it in that
    // language's words (an existing account keeps its name either way).
    const std::string nickname = a.NickName.empty() && TextManager::Current().Language() != text::kDefaultLanguage
                                     ? Tr("lobby.player_name")
                                     : a.NickName;
    const std::string* values[] = {&a.Code,     &nickname,   &a.Avatar,  &a.Gender,  &a.Country, &a.Province,
                                   &a.City,     &a.Device,   &a.ShareId, &a.Scene,   &a.ver};
    static_assert(std::size(values) == calls::Login.params.count, "one value per login parameter");
    std::string query;
    for (std::size_t i = 0; i < calls::Login.params.count; ++i) {
        if (i > 0) query += '&';
        query += std::string(calls::Login.params.names[i]) + "=" + NetCodec::PercentEncode(*values[i]);
        // The device's value has always been followed by a bare '$' the
        // backend ignores; the address keeps it.
        if (values[i] == &a.Device) query += '$';
    }
    return query;
}

void NetManager::LoadNimb(const std::string& code) {
    // The device identity is made (or read back) when the first login needs it.
    if (!mNetAccount) mNetAccount = &NetAccount::CurAccount();
    if (mNetAccount->Code.empty()) mNetAccount->InitLoginParams();
    if (LoginNumber < 0) return;
    --LoginNumber;
    mLoginStage = LoginStage::Running;
    mLoginFailure.clear();
    mLoginRefusal.clear();
    if (!code.empty()) mNetAccount->Code = code;
    LoginRequest(BuildLoginQuery(), [this](const std::string& t) { LoadNimb_Completecb(t); },
                 [this](const std::string& t) { LoadNimb_Errorcb(t); });
}

void NetManager::LoginRequest(const std::string& query, NetCallback completecb, NetCallback errorcb) {
    std::string url = Address(calls::Login) + "?" + query;
    rt::Ref<NetManager> self(this);
    rt::HttpClient::Default().Post(
        url, Headers(requestHeader), query,
        [self, completecb = std::move(completecb), errorcb = std::move(errorcb)](const rt::HttpResponse& r) {
            if (!self.Get()) return;
            if (r.Failed()) {
                rt::LogError(rt::Cat("登陆请求失败-->>>", NetCodec::RedactSecrets(r.error), " 回复-->>>",
                                    NetCodec::RedactSecrets(r.body)));
                Invoke(errorcb, std::string());
                return;
            }
            Invoke(completecb, r.body);
        });
}

void NetManager::LoadNimb_Completecb(const std::string& text) {
    auto table = Tool::AnalayJsonString(text);
    if (!table || table->Text("code") != "0") {
        rt::LogError("登陆失败");
        // A banned account: the player reads why, not a bare retry notice.
        if (table && table->Text("code") == "10007") mLoginRefusal = table->Text("message");
        LoginFailed(rt::Cat("后台拒绝登录: ", table ? table->Text("message") : std::string("回复不是JSON对象")));
        return;
    }
    // The token authorises every later call: the log shows only that it came.
    rt::LogInfo(rt::Cat("登陆成功JSON--》", NetCodec::RedactToken(table->Text("token"))));
    mNetAccount->SetAccountData(text, [this](const std::string& t) { SetAccountDataCallBack(t); });
}

void NetManager::LoadNimb_Errorcb(const std::string& /*text*/) {
    rt::LogError("SDK--->>登陆失败");
    // The transfer's own error is in the line before; the retry was the last attempt.
    if (LoginNumber < 0) {
        LoginFailed(rt::Cat("登录请求两次都没有得到回复 (", Address(calls::Login), ")"));
        return;
    }
    LoadNimb("");
}

void NetManager::SetAccountDataCallBack(const std::string& /*text*/) {
    rt::LogInfo("SDK--->>登陆完成");
    mLoginStage = LoginStage::Done;
    EventManager::GameRun(GameStatType::LoginServer);
    // What an earlier run could not deliver goes first.
    kept_calls::ResendKept();
}

// Also called by NetAccount when the tables cannot be loaded. A finished login stays finished;
// otherwise the stage becomes Failed, which lets RetryLogin through, and the newest reason
// replaces the earlier one.
void NetManager::LoginFailed(const std::string& what) {
    if (mLoginStage == LoginStage::Done) return;
    mLoginStage = LoginStage::Failed;
    mLoginFailure = what;
    rt::LogError(rt::Cat("登录失败,等待玩家重试-->>>", what));
}

void NetManager::RetryLogin() {
    if (mLoginStage == LoginStage::Running || mLoginStage == LoginStage::Done) return;
    rt::LogInfo("重新登录-->>>");
    // One allows two attempts, as LoadNimb still runs when the count is 0.
    LoginNumber = 1;
    if (!mNetAccount) mNetAccount = &NetAccount::CurAccount();
    // Without this, a snapshot left by a login that stopped at the tables would send the next
    // answer down the merge path, which reports completion without loading them. NetAccount's note
    // of a failed cache survives the call, so the next load asks the backend.
    mNetAccount->ForgetAccountData();
    LoadNimb("");
}
