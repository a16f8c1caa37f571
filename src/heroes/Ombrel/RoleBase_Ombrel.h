#pragma once
// The fighter class of hero Ombrel. Its skills live next to it, one class per
// file pair: Ombrel_skill_one.h/.cpp, Ombrel_skill_two.h/.cpp, Ombrel_skill_three.h/.cpp.

#include "battle/RoleBase.h"

class RoleBase_Ombrel : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Ombrel";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Ombrel; }
};
