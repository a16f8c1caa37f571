/*
 * Hands tests references to the private parts of a fighter, so that a scenario can set a value or
 * read it back directly. The struct uses the friendship RoleBase grants, and the free functions in
 * battle_test forward to it. A write through one of these references changes the fighter at once,
 * without going through its own methods, so a test must itself keep related values in step. A
 * reference must not be used after its fighter is gone.
 */
#pragma once
// Tests reach a fighter's private state by concern through these (RoleBase
// names FighterAccess a friend): set-up values a scenario needs and what a
// check reads. Included by BattleFixture.h.

#include "battle/RoleAi.h"
#include "battle/RoleBase.h"

// The friendship covers this struct's members but not the free functions below, which is why those
// go through it.
struct FighterAccess {
    static auto& Identity(RoleBase& f) { return f.mId; }
    static auto& Vitals(RoleBase& f) { return f.mVitals; }
    static auto& Speed(RoleBase& f) { return f.mSpeed; }
    static auto& Motion(RoleBase& f) { return f.mMotion; }
    static auto& Rows(RoleBase& f) { return f.mRows; }
    static auto& Play(RoleBase& f) { return f.mPlay; }
    static auto& Skills(RoleBase& f) { return f.mSkills; }
    static auto& Growth(RoleBase& f) { return f.mGrowth; }
    static const auto& Vitals(const RoleBase& f) { return f.mVitals; }
    static const auto& Speed(const RoleBase& f) { return f.mSpeed; }
    static const auto& Growth(const RoleBase& f) { return f.mGrowth; }
    static auto& Touch(RoleBase& f) { return f.mTouch; }
    static auto& Charge(RoleBase& f) { return f.mCharge; }
    static auto& HitMotion(RoleBase& f) { return f.mHitMotion; }
    static auto& Probe(RoleBase& f) { return f.mProbe; }
    static const auto& Charge(const RoleBase& f) { return f.mCharge; }
    // Hands out the holder of the AI, not the AI inside it, which is what lets Passive empty it.
    static auto& Ai(RoleBase& f) { return f.mAi; }
};

namespace battle_test {

// This and the other pointer forms dereference f unchecked, so it must not be null.
inline auto& Identity(RoleBase* f) { return FighterAccess::Identity(*f); }
inline auto& Vitals(RoleBase* f) { return FighterAccess::Vitals(*f); }
inline auto& Speed(RoleBase* f) { return FighterAccess::Speed(*f); }
inline auto& Motion(RoleBase* f) { return FighterAccess::Motion(*f); }
inline auto& Rows(RoleBase* f) { return FighterAccess::Rows(*f); }
inline auto& Play(RoleBase* f) { return FighterAccess::Play(*f); }
inline auto& Skills(RoleBase* f) { return FighterAccess::Skills(*f); }
inline auto& Growth(RoleBase* f) { return FighterAccess::Growth(*f); }
// The reference forms are read-only even for a fighter that is not const: Vitals(*f) can only be
// read, while Vitals(f) can be written.
inline const auto& Vitals(const RoleBase& f) { return FighterAccess::Vitals(f); }
inline const auto& Speed(const RoleBase& f) { return FighterAccess::Speed(f); }
inline const auto& Growth(const RoleBase& f) { return FighterAccess::Growth(f); }
inline auto& Touch(RoleBase* f) { return FighterAccess::Touch(*f); }
inline auto& Charge(RoleBase* f) { return FighterAccess::Charge(*f); }
inline const auto& Charge(const RoleBase& f) { return FighterAccess::Charge(f); }
inline auto& HitMotion(RoleBase* f) { return FighterAccess::HitMotion(*f); }
inline auto& Probe(RoleBase* f) { return FighterAccess::Probe(*f); }
// Takes an opponent's decisions away: it stands and never fights.
inline void Passive(RoleBase* f) { FighterAccess::Ai(*f).reset(); }

}  // namespace battle_test
