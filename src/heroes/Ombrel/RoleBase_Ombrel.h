#pragma once
// The fighter class of hero Ombrel.

#include "battle/RoleBase.h"

class RoleBase_Ombrel : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Ombrel";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Ombrel; }
};
