#pragma once
// Makes the prop of a kind: the kind's class for Hp … Gold, a plain
// RolePropsBase (which does nothing) for None and for a number without a class.

#include "battle/props/RolePropsBase.h"

#include <memory>

std::unique_ptr<RolePropsBase> NewRoleProps(PropsType type);
