#pragma once
// The fighter class of hero Garrak.

#include "battle/RoleBase.h"

class RoleBase_Garrak : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Garrak";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Garrak; }
};
