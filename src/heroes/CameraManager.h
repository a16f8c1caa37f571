#pragma once
// The battle camera's controller: follows its target with the configured
// offset, angles and field of view.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CameraManager : public rt::Component {
public:
    static constexpr const char* kTypeName = "CameraManager";
    std::string TypeName() const override { return kTypeName; }

    static rt::Ref<CameraManager> _instance;
    void OnCreate() override { _instance = this; }
};
