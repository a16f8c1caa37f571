#pragma once
// The platform SDK client: login, lobby configuration and the event log.
// Requests are queued and sent one at a time with ready bodies; answers are
// handed to the callbacks unexamined.

#include "frame/Instance.h"
#include "net/HttpPost.h"
#include "net/NetCallback.h"
#include "platform/core/Component.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class TesselSDK : public rt::Component, public ManagerInstance<TesselSDK> {
public:
    static constexpr const char* kTypeName = "TesselSDK";
    // The identity every client without a platform login shares.
    static constexpr const char* kDefaultOpenId = "nimb_1122334455";
    static constexpr const char* kReqLoginPath = "default/login/reqLogin";
    static constexpr const char* kReqConfigPath = "default/lobby/reqConfig";
    static constexpr const char* kPushEventsPath = "collect/pushEvents";

    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override {
        StoreInstance(this);
        InitSDK();
    }
    // Desktop test aid: key A sends a platform login.
    void OnUpdate() override;

    std::string AppId = "android_brax_official";
    std::vector<std::pair<std::string, std::string>> requestHeader;
    std::deque<HttpPost> HttpPostList;
    bool isRunning = false;
    std::string SDK_OpenId;

    // Sets up the request headers (start-up).
    void InitSDK();
    // The platform SDK login; its answer only sets the user id of the native proxy.
    void NET_reqLogin(NetCallback completecb, NetCallback errorcb, const std::string& openId);
    void NET_reqConfig(NetCallback completecb, NetCallback errorcb);
    void NET_pushEvents(NetCallback completecb, NetCallback errorcb, const std::string& eventId,
                        const std::string& detail, const std::string& extraNum);

    void HttpPostRequest(HttpPost post);
    void HttpPostRequest_Send();

    // The bodies, exactly as the platform service reads them.
    std::string LoginBody() const;
    static std::string ConfigBody();
    std::string EventBody(const std::string& eventId, const std::string& detail, const std::string& extraNum) const;
};
