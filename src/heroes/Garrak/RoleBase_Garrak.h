#pragma once
// The fighter class of hero Garrak. Its skills live next to it, one class per
// file pair: Garrak_skill_one.h/.cpp, Garrak_skill_two.h/.cpp, Garrak_skill_three.h/.cpp.

#include "battle/RoleBase.h"

class RoleBase_Garrak : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Garrak";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Garrak; }
};
