#pragma once
// The fighter class of hero Tevrin. Its skills live next to it, one class per
// file pair: Tevrin_skill_one.h/.cpp, Tevrin_skill_two.h/.cpp, Tevrin_skill_three.h/.cpp.

#include "battle/RoleBase.h"

class RoleBase_Tevrin : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Tevrin";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Tevrin; }
};
