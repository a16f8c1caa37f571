#pragma once
// The game backend client: one queued request at a time.

#include "frame/Instance.h"
#include "platform/core/Component.h"

#include <string>

class NetManager : public rt::Component, public ManagerInstance<NetManager> {
public:
    static constexpr const char* kTypeName = "NetManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // The game backend login with the platform open id.
    void LoadNimb(const std::string& openId) { (void)openId; }
};
