/*
 * Builds a fighter, steps it and takes it apart again. OnCreate attaches its parts and starts a
 * tick; SetRoleConfig then fills in identity, talents, rows and control, by touch or by RoleAi. On
 * each tick OnUpdateFun first lets the controller decide and then runs the motion of the resulting
 * state. State changes end in SetRoleType, which resets body and animator before the state's own
 * entry code. The game-flow events pause, end or restart the same object, so much of the care here
 * goes into what must be reset and in which order.
 */
#include "battle/RoleBase.h"

#include "battle/RoleAi.h"

#include "battle/CameraManager.h"
#include "battle/MapManager.h"
#include "battle/RoleBase_Detail.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "frame/Developer.h"
#include "frame/PoolManager.h"
#include "net/NetAccount.h"
#include "platform/anim/Animator.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

#include <map>

// Life cycle and states: creation, set-up, the timer step, the state entry
// rule, the game-flow events and teardown; the hero registry.

const char* EnumName(RoleStateType t) {
    // The value is the index, so the order must follow the enum. SetRoleType also passes these
    // strings to the animator as the states to fade to, so they cannot be reworded freely. A value
    // past the end, or a negative one, which becomes huge as size_t, gives "?".
    static const char* const kNames[] = {"idle",    "move",    "beHit",   "behit_fly", "behit_idle",
                                         "die",     "atk_1",   "atk_2",   "atk_3",     "atk_1_1",
                                         "atk_1_2", "atk_2_1", "atk_2_2", "atk_3_1",   "atk_3_2"};
    auto i = static_cast<std::size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

namespace {

using rolebase_detail::kStep;

std::map<RoleKingType, RoleBase::HeroMaker>& HeroMakers() {
    // Created on first use, so a hero can register during static initialisation of another source
    // file, whatever order that runs in.
    static std::map<RoleKingType, RoleBase::HeroMaker> makers;
    return makers;
}

}  // namespace

RoleBase::RoleBase() = default;
RoleBase::~RoleBase() = default;

// ---- hero registry ------------------------------------------------------------

void RoleBase::RegisterHero(RoleKingType king, HeroMaker maker) {
    // A second registration replaces the first, and a null maker removes the hero, so the map
    // never holds a null for AddHero to call.
    if (maker) {
        HeroMakers()[king] = maker;
    } else {
        HeroMakers().erase(king);
    }
}

RoleBase* RoleBase::AddHero(rt::SceneObject& obj, int roleType) {
    auto it = HeroMakers().find(static_cast<RoleKingType>(roleType));
    if (it == HeroMakers().end()) {
        rt::LogError(rt::Cat("没有这个英雄类型--》》》", roleType));
        return nullptr;
    }
    return it->second(obj);
}

// ---- scene links ------------------------------------------------------------

rt::Animator* RoleBase::MCurAni() {
    // Looked up again as long as nothing is held, so the result can be null and callers test it.
    if (!mCurAni) mCurAni = object().GetComponentInChildren<rt::Animator>(true);
    return mCurAni.Get();
}

rt::Rigidbody* RoleBase::MCurRig() {
    if (!mCurRig) {
        mCurRig = object().GetComponent<rt::Rigidbody>();
        // Finding the body also makes it dynamic, once per lookup. Code that needs it kinematic
        // must set that after calling this, as RoleType_idleFun does.
        if (mCurRig) mCurRig->setKinematic(false);
    }
    return mCurRig.Get();
}

rt::Collider* RoleBase::MCurColl() {
    if (!mCurColl) mCurColl = object().GetComponent<rt::Collider>();
    return mCurColl.Get();
}

rt::Transform* RoleBase::RayPoint(const char* name) {
    // Without its attachment set the fighter probes from its own origin.
    rt::Transform* t = mRolePoint_Parent ? mRolePoint_Parent->transform().Find(name) : nullptr;
    return t ? t : &transform();
}

rt::Transform* RoleBase::MRay_F_L() { return RayPoint("Ray_F_L"); }
rt::Transform* RoleBase::MRay_F_R() { return RayPoint("Ray_F_R"); }
rt::Transform* RoleBase::MRay_S() { return RayPoint("Ray_S"); }

// ---- life cycle ---------------------------------------------------------------

void RoleBase::OnCreate() {
    PoolManager* pool = PoolManager::Instance();
    auto attach = [&](const std::string& name) -> rt::SceneObject* {
        rt::SceneObject* o = pool->GetPrefabs(name, true);
        // A missing prefab leaves the link null and creation carries on; RayPoint handles that
        // case for the probes.
        if (!o) return nullptr;
        o->transform().SetParent(&transform(), false);
        // Position and rotation are reset because a pooled object may still have those of its last
        // use.
        o->transform().setLocalPosition(glm::vec3(0.0f));
        o->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        return o;
    };
    mRolePoint_Parent = attach(std::string(EnumName(RoleKing())) + "_rolePoint");
    mPropsPoint_Parent = attach("Props_parentPoint");

    MapManager* map = MapManager::Instance();
    object().setLayer(map->RayLayer_role());
    mPlay.moveRayLayer = MapManager::Mask({map->RayLayer_wall_not(), map->RayLayer_role(), map->RayLayer_wall_obstacle(),
                                          map->RayLayer_props(), map->RayLayer_roguelike(),
                                          map->RayLayer_obstacle_move()});
    MRoleMoveDir(transform().forward());
    MAiDefendMoveDir(MRoleMoveDir());
    ReadHitSettings();

    mPlay.tick = Tick::New();
    // The tick's callback checks a reference instead of using a bare this, so a call arriving
    // after the fighter is gone does nothing.
    rt::Ref<RoleBase> self(this);
    mPlay.tick->setCallBack([self] {
        if (self) self->OnUpdateFun();
    });
    mPlay.tick->start();
    AddEvent();
    AddAnimationEvents();
    WarnUnhandledAnimationEvents();
    if (rt::Collider* c = MCurColl()) c->setEnabled(true);
    // Set last; OnDestroy tears down only a fighter that got this far.
    mCreated = true;
}

void RoleBase::SetRoleConfig(bool _IsMain, const std::string& _id) {
    // Cleared first, since the flags would otherwise keep OnUpdateFun from making decisions for
    // this fighter.
    mId.isDead = false;
    mId.isEnded = false;
    mId.id = _id;
    mId.isMain = _IsMain;
    mDisplay.SetFighter(_id, _IsMain);
    // Talents come before SetRoleBase, which reads them for health, speed and attack.
    InitRoleTalent();
    SetRoleBase();
    InitRoleProp();
    InitRoguelike();
    InitRoleAllSkill();
    if (!mId.isMain) {
        SetAiConfig();
        return;
    }
    RegisterTouch();
    ShowPlayerRing();
    // Finger mode has to be switched on before this call; the player's hero then gets an AI row as
    // well, on top of its touch registration.
    if (mAi && mAi->Finger()) mAi->SetAiConfig();
}

void RoleBase::SetRoleBase() {
    DataManager* data = DataManager::Instance();
    // Without a row the values already in mRows.role stay in use.
    if (auto cfg = data->GetRoleConfigData(RoleKing())) mRows.role = *cfg;
    float atkScale = 1, defScale = 1, hpScale = 1;
    // The player level's scales apply to opponents only; the player's hero keeps 1 for all three.
    if (!mId.isMain) {
        const PlayerLevelConfig& row = RoleManager::Instance()->MPlayerLevelConfig();
        atkScale = row.atk_scale;
        defScale = row.defend_scale;
        hpScale = row.hp_scale;
    }
    SetVitals(hpScale, defScale, MRoleTalent(TalentType::HpMax_Add));
    // The talent is a fraction on top of the row: speed 5 with 0.1 gives 5.5.
    SetMoveSpeed(mRows.role._moveSp * (1 + MRoleTalent(TalentType::MoveSp_Add)));
    // Has to precede the loop, which reads mGrowth.talentAtkAdd.
    SetGrowthStart(MRoleTalent(TalentType::Atk_Add));
    RoleSkillConfigData* skills[3] = {&mRows.skill[0], &mRows.skill[1], &mRows.skill[2]};
    for (int i = 0; i < 3; ++i) {
        auto row = data->GetRoleSkillConfigData(RoleKing(), i + 1);
        mRows.skillFound[i] = row.has_value();
        if (row) *skills[i] = *row;
        // With attack 100, talent 0.2 and damage 1.5 the player's skill deals 100 * 1.2 * 1.5 =
        // 180; an opponent scaled by 0.5 gets 90. The scale multiplies the finished product, so it
        // also covers the talent share.
        skills[i]->_skill_atk = atkScale * (mRows.role._atk * (1 + mGrowth.talentAtkAdd) * skills[i]->_damage);
    }
    // Charging advances once per tick, so its rates depend on the tick's period; kStep stands in
    // when there is no tick.
    SetChargeRates(MRoleTalent(TalentType::SkillPar_Sp), mPlay.tick ? mPlay.tick->DelayTimes() : kStep);
    rt::LogInfo("玩家血量--->>>", mVitals.hp);
}


void RoleBase::OnStart() {
    mPlay.type = RoleStateType::move;  // so that entering idle runs its entry
    MRoleType(RoleStateType::idle);
    // The spawn point and facing are kept for Event_AfreshGame, which puts a revived hero back
    // there.
    mPlay.startPos = transform().position();
    mPlay.startAngle = transform().rotation();
}

bool RoleBase::GameRuns() {
    switch (EventManager::CurGameStat()) {
        case GameStatType::RunGame:
        case GameStatType::ContinueGame:
        case GameStatType::AfreshGame:
        // EndGame counts as running so that hits, skills and death flights still get their steps.
        // OnUpdateFun itself stops walking in that case.
        case GameStatType::EndGame: return true;
        default: return false;
    }
}

void RoleBase::OnUpdateFun() {
    if (!GameRuns()) return;
    mPlay.stepSeconds = mPlay.tick ? mPlay.tick->DelayTimes() : kStep;
    // Runs ahead of the dead and ended check, so it is stepped for those fighters as well.
    StepReactionGuard();
    if (!mId.isDead && !mId.isEnded) {
        if (!mId.isMain) {
            // An opponent held still (a pause, the guide) makes no decisions.
            if (!mPauseHold.held) AiMouseFun();
        } else {
            // The decision comes before the charge, so a press made by the finger machine already
            // charges in the same step. Opponents charge inside AiMouse_MoveFun instead.
            if (mAi && mAi->Finger()) AiMouseFun();
            if (mTouch.isDown) ChargeTimeFun();
        }
        PropStay();
    }
    const bool ended = EventManager::CurGameStat() == GameStatType::EndGame;
    // The state is read after the decisions, so a skill started above gets its first step now.
    switch (mPlay.type) {
        case RoleStateType::idle:
        case RoleStateType::move:
            if (ended) break;
            Move_ForwardRay(true);
            RoleMoveVelocityFun();
            SetCameraFieldOfView();
            break;
        case RoleStateType::beHit:
            RoleBeHitFun();
            SetCameraFieldOfView();
            break;
        case RoleStateType::behit_fly:
            RoleBeHit_FlyFun();
            SetCameraFieldOfView();
            break;
        case RoleStateType::die: DieBeHitFlyFun(); break;
        case RoleStateType::atk_1:
        case RoleStateType::atk_2:
        case RoleStateType::atk_3:
        case RoleStateType::atk_3_1:
        case RoleStateType::atk_3_2: SkillStayFun(); break;
        // behit_idle, atk_1_1, atk_1_2, atk_2_1 and atk_2_2 have no motion of their own in this
        // step.
        default: break;
    }
}

void RoleBase::OnUpdate() {
    // Done here and not in the timer step, without asking GameRuns, so the bar keeps following the
    // fighter while the game is paused.
    GameIn_HPMoveFun();
    if (Developer::DebugKeys() && rt::Input::KeyPressed("A")) Set_BeHit_Fly(glm::vec3(1, 0, 0));
}

void RoleBase::GameIn_HPMoveFun() {
    glm::vec3 pos = transform().position();
    float d = 0.0f;
    // An opponent's bar is sized by its distance to the player's hero. For the hero itself, or
    // when there is none, the distance stays 0.
    if (!mId.isMain) {
        if (rt::SceneObject* main = MapManager::Instance()->MMainRoleSp()) {
            d = glm::length(main->transform().position() - pos);
        }
    }
    mDisplay.barMove.mRoleWorldPos = pos;
    mDisplay.barMove.mBarSize = BarSizeForDistance(mId.isMain, d);
    EventManager::Raise(mDisplay.barMove);
}

// ---- states -------------------------------------------------------------------

void RoleBase::MRoleType(RoleStateType s) {
    // Asking for the current state changes nothing, so the animation is not restarted; EnterState
    // is the way to restart it.
    if (mPlay.type == s) return;
    // A dead fighter stays in die. A revival must therefore clear mId.isDead before it asks for
    // idle.
    if (mPlay.type == RoleStateType::die && mId.isDead) return;
    mPlay.type = s;
    SetRoleType();
}

void RoleBase::SetRoleType() {
    rt::Animator* ani = MCurAni();
    if (ani) ani->CrossFade(EnumName(mPlay.type), 0.2f);
    if (rt::Rigidbody* rig = MCurRig()) {
        // Every entry starts from a dynamic body at rest. This has to stay ahead of the switch,
        // because idle makes the body kinematic again in its entry function.
        rig->setVelocity(glm::vec3(0.0f));
        rig->setKinematic(false);
    }
    auto speed = [&](float s) {
        if (ani) ani->setSpeed(s);
    };
    switch (mPlay.type) {
        case RoleStateType::idle: speed(1); RoleType_idleFun(); break;
        case RoleStateType::move:
            MRoleMoveSpAdd(RoleMoveSpAddDefend());
            speed(mRows.role._moveAniSp);
            break;
        case RoleStateType::beHit: speed(mRows.role._beHitAniSp); break;
        case RoleStateType::behit_fly: speed(mRows.role._behit_flyAniSp); break;
        case RoleStateType::behit_idle: speed(mRows.role._behit_idleAniSp); break;
        case RoleStateType::die: speed(1); RoleType_dieFun(); break;
        case RoleStateType::atk_1: speed(mRows.skill[0]._skill_atkAniSp[0]); RoleType_atk_1Fun(); break;
        case RoleStateType::atk_2: speed(mRows.skill[1]._skill_atkAniSp[0]); RoleType_atk_2Fun(); break;
        case RoleStateType::atk_3: speed(mRows.skill[2]._skill_atkAniSp[0]); RoleType_atk_3Fun(); break;
        case RoleStateType::atk_1_1:
        // These two keep the animator speed set by the state before them.
        case RoleStateType::atk_1_2: break;
        case RoleStateType::atk_2_1: speed(mRows.skill[1]._skill_atkAniSp[0]); break;
        case RoleStateType::atk_2_2: speed(mRows.skill[1]._skill_atkAniSp[0]); RoleType_atk_2_2Fun(); break;
        case RoleStateType::atk_3_1: speed(1); RoleType_atk_3_1Fun(); break;
        case RoleStateType::atk_3_2: speed(1); RoleType_atk_3_2Fun(); break;
    }
}

void RoleBase::RoleType_idleFun() {
    // A kinematic body is not pushed by contacts, so a standing fighter holds its place. The next
    // state entry makes it dynamic again.
    if (rt::Rigidbody* rig = MCurRig()) rig->setKinematic(true);
}

void RoleBase::MUseSkillIndex(int v) {
    mPlay.skillIndex = v;
    EaseFieldOfView();
    static constexpr RoleStateType kStates[] = {RoleStateType::idle, RoleStateType::atk_1, RoleStateType::atk_2,
                                                RoleStateType::atk_3};
    // An index outside 0 to 3 is still stored and still eases the view, but the state stays as it
    // is.
    if (v < 0 || v > 3) return;
    MRoleType(kStates[v]);
}

void RoleBase::EnterState(RoleStateType s) {
    // Skips both checks of MRoleType: the same state starts over, and even a dead fighter would
    // leave die. Callers must rule that out.
    mPlay.type = s;
    SetRoleType();
}

void RoleBase::EnterSkill(int index) {
    mPlay.skillIndex = index;
    if (index == 0) {
        MRoleType(RoleStateType::idle);
        return;
    }
    // Any index other than 0, 1 or 2 ends up in atk_3; unlike MUseSkillIndex there is no range
    // check.
    EnterState(index == 1 ? RoleStateType::atk_1 : (index == 2 ? RoleStateType::atk_2 : RoleStateType::atk_3));
}

void RoleBase::SkillAtkEndFun() {
    mPlay.inSkillAttack = false;
    SetWalking(false);
    MRoleType(RoleStateType::idle);
    EaseFieldOfView();
    SetRoleMoveSpAdd_Acc();
}

void RoleBase::MIsEnterSkillAtk(bool v) {
    mPlay.inSkillAttack = v;
    if (v) return;
    SetWalking(false);
    // MRoleType only holds back a dead fighter already in die. Testing isDead here also covers one
    // that MarkDead has flagged while it is still in another state.
    if (mPlay.type != RoleStateType::idle && !mId.isDead) MRoleType(RoleStateType::idle);
    EaseFieldOfView();
}

// ---- game flow ------------------------------------------------------------------------

void RoleBase::AddEvent() {
    // Each registration needs its twin in RemoveEvent, or the event would go on calling a fighter
    // that no longer exists.
    EventManager::GameOn(GameStatType::RunGame, EventDele::Of<&RoleBase::RunGameFun>(this));
    EventManager::GameOn(GameStatType::PauseGame, EventDele::Of<&RoleBase::PauseGameFun>(this));
    EventManager::GameOn(GameStatType::ContinueGame, EventDele::Of<&RoleBase::ContinueGameFun>(this));
    EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&RoleBase::Event_EndGame>(this));
    EventManager::GameOn(GameStatType::AfreshGame, EventDele::Of<&RoleBase::Event_AfreshGame>(this));
}

