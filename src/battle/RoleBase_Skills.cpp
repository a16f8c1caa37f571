#include "battle/RoleBase.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

#include <set>
#include <string>
#include <utility>

// Skills glue: the fighter's side of the skill framework. The hero classes
// create their three skill objects (RoleSkilBase kinds, one class per file in
// the hero's folder) in InitRoleAllSkill; the fighter's tick steps the
// running one and the attack clips' marked frames start and end them.

void RoleBase::AddAnimationEvents() {
    OnAnimationEvent("roleMove_RightEvent", &RoleBase::roleMove_RightEvent);
    OnAnimationEvent("roleMove_LeftEvent", &RoleBase::roleMove_LeftEvent);
    OnAnimationEvent("beHitEndEvent", &RoleBase::beHitEndEvent);
    OnAnimationEvent("behit_idleEndEvent", &RoleBase::behit_idleEndEvent);
    OnAnimationEvent("Skill_one_StartEvent", &RoleBase::Skill_one_StartEvent);
    OnAnimationEvent("Skill_one_EndEvent", &RoleBase::Skill_one_EndEvent);
    OnAnimationEvent("Skill_two_StartEvent", &RoleBase::Skill_two_StartEvent);
    OnAnimationEvent("Skill_two_EndEvent", &RoleBase::Skill_two_EndEvent);
    OnAnimationEvent("Skill_three_StartEvent", &RoleBase::Skill_three_StartEvent);
    OnAnimationEvent("Skill_three_EndEvent", &RoleBase::Skill_three_EndEvent);
}

namespace {
// Fighter class and event already reported: once for the whole run, not once per spawn.
std::set<std::pair<std::string, std::string>>& Warned() {
    static std::set<std::pair<std::string, std::string>> warned;
    return warned;
}
}  // namespace

void RoleBase::ResetAnimationEventWarningsForTests() { Warned().clear(); }

void RoleBase::WarnUnhandledAnimationEvents() {
    rt::Animator* ani = MCurAni();
    const rt::AnimController* clips = ani ? ani->controller() : nullptr;
    if (!clips) return;
    auto& warned = Warned();
    const rt::SceneObject& target = ani->object();
    for (const rt::AnimState& state : clips->states) {
        for (const rt::AnimEvent& ev : state.events) {
            bool handled = false;
            for (const auto& c : target.components()) handled = handled || c->HasMessage(ev.name);
            if (handled || !warned.emplace(TypeName(), ev.name).second) continue;
            rt::LogWarn(rt::Cat("动画事件没有处理-->>>", TypeName(), " ", state.name, ".", ev.name));
        }
    }
}
