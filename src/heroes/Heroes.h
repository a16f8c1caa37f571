#pragma once
// Makes a hero copy a fighter: adds the fighter class of the hero type.

#include "battle/RoleBase.h"

namespace rt {
class SceneObject;
}

// Adds RoleBase_<hero> for hero type 0..4; nullptr (logged) for any other type.
RoleBase* AddHeroFighter(rt::SceneObject& obj, int roleType);
