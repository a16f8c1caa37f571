#pragma once
// Music and sound effects under the player's switches.

#include "frame/Instance.h"
#include "platform/core/Component.h"

class SoundManager : public rt::Component, public ManagerInstance<SoundManager> {
public:
    static constexpr const char* kTypeName = "SoundManager";
    std::string TypeName() const override { return kTypeName; }
    void OnCreate() override { StoreInstance(this); }

    // Applies the stored music and sound switches.
    void SetSound() {}
};
