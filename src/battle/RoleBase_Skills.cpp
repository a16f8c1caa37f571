/*
 * Connects a fighter's three skill objects with the states, anchor points and clip events that
 * drive them. SetRoleSkill fills a slot and SetRoleSkillInit must follow, because it gives each
 * object its owner and its config row. After that StartSkillForward starts a slot, SkillStayFun
 * steps the one that belongs to the current state, and EndAllSkills ends them all. Anchors are
 * looked up by name and remembered, and effects are placed on them. Clip events are bound by name,
 * and names that no component answers are reported once.
 */
#include "battle/RoleBase.h"

#include "battle/MapManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

#include <set>
#include <string>
#include <utility>

// Skills glue: the fighter's side of the skill framework. The hero classes
// create their three skill objects (RoleSkillBase kinds, one class per file in
// the hero's folder) in InitRoleAllSkill; the fighter's tick steps the
// running one and the attack clips' marked frames start and end them.

// ---- skill objects ---------------------------------------------------------------

void RoleBase::SetRoleSkill(RoleSkillType type) {
    const int slot = RoleSkillBase::SlotOf(type);
    if (slot < 0) return;
    // Without a config row the slot is left as it is, so a skill object is not stored when its row
    // was not found.
    if (!mRows.skillFound[slot]) {
        rt::LogError(rt::Cat("技能配置缺失,技能不可用--》》》", mId.id, " ", EnumName(type)));
        return;
    }
    // The new object is made before the old one is touched, so a failure here leaves the old skill
    // in place.
    std::unique_ptr<RoleSkillBase> skill = RoleSkillBase::Make(type);
    if (!skill) {
        rt::LogError(rt::Cat("没有这个技能类--》》》", EnumName(type)));
        return;
    }
    std::unique_ptr<RoleSkillBase>* slots[3] = {&mSkills.slot[0], &mSkills.slot[1], &mSkills.slot[2]};
    // The old skill gets its end call while it still exists; the assignment that follows destroys
    // it.
    if (*slots[slot]) (*slots[slot])->Skill_end();
    *slots[slot] = std::move(skill);
}

// Empty slots are passed over, so a fighter whose skill was refused keeps its other skills.
void RoleBase::SetRoleSkillInit() {
    if (mSkills.slot[0]) mSkills.slot[0]->InitRoleSkillBase(this, MSkillConfig(0));
    if (mSkills.slot[1]) mSkills.slot[1]->InitRoleSkillBase(this, MSkillConfig(1));
    if (mSkills.slot[2]) mSkills.slot[2]->InitRoleSkillBase(this, MSkillConfig(2));
}

// An index outside 0 to 2 gives null. ReleaseByCharge relies on this when it asks for the used
// index minus one, which can be -1.
RoleSkillBase* RoleBase::MRoleSkill(int slot) const {
    switch (slot) {
        case 0: return mSkills.slot[0].get();
        case 1: return mSkills.slot[1].get();
        case 2: return mSkills.slot[2].get();
        default: return nullptr;
    }
}

void RoleBase::EndAllSkills() {
    for (int i = 0; i < 3; ++i) {
        if (RoleSkillBase* s = MRoleSkill(i)) s->Skill_end();
    }
}

void RoleBase::SkillStayFun() {
    switch (MRoleType()) {
        case RoleStateType::atk_1:
            if (mSkills.slot[0]) mSkills.slot[0]->Skill_Stay();
            break;
        case RoleStateType::atk_2:
            if (mSkills.slot[1]) mSkills.slot[1]->Skill_Stay();
            break;
        // The third skill is stepped through its follow-up states too, and the camera call runs
        // even when the slot is empty.
        case RoleStateType::atk_3:
        case RoleStateType::atk_3_1:
        case RoleStateType::atk_3_2:
            if (mSkills.slot[2]) mSkills.slot[2]->Skill_Stay();
            SetSetCameraFieldOfViewSkill3();
            break;
        default: break;
    }
}