void RoleBase::RemoveEvent() {
    EventManager::GameOff(GameStatType::RunGame, EventDele::Of<&RoleBase::RunGameFun>(this));
    EventManager::GameOff(GameStatType::PauseGame, EventDele::Of<&RoleBase::PauseGameFun>(this));
    EventManager::GameOff(GameStatType::ContinueGame, EventDele::Of<&RoleBase::ContinueGameFun>(this));
    EventManager::GameOff(GameStatType::EndGame, EventDele::Of<&RoleBase::Event_EndGame>(this));
    EventManager::GameOff(GameStatType::AfreshGame, EventDele::Of<&RoleBase::Event_AfreshGame>(this));
}

void RoleBase::RunGameFun(EventArg) {
    mDisplay.SetFighter(mId.id, mId.isMain);
    mDisplay.bar.mRoleIsDie = mId.isDead;
    EventManager::Raise(mDisplay.bar);
    // Sets only the displayed share of health; the real value is untouched, which is why a revival
    // calls RefillHp afterwards.
    mDisplay.hp.mRoleHPPor = 1;
    mDisplay.charge.mChargeBar = 0;
    GameIn_HPMoveFun();
    EventManager::Raise(mDisplay.hp);
    EventManager::Raise(mDisplay.charge);
    MRoleLevelExp(0);
    MRoleType(RoleStateType::idle);
}

