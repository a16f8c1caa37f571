#pragma once
// Markers in Garrak's model: the first child of the Garrak_Weapon object is
// the weapon point of the strike sweep; the first child of the
// Garrak_WeaponFx object is the weapon glow.

#include "platform/core/Component.h"

class Garrak_Weapon : public rt::CloneableComponent<Garrak_Weapon> {
public:
    static constexpr const char* kTypeName = "Garrak_Weapon";
    std::string TypeName() const override { return kTypeName; }
};

class Garrak_WeaponFx : public rt::CloneableComponent<Garrak_WeaponFx> {
public:
    static constexpr const char* kTypeName = "Garrak_WeaponFx";
    std::string TypeName() const override { return kTypeName; }
};
