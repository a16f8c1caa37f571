#pragma once
// The fighter class of hero Kalto. Its skills live next to it, one class per
// file pair: Kalto_skill_one.h/.cpp, Kalto_skill_two.h/.cpp, Kalto_skill_three.h/.cpp.

#include "battle/RoleBase.h"

class RoleBase_Kalto : public RoleBase {
public:
    static constexpr const char* kTypeName = "RoleBase_Kalto";
    std::string TypeName() const override { return kTypeName; }
    RoleKingType RoleKing() const override { return RoleKingType::Kalto; }
};
