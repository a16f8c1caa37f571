#pragma once
// A test component: writes the name of every collider entering its object's
// trigger volume to the log.

#include "platform/core/Component.h"

#include <string>

class CeShi : public rt::CloneableComponent<CeShi> {
public:
    static constexpr const char* kTypeName = "CeShi";
    std::string TypeName() const override { return kTypeName; }

    void OnTriggerEnter(rt::Collider* other) override;
};
