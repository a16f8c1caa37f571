/*
 * Builds request bodies as plain text and sends them through a queue, one at a time. Each NET_
 * method makes a complete HttpPost and hands it to HttpPostRequest; HttpPostRequest_Send takes the
 * front entry, and its answer handler runs one callback and then starts the next entry. Login
 * stores SDK_OpenId, which later event bodies read when they are built, so it should come first.
 * InitSDK must have filled the headers before the first send, as they are copied at that moment.
 */
#include "net/TesselSDK.h"

#include "frame/Developer.h"
#include "net/NetCodec.h"
#include "net/NetSettings.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/http/HttpClient.h"

void TesselSDK::OnUpdate() {
    // Null callbacks are allowed here because the answer handler tests each one before calling it.
    if (Developer::DebugKeys() && rt::Input::KeyPressed("A")) NET_reqLogin(nullptr, nullptr, kDefaultOpenId);
}

void TesselSDK::InitSDK() {
    // Clearing first lets a repeated call leave two headers instead of four.
    requestHeader.clear();
    requestHeader.emplace_back("Content-Type", "application/json");
    requestHeader.emplace_back("appid", AppId);
}

std::string TesselSDK::LoginBody() const {
    return std::string("{\"openid\": \"") + SDK_OpenId + "\" ,\"nickname\": \"" + " \" ,\"headicon\": \"" +
           "\"  ,\"channel\": \"" + "\"  ,\"sourceOpenid\": \"" + "\" }";
}

std::string TesselSDK::ConfigBody() { return std::string("{\"param\": \"") + "[\"ShareFailContent\"]" + "\"}"; }

std::string TesselSDK::EventBody(const std::string& eventId, const std::string& detail,
                                 const std::string& extraNum) const {
    std::string list = std::string("[{\"eventId\": \"") + eventId + "\" ,\"detail\": \"" + detail +
                       " \" ,\"extraNum\": \"" + extraNum + "\" }]";
    return std::string("{\"appid\": \"") + AppId + "\" ,\"uuid\": \"" + SDK_OpenId + " \" ,\"channel\": \"" +
           "\"  ,\"list\": \"" + list + "\"}";
}

void TesselSDK::NET_reqLogin(NetCallback completecb, NetCallback errorcb, const std::string& openId) {
    // Has to precede LoginBody, which reads the member. The id stays set even if the login then
    // fails.
    SDK_OpenId = openId.empty() ? kDefaultOpenId : openId;
    HttpPost p(NetSettings::Current().SdkLoginBase() + kReqLoginPath, std::move(completecb), std::move(errorcb));
    p.hasToken = false;
    p.paramBody = LoginBody();
    HttpPostRequest(std::move(p));
}

void TesselSDK::NET_reqConfig(NetCallback completecb, NetCallback errorcb) {
    HttpPost p(NetSettings::Current().SdkLoginBase() + kReqConfigPath, std::move(completecb), std::move(errorcb));
    p.hasToken = false;
    p.paramBody = ConfigBody();
    HttpPostRequest(std::move(p));
}

void TesselSDK::NET_pushEvents(NetCallback completecb, NetCallback errorcb, const std::string& eventId,
                               const std::string& detail, const std::string& extraNum) {
    HttpPost p(NetSettings::Current().SdkEventBase() + kPushEventsPath, std::move(completecb), std::move(errorcb));
    p.hasToken = false;
    p.paramBody = EventBody(eventId, detail, extraNum);
    HttpPostRequest(std::move(p));
}

void TesselSDK::HttpPostRequest(HttpPost post) {
    HttpPostList.push_back(std::move(post));
    // With a request under way the new one only waits; the answer handler picks it up.
    if (!isRunning) HttpPostRequest_Send();
}

void TesselSDK::HttpPostRequest_Send() {
    if (HttpPostList.empty()) return;
    // Set before the post goes out, so that a call made meanwhile is queued and not sent
    // alongside.
    isRunning = true;
    HttpPost post = std::move(HttpPostList.front());
    HttpPostList.pop_front();
    rt::Ref<TesselSDK> self(this);
    rt::HttpHeaders headers(requestHeader.begin(), requestHeader.end());
    rt::HttpClient::Default().Post(
        post.protocol, headers, post.paramBody,
        [self, completecb = std::move(post.completecb), errorcb = std::move(post.errorcb)](const rt::HttpResponse& r) {
            if (!self.Get()) return;
            // An exception derived from std::exception ends here, so a throwing callback cannot
            // skip the code below that clears isRunning; otherwise the queue would stay blocked.
            auto invoke = [](const NetCallback& cb, const std::string& text) {
                if (!cb) return;
                try {
                    cb(text);
                } catch (const std::exception& e) {
                    rt::LogError(rt::Cat("SDK回调异常-->>>", e.what()));
                }
            };
            if (r.Failed()) {
                rt::LogError(rt::Cat("SDK请求失败-->>>", r.error, " 回复-->>>", NetCodec::RedactSecrets(r.body)));
                invoke(errorcb, r.body);
            } else {
                invoke(completecb, r.body);
            }
            // Asked again because the callback may have destroyed the component. isRunning drops
            // only after the callback, so requests made inside it line up behind those already
            // waiting. With an empty queue the send returns at once and isRunning stays false.
            if (TesselSDK* me = self.Get()) {
                me->isRunning = false;
                me->HttpPostRequest_Send();
            }
        });
}
