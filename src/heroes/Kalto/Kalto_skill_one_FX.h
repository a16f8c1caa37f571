#pragma once
// The blade effect Kalto carries through his dash: armed like any effect,
// then held still on the hero (no flight, no expiry) with the skill's own
// radius; skill one returns it when the dash ends.

#include "battle/RoleSkillFx.h"

class Kalto_skill_one_FX : public RoleSkillFx {
public:
    static constexpr const char* kTypeName = "Kalto_skill_one_FX";
    std::string TypeName() const override { return kTypeName; }
    using RoleSkillFx::SetSkillFx;
    void SetSkillFx(RoleBase* role, const RoleSkillConfigData& config, RoleSkillType type) override;
};
