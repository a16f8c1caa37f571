/*
 * Picks a maker function by the number of the kind and lets it build the prop. The table is read
 * by position, so its rows must stay in the order of the PropsType values; a new kind needs its
 * row at its own number.
 */
#include "battle/props/RolePropsFactory.h"

#include "battle/props/RoleProps_Defend.h"
#include "battle/props/RoleProps_Exp.h"
#include "battle/props/RoleProps_Exp_Big.h"
#include "battle/props/RoleProps_FlyKnife.h"
#include "battle/props/RoleProps_Gold.h"
#include "battle/props/RoleProps_HP.h"
#include "battle/props/RoleProps_SpAdd.h"

namespace {

// Gives the classes' constructors one common signature, so that plain function pointers can sit in
// one table.
template <typename T>
std::unique_ptr<RolePropsBase> Make() {
    return std::make_unique<T>();
}

using Maker = std::unique_ptr<RolePropsBase> (*)();

// Indexed by PropsType.
constexpr Maker kKinds[] = {
    &Make<RolePropsBase>,      // None
    &Make<RoleProps_HP>,       // Hp
    &Make<RoleProps_Defend>,   // Defend
    &Make<RoleProps_SpAdd>,    // SpAdd
    &Make<RoleProps_FlyKnife>, // FlyKnife
    &Make<RoleProps_Exp>,      // Exp
    &Make<RoleProps_Exp_Big>,  // Exp_Big
    &Make<RoleProps_Gold>,     // Gold
};

}  // namespace

std::unique_ptr<RolePropsBase> NewRoleProps(PropsType type) {
    const int i = static_cast<int>(type);
    if (i >= 0 && i < static_cast<int>(std::size(kKinds))) return kKinds[i]();
    // The plain prop keeps the number it was asked for, so MRropsType still reports it.
    return std::make_unique<RolePropsBase>(type);
}
