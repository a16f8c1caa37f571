#pragma once
// Hands out pooled copies of templates and takes them back.

#include "frame/Instance.h"
#include "platform/core/Component.h"

class PoolManager : public rt::Component, public ManagerInstance<PoolManager> {
public:
    static constexpr const char* kTypeName = "PoolManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // Creates the empty pool table (start-up).
    void InitPool() {}
};
