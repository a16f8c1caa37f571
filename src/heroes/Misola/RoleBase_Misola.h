#pragma once
// The fighter class of hero Misola. Its skills live next to it, one class per
// file pair: Misola_skill_one.h/.cpp, Misola_skill_two.h/.cpp, Misola_skill_three.h/.cpp.

#include "battle/RoleBase.h"

class RoleBase_Misola : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Misola";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Misola; }
};
