#pragma once
// The fighter class of hero Kalto.

#include "battle/RoleBase.h"

class RoleBase_Kalto : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Kalto";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Kalto; }
};