// The direction is fixed to the facing before the skill starts, so the skill finds the fighter
// already moving forward. The first call serves the player, since MAiDefendMoveDir does nothing
// for it; for an opponent the second also updates the AI's copy.
void RoleBase::StartSkillForward(int slot) {
    MRoleMoveDir(transform().forward());
    MAiDefendMoveDir(MRoleMoveDir());
    SetWalking(true);
    if (RoleSkillBase* s = MRoleSkill(slot)) s->Skill_start();
}

// Goes idle only if the fighter is still in the given state, so a clip end that arrives late does
// not cut off a state entered since. While MIsEnterSkillAtk holds, the state is left alone too.
void RoleBase::EndIdleAttack(RoleStateType state) {
    if (MRoleType() == state && !MIsEnterSkillAtk()) MRoleType(RoleStateType::idle);
}

// ---- anchors -----------------------------------------------------------------------

namespace {
// Finds a named child once and keeps it in the slot. If the holder or the child is absent, the
// fighter's own object is used, and that choice is kept as well: a child added later under that
// name is not picked up while the slot is filled.
rt::SceneObject* Anchor(rt::Ref<rt::SceneObject>& slot, rt::SceneObject* holder, rt::SceneObject& self,
                        const char* name) {
    if (!slot) {
        rt::Transform* t = holder ? holder->transform().Find(name) : nullptr;
        slot = t ? &t->object() : &self;
    }
    return slot.Get();
}
}  // namespace

rt::SceneObject* RoleBase::MSkillOnePoint() {
    return Anchor(mSkills.anchor[0], mRolePoint_Parent.Get(), object(), "skill_one");
}
rt::SceneObject* RoleBase::MSkillTwoPoint() {
    return Anchor(mSkills.anchor[1], mRolePoint_Parent.Get(), object(), "skill_two");
}
rt::SceneObject* RoleBase::MSkillThreePoint() {
    return Anchor(mSkills.anchor[2], mRolePoint_Parent.Get(), object(), "skill_three");
}

// Places an effect at a named child of the parent, or at the parent itself if the name is empty or
// not found. With isSelf the effect hangs on the fighter and travels with it; otherwise it goes
// under the map's root and stays behind when the fighter moves.
void RoleBase::SetSkillFxPoint(rt::SceneObject* fx, rt::SceneObject* parent, const std::string& name, bool isSelf) {
    if (!fx || !parent) return;
    rt::Transform* anchor = name.empty() ? &parent->transform() : parent->transform().Find(name);
    if (!anchor) anchor = &parent->transform();
    rt::SceneObject* root = isSelf ? &object() : MapManager::Instance()->MapParent();
    fx->transform().SetParent(root ? &root->transform() : nullptr, true);
    // Set after the change of parent, so that change cannot shift the final place.
    fx->transform().setPosition(anchor->position());
    fx->transform().setRotation(anchor->rotation());
}

// ---- animation events ---------------------------------------------------------------

void RoleBase::AddAnimationEvents() {
    // These strings must match the event names stored in the clips letter for letter.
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

// The set lives as long as the process, so without this a warning raised in one test would be
// silent in the next.
void RoleBase::ResetAnimationEventWarningsForTests() { Warned().clear(); }

void RoleBase::WarnUnhandledAnimationEvents() {
    rt::Animator* ani = MCurAni();
    const rt::AnimController* clips = ani ? ani->controller() : nullptr;
    if (!clips) return;
    auto& warned = Warned();
    // Only components on the animator's own object are asked, not those on its parents or
    // children.
    const rt::SceneObject& target = ani->object();
    for (const rt::AnimState& state : clips->states) {
        for (const rt::AnimEvent& ev : state.events) {
            bool handled = false;
            for (const auto& c : target.components()) handled = handled || c->HasMessage(ev.name);
            // Handled events never enter the set. The key leaves out the state, so an event
            // missing in two states is reported once, under the first state found.
            if (handled || !warned.emplace(TypeName(), ev.name).second) continue;
            rt::LogWarn(rt::Cat("动画事件没有处理-->>>", TypeName(), " ", state.name, ".", ev.name));
        }
    }
}
