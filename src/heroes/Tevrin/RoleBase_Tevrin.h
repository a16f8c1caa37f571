#pragma once
// The fighter class of hero Tevrin.

#include "battle/RoleBase.h"

class RoleBase_Tevrin : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Tevrin";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Tevrin; }
};
