#pragma once
// Loads the templates and clips by folder.

#include "frame/Instance.h"
#include "platform/core/Component.h"

class ResourcesManager : public rt::Component, public ManagerInstance<ResourcesManager> {
public:
    static constexpr const char* kTypeName = "ResourcesManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // Starts loading the clips and the five template folders (start-up).
    void InitRes() {}
};
