#pragma once
// The hit rules every fighter and every skill share, as free functions of
// plain values (no scene, no fighter): damage from attack, attack adds and
// defence, shield absorption, who may hit whom. The fighter's combat file
// (RoleBase_Combat.cpp) and the skills apply them; tests call them directly.
