#pragma once
// The opponents' decision machine: wait, press, walk in a turned direction,
// chase the nearest fighter, release the charge in range, turn away from
// walls. It owns no rules of the fighter: it acts only through the fighter's
// entry points, the same input a finger gives (press, drag, release), so an
// opponent plays exactly by the player's rules. One per opponent, stepped
// from the fighter's timer.

class RoleBase;

class RoleAi {
public:
    explicit RoleAi(RoleBase& role) : mRole(role) {}

    RoleBase& Role() const { return mRole; }

private:
    RoleBase& mRole;
};