void RoleBase::PauseGameFun(EventArg) {
    // A second pause would save the frozen animator speed and zero velocity over the real ones,
    // and the fighter would stay frozen after continuing.
    if (mPauseHold.held) return;
    mPauseHold.held = true;
    if (rt::Animator* ani = MCurAni()) {
        mPauseHold.animatorSpeed = ani->speed();
        ani->setSpeed(0);
    }
    if (rt::Rigidbody* rig = MCurRig()) {
        mPauseHold.velocity = rig->velocity();
        mPauseHold.kinematic = rig->isKinematic();
        rig->setVelocity(glm::vec3(0.0f));
        rig->setKinematic(true);
    }
}

void RoleBase::ContinueGameFun(EventArg) {
    if (!mPauseHold.held) return;
    mPauseHold.held = false;
    if (rt::Animator* ani = MCurAni()) ani->setSpeed(mPauseHold.animatorSpeed);
    if (rt::Rigidbody* rig = MCurRig()) {
        // The flag comes back before the velocity, the reverse of the pause, so a body that was
        // dynamic is dynamic again when it receives its speed.
        rig->setKinematic(mPauseHold.kinematic);
        rig->setVelocity(mPauseHold.velocity);
    }
}

void RoleBase::Event_EndGame(EventArg) {
    // A dead fighter in die ignores this and finishes its flight.
    MRoleType(RoleStateType::idle);
    mId.isEnded = true;
    // Clears markers, skills and props but leaves the tick and event handlers in place, so a
    // restart can still reach this fighter.
    CanOnDestroyFun();
}

