#pragma once
// The platform SDK client: login, lobby configuration and the event log.

#include "frame/Instance.h"
#include "platform/core/Component.h"

#include "net/NetCallback.h"

#include <string>

class TesselSDK : public rt::Component, public ManagerInstance<TesselSDK> {
public:
    static constexpr const char* kTypeName = "TesselSDK";
    std::string TypeName() const override { return kTypeName; }
    // Only survives scene changes on creation; the instance is stored through Instance().
    void OnCreate() override { object().SetPersistent(); InitSDK(); }

    // Sets up the request headers (start-up).
    void InitSDK() {}
    // The platform SDK login; its answer only sets the user id of the native proxy.
    void NET_reqLogin(NetCallback completecb, NetCallback errorcb, const std::string& openId) {
        (void)completecb;
        (void)errorcb;
        (void)openId;
    }
};
