#pragma once
// One fighter's roguelike upgrades: the accumulated value of each upgrade type.
// A total is recorded by SetRoguelikeType; the callback given with it (the
// fighter's AddRoguelikeCallBack) turns the added value into a statistic.

#include "data/GameEnums.h"

#include <array>
#include <functional>

class RoleBase;

class RoguelikeBase {
public:
    using CallBack = std::function<void(RoguelikeType type, float value)>;

    explicit RoguelikeBase(RoleBase* roleBase = nullptr) : mRoleBase(roleBase) {}

    // The accumulated value of a type; 0 when none was recorded or the type is unknown.
    float GetRoguelikeType(RoguelikeType type) const;
    // Adds `value` to the type's total and, when a callback is given, calls it
    // with the type and the added value. A type outside none..Type_End is ignored.
    void SetRoguelikeType(RoguelikeType type, float value, const CallBack& callback = nullptr);

    RoleBase* mRoleBase = nullptr;
    std::array<float, static_cast<int>(RoguelikeType::Type_End) + 1> mRoguelikeDic{};
};