void RoleBase::Event_AfreshGame(EventArg) {
    if (rt::Collider* c = MCurColl()) c->setEnabled(true);
    if (mId.isMain) {
        // Must come before RunGameFun, whose change to idle would be refused while the hero counts
        // as dead.
        mId.isDead = false;
        mId.isEnded = false;
        // The revived hero stands at its spawn, idle: nothing of the death
        // flight's walk or of a touch held when it died carries over.
        LiftTouch();
        SetWalking(false);
        SetTurning(false);
        MRoleMoveDir(glm::vec3(0.0f));
        mHitMotion.dieFlyDone = true;
        SetRoleMoveSpAdd_Acc();
        RunGameFun(nullptr);
        RefillHp();
        mPlay.inSkillAttack = false;
        transform().setPosition(mPlay.startPos);
        transform().setRotation(mPlay.startAngle);
        if (rt::Rigidbody* rig = MCurRig()) rig->setVelocity(glm::vec3(0.0f));
        // Hands the new position to physics at once, so that queries made before the next physics
        // step do not find the hero where it died.
        rt::Physics::SyncTransforms();
        if (CameraManager* cam = CameraManager::Instance()) cam->SetFollow(&object());
        RoleManager::Instance()->RoleAfreshGame(mId.id, &object());
        return;
    }
    // A dead opponent is not revived: it is switched off and goes back to the pool.
    if (mId.isDead) {
        object().SetActive(false);
        PoolManager::Instance()->RemovePrefabs(&object());
        return;
    }
    // A surviving opponent carries on from where it stands, with its health unchanged here; only
    // its touch, state and leftovers are cleared.
    LiftTouch();
    mId.isDead = false;
    mId.isEnded = false;
    MRoleType(RoleStateType::idle);
    CanOnDestroyFun();
}

// Sets the flag alone; entering die is a separate step, so for a while a fighter can be dead in
// another state.
void RoleBase::MarkDead() { mId.isDead = true; }

// Runs at the end of a match, on a restart for surviving opponents and again at teardown, so each
// call must cope with having nothing left to remove.
void RoleBase::CanOnDestroyFun() {
    RemoveRoleDownJianTou();
    RemoveRolesKillCanUse();
    RemovePlayerRing();
    EndAllSkills();
    if (mRoleProps) mRoleProps->EndProp();
}

void RoleBase::OnDestroyFun() {
    if (mId.isMain) UnregisterTouch();
    RemoveEvent();
    // The tick is stopped before it is released, so no further step runs during the rest of the
    // teardown.
    if (mPlay.tick) mPlay.tick->onDispose();
    mPlay.tick.reset();
    if (mId.isMain) {
        if (CameraManager* cam = CameraManager::Instance()) cam->StopFollow();
    }
    // Switched back on so that an object used again from the pool does not start without
    // collisions.
    if (rt::Collider* c = MCurColl()) c->setEnabled(true);
    CanOnDestroyFun();
}

void RoleBase::OnDestroy() {
    if (mCreated) OnDestroyFun();
}
