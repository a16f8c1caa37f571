#pragma once
// The roster of the match: the fighters and their birth data.

#include "frame/Instance.h"
#include "platform/core/Component.h"

class RoleManager : public rt::Component, public ManagerInstance<RoleManager> {
public:
    static constexpr const char* kTypeName = "RoleManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // Start-up hook; no work at this point.
    void InitRole() {}
};
