#pragma once
// The fighter class of hero Misola.

#include "battle/RoleBase.h"

class RoleBase_Misola : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Misola";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Misola; }
};
