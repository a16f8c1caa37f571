#pragma once
// An effect a skill carries rather than throws (a blade on the hero, a slash
// around him, a blast at his feet): armed like any effect by the
// three-argument SetSkillFx (battle/RoleSkillFx.h), then held where the skill
// placed it: no flight and no expiry of its own. It strikes every fighter
// that enters its trigger sphere once per hit list; the skill, or a timed
// return (MapManager::DelayDestroyObj), sends it back to the pool.
//
// A subclass whose reach is not the record's _ThrowSkill_radius overrides
// SetSkillFx, calls this one, then SetReach.

#include "battle/RoleSkillFx.h"

class HeldSkillFx : public RoleSkillFx {
public:
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override {
        RoleSkillFx::SetSkillFx(role, config, type);
        mRoleIsMove = false;
    }

protected:
    // The trigger radius from now on (nothing when arming failed).
    void SetReach(float radius);
};
