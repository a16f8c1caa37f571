#pragma once
// One fighter of the battle: the player's hero or a computer opponent. Holds
// the fighter's statistics, steps its state machine from its own 30 ms timer,
// plays each state's animation, follows the game-flow events, and turns touch
// input into turning, walking and skill releases. The hero classes derive
// from it and override the state hooks.
//
// Touch positions are kept in the game's screen convention: pixels with the
// origin at the bottom-left and y up, so a drag up the screen walks the hero
// away from the camera (+z).
//
// One class, spread over files by concern; each section below names its file:
//   RoleBase.cpp             life cycle and states: creation, set-up, the step,
//                            the state entry rule, game-flow events, teardown,
//                            the hero registry
//   RoleBase_Touch.cpp       touch and charging
//   RoleBase_Move.cpp        rays and movement (probes, walls, bumps, footsteps)
//   RoleBase_Indicators.cpp  aiming arrow, skill-ready effect, field of view
//   RoleBase_Combat.cpp      taking hits and the hit reactions
//                            (shared rules: battle/HitRules.h, free functions)
//   RoleBase_Growth.cpp      experience, levels, talents, roguelike choices
//   RoleBase_Props.cpp       picking up and holding props
//   RoleBase_Skills.cpp      skills glue: skill objects, animation-event hooks
// The state each of those files owns is a private struct of its own (identity,
// the state machine, skills, configuration rows, touch, charge, hit points,
// speeds, motion, growth, hit-motion clocks, probes, field of view, indicators,
// at the end of the class); other code reads it through the
// accessors and changes it through the owning file's functions. `virtual`
// marks only what a hero class overrides. Tests reach the structs through
// FighterAccess (tests/battle/FighterAccess.h).
// The opponents' decision machine is its own class, RoleAi (battle/RoleAi.h),
// acting only through the entry points a finger uses. Hero classes and their
// skills live in heroes/<Hero>/ and reach the battle through RegisterHero.

#include "battle/FighterState.h"
#include "battle/RoguelikeBase.h"
#include "battle/RoleSkillBase.h"
#include "battle/RoleSkillType.h"
#include "battle/RoleStateType.h"
#include "battle/props/RolePropsBase.h"
#include "schema/ConfigRecords.h"
#include "data/GameEnums.h"
#include "data/RemoteTunables.h"
#include "frame/DisplayEvents.h"
#include "frame/EventManager.h"
#include "frame/Tick.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace rt {
class Animator;
class Rigidbody;
class Collider;
struct RaycastHit;
}  // namespace rt

class RoleAi;

class RoleBase : public rt::Component {
public:
    RoleBase();
    ~RoleBase() override;

    // ---- hero registry (RoleBase.cpp) ----
    // heroes/ registers a maker per hero type at start-up (RegisterHeroes);
    // battle code makes fighters by type and never names a hero class.
    using HeroMaker = RoleBase* (*)(rt::SceneObject& obj);
    // A null maker removes the entry.
    static void RegisterHero(RoleKingType king, HeroMaker maker);
    template <typename T>
    static void RegisterHero(RoleKingType king) {
        RegisterHero(king, [](rt::SceneObject& obj) -> RoleBase* { return obj.AddComponent<T>(); });
    }
    // Adds the fighter class registered for hero type `roleType`; nullptr
    // (logged) for a type nobody registered.
    static RoleBase* AddHero(rt::SceneObject& obj, int roleType);

    // ---- runtime hooks (RoleBase.cpp) ----
    void OnCreate() override;   // creation step
    void OnStart() override;    // first-enable step
    void OnUpdate() override;   // per-frame step
    void OnDestroy() override;  // destruction step

    // ---- scene links, looked up on first use (RoleBase.cpp) ----
    rt::SceneObject* MCurObj() { return &object(); }
    rt::Transform* MCurTrans() { return &transform(); }
    rt::Animator* MCurAni();
    rt::Rigidbody* MCurRig();
    rt::Collider* MCurColl();
    rt::SceneObject* MRolePoint_Parent() { return mRolePoint_Parent.Get(); }
    rt::SceneObject* MPropsPoint_Parent() { return mPropsPoint_Parent.Get(); }
    rt::Transform* MRay_F_L();
    rt::Transform* MRay_F_R();
    rt::Transform* MRay_S();

    // ---- properties (RoleBase.cpp; hit points: RoleBase_Combat.cpp;
    //      experience and talents: RoleBase_Growth.cpp) ----
    virtual RoleKingType RoleKing() const = 0;
    bool MIsMainRole() const { return mId.isMain; }
    const std::string& MRoleID() const { return mId.id; }
    // Dead this round (an opponent's body goes back to the pool).
    bool MRoleIsDie() const { return mId.isDead; }
    // Out of play: before set-up and after the match ended.
    bool MRoleIsEnd() const { return mId.isEnded; }
    float MRoleMoveSp() const { return mSpeed.moveSp; }
    const std::shared_ptr<Tick>& MTick() const { return mPlay.tick; }
    // What the forward rays of a walk hit: walls, fighters, obstacles (creation).
    rt::LayerMask MRoleMoveRayLayer() const { return mPlay.moveRayLayer; }
    float MMouseJudgeMinDist() const { return mTouch.judgeMinDist; }
    bool MMouseIsDown() const { return mTouch.isDown; }
    float MRoleMoveNumber() const { return mProbe.stepLength; }
    float MRoleHp() const { return mVitals.hp; }
    // Writing adds the amount (a change, not a value): at 0 or below the hit
    // points stay 0 and the fighter enters die (unless already there); above
    // the maximum they stop at it. Writing 0 re-clamps and re-announces
    // (GameIn_HP) after the maximum changed.
    void MRoleHp(float add);
    // Speed: walk speed × multiplier + added speed (RoleBase_Move.cpp).
    float MRoleMoveSpAdd() const { return mSpeed.add; }
    void MRoleMoveSpAdd(float v);
    float RoleMoveSpAcc() const { return mSpeed.acc; }
    void RoleMoveSpAcc(float v);
    // The multiplier a walk returns to.
    float RoleMoveSpAddDefend() const { return mSpeed.addRest; }
    // A held prop raises (or, ending, lowers) the multiplier a walk returns to.
    void AddRestingSpeed(float add);
    // The walk speed (set-up: the hero's row; opponents: their AI row).
    void SetMoveSpeed(float sp);
    int MRoleLevel() const { return mGrowth.level; }
    float MRoleLevelExp() const { return mGrowth.exp; }
    // Writing adds the amount; reaching the needed experience is one level up
    // per write (the remainder is kept, whole multiples beyond it are not).
    // Every write announces the bar (GameIn_LevelExp).
    void MRoleLevelExp(float add);
    RoleStateType MRoleType() const { return mPlay.type; }
    // Enters the state by the entry rule.
    void MRoleType(RoleStateType s);
    // ---- motion (RoleBase_Move.cpp): the direction a step walks along, the
    //      one it turns toward, and whether a step walks and turns ----
    const glm::vec3& MRoleMoveDir() const { return mMotion.moveDir; }
    void MRoleMoveDir(const glm::vec3& d);
    const glm::vec3& MRoleRotateDir() const { return mMotion.rotateDir; }
    // Faces `d` at once; whether later steps turn stays as it was.
    void MRoleRotateDir(const glm::vec3& d);
    // The direction later steps turn toward; no turn now.
    void SetTurnDir(const glm::vec3& d);
    bool MRoleIsMove() const { return mMotion.walking; }
    bool MRoleIsRotate() const { return mMotion.turning; }
    void SetWalking(bool on);
    void SetTurning(bool on);
    // An opponent walks along `d` from the next step and faces it now; its AI
    // keeps `d` as the direction to defend. Nothing for the player's hero.
    void MAiDefendMoveDir(const glm::vec3& d);
    float MRoleTalent(TalentType type) const;
    // The skill the last release picked: 0 none, 1..3. Writing it enters
    // that attack (0: idle) by the entry rule.
    int MUseSkillIndex() const { return mPlay.skillIndex; }
    void MUseSkillIndex(int v);
    // A skill's attack runs (from its start to SkillAtkEndFun). Writing false
    // also stops the walk and returns a living fighter to idle.
    bool MIsEnterSkillAtk() const { return mPlay.inSkillAttack; }
    void MIsEnterSkillAtk(bool v);

    // ---- set-up (RoleBase.cpp) ----
    // Multiplier back to the resting one, no added speed (RoleBase_Move.cpp).
    void SetRoleMoveSpAdd_Acc();
    void SetRoleBase();
    void SetRoleConfig(bool _IsMain, const std::string& _id);
    void SetAiConfig();
    // Set-up from a given AI row (tests, and callers that chose the row).
    void SetAiConfig(const AiConfigData& row);

    // ---- the step (RoleBase.cpp) ----
    void OnUpdateFun();
    void GameIn_HPMoveFun();

    // ---- touch (RoleBase_Touch.cpp) and movement (RoleBase_Move.cpp) ----
    void Mouse_DownFun();
    void Mouse_UpFun();
    void Mouse_MoveFun();
    void RoleMoveVelocityFun();
    void RoleMoveFun();
    void RoleRotateFun();
    void onTouchBeginFun(const glm::vec2& screenPixels, bool onInterface, const std::string& touched = "");
    void onTouchMoveFun(const glm::vec2& screenPixels);
    void onTouchEndFun(const glm::vec2& screenPixels);
    // An opponent's decision machine lets go without a finger (no touch
    // event, no arrow): when idle or walking the charge held picks a skill
    // (ReleaseByCharge); the charge drops to 0 and the bar hears it.
    void AiReleaseTouch();
    // The same after a blow: nothing is released, the fighter keeps turning.
    void AiDropTouch();

    // ---- combat (RoleBase_Combat.cpp; shared rules: battle/HitRules.h) ----
    // Takes a hit from fighter `_id` (hero `_roleKing`) of kind `_roleSkill`
    // with attack `_atk`, the attacker's four attack adds (level, prop,
    // roguelike, rank: MRoleAtkAdd of the attacker) and `_beHitDir`, the
    // horizontal unit direction from the hit towards this fighter.
    //  - Ignored: a zero attack (a bump), a self-hit, a hit on the dead, and
    //    every hit while the hero's own rule IgnoresHits() says so.
    //  - Refused with one log line and no change: a NaN, infinite or negative
    //    attack or add (HitValuesValid).
    //  - Otherwise the attacker's output A × Π(1 + l) is booked (to nobody
    //    when the roster does not know `_id`); the damage (HitDamage: the
    //    defence floor mRoleAtk_minPro, the adds, a held prop's mDefndPro)
    //    is booked, logged, shown (GameIn_PropsBeHit) and taken from the hit
    //    points. A damage of 0 stops there.
    //  - A survivor reacts as HitReactionOf says for the kind (ReactToHit):
    //    only an idle or walking one moves, every one shows the hit effect.
    //  - At 0 hit points the fighter dies: death sound, kill credit, the
    //    player's death ends the match as a loss (EndGame, once), collider
    //    off, out of the survivors, the bar removed, the rising death flight
    //    along `_beHitDir`, the player's camera stops and shakes.
    // The hit arrives inside the attacker's step; the reaction starts at once.
    void Role_BeAtkFun(const std::string& _id, RoleKingType _roleKing, RoleSkillType _roleSkill, float _atk,
                               std::span<const float> _atk_add, const glm::vec3& _beHitDir);
    // Loses `share` of its maximum hit points (at least 1) to the arena itself
    // (outside the safe area, battle/SafeZone.h): no attacker, no defence, no
    // reaction; booked as damage taken, shown (GameIn_PropsBeHit). At 0 it
    // dies as from a hit, credited to nobody, its death flight along `dir`.
    // Nothing for the dead, the ended, or a share not above 0.
    void TakeArenaDamage(float share, const glm::vec3& dir);
    float MRoleHpMax() const { return mVitals.hpMax; }
    // Hero rules of taking hits go here, as hooks a hero class overrides;
    // the combat code never asks which hero it is.
    // IgnoresHits: true while no hit may touch the fighter (a hero hidden by
    // its own skill). Role_BeAtkFun then changes nothing at all: no damage,
    // no booked output, no reaction, no hit effect. The base: never.
    virtual bool IgnoresHits() const { return false; }
    // This fighter's attack adds for the hits it deals, in the order the
    // damage rule takes them: level, prop, roguelike, rank.
    std::array<float, 4> MRoleAtkAdd() const {
        return {mGrowth.levelAtkAdd, mGrowth.propAtkAdd, mGrowth.roguelikeAtkAdd, mGrowth.rankAtkAdd};
    }
    // Stun: slide along `dir` facing the blow for the hero's _beHitTime at
    // _beHitSp (the knock variant: _knockTime, _knockSp). A stunned fighter is
    // not stunned again: no restart, no turn.
    void Set_behitFun(const glm::vec3& dir);
    void Set_knockFun(const glm::vec3& dir);
    void RoleBeHitFun();
    // Ends a stun (the timer, or the clip's marked frame); nothing outside beHit.
    void beHitEndEvent();
    // Knock-up: fly along `dir` for _behit_flyTime at _behit_flySp, then land
    // (behit_idle) until the landing clip's behit_idleEndEvent. Ignored while
    // flying or landing.
    void Set_BeHit_Fly(const glm::vec3& dir);
    void RoleBeHit_FlyFun();
    void behit_idleEndEvent();
    // Death flight: rising along `dir` for _die_flyTime, speeding up by
    // _die_flySpAdd a second, with no ray test; then DieBeHitEndEvent once.
    void SetDieBeHitFlyFun(const glm::vec3& dir);
    void DieBeHitFlyFun();
    // An opponent's body goes back to the pool; the player's stays (revival).
    void DieBeHitEndEvent();
    void RoleDieSound();

    // ---- rays (RoleBase_Move.cpp; the prop pick-up: RoleBase_Props.cpp) ----
    bool Move_ForwardRay(bool flag);
    bool Move_ForwardRay(const glm::vec3& forward, rt::LayerMask mask, RoleStateType state, float length);
    void Ray_Idle_Move(const rt::RaycastHit& hit, const glm::vec3& forward);
    void Ray_BeHit_BehitFly(const rt::RaycastHit& hit, const glm::vec3& forward);
    bool Ray_atk_1(const rt::RaycastHit& hit, const glm::vec3& forward);
    bool Ray_atk_2(const rt::RaycastHit& hit, const glm::vec3& forward);
    virtual bool Ray_atk_3(const rt::RaycastHit& hit, const glm::vec3& forward);
    bool Ray_PickUp_Props(const rt::RaycastHit& hit);
    bool AiMoveForwardJudge(const rt::RaycastHit& hit);
    void Move_OtherRay(const glm::vec3& normal, const glm::vec3& dir);
    bool RoleColliderOther(rt::Collider* collider);

    // ---- states (RoleBase.cpp) ----
    void SetRoleType();
    void RoleType_idleFun();
    void RoleType_dieFun() { CanOnDestroyFun(); }
    virtual void RoleType_atk_1Fun() {}
    virtual void RoleType_atk_2Fun() {}
    virtual void RoleType_atk_3Fun() {}
    virtual void RoleType_atk_2_2Fun() {}
    virtual void RoleType_atk_3_1Fun() {}
    virtual void RoleType_atk_3_2Fun() {}

    // ---- skills (RoleBase_Skills.cpp), charging (RoleBase_Touch.cpp),
    //      indicators and field of view (RoleBase_Indicators.cpp) ----
    // Each hero calls SetRoleSkill with its three kinds, then SetRoleSkillInit.
    virtual void InitRoleAllSkill() {}
    // Makes the skill class registered for a hero kind in its slot
    // (RoleSkillBase::SlotOf). Nothing for behit, behit_fly, a kind nobody
    // registered, or a slot whose record the tables lack (that skill does
    // nothing; the match goes on).
    void SetRoleSkill(RoleSkillType type);
    // InitRoleSkillBase on each made skill with its record.
    void SetRoleSkillInit();
    // The skill in slot 0, 1, 2 (nullptr when none was made).
    RoleSkillBase* MRoleSkill(int slot) const;
    // Skill_end on every skill (teardown); safe when none runs.
    void EndAllSkills();
    // The running skill's tick for the attack state the fighter is in.
    void SkillStayFun();
    // Anchors of the three skills: children "skill_one", "skill_two",
    // "skill_three" of the attachment set (the fighter itself without one).
    rt::SceneObject* MSkillOnePoint();
    rt::SceneObject* MSkillTwoPoint();
    rt::SceneObject* MSkillThreePoint();
    // Places an effect at an anchor: `parent`'s child `name` (or `parent`
    // when `name` is empty); under the fighter when `isSelf`, else under the
    // map's root; the anchor's world position and rotation copied.
    void SetSkillFxPoint(rt::SceneObject* fx, rt::SceneObject* parent, const std::string& name, bool isSelf);
    // Charge held at which a release picks skill 1, 2 or 3.
    static constexpr float kChargeLevelOne = 1, kChargeLevelTwo = 2, kChargeLevelThree = 3;
    float MChargeTime() const { return mCharge.time; }
    // One step of charging while the finger is down (RoleBase_Touch.cpp).
    virtual void ChargeTimeFun();
    // Charge back to 0, growing at the level-one rate.
    void InitChargeTime();
    // The per-step growth of each level: `speedAdd` (talents) × the skill
    // rows' recharge speeds × the step `stepSeconds` (set-up).
    void SetChargeRates(float speedAdd, float stepSeconds);
    // Upgrades: the charge grows by × (1 + the sum of the adds).
    void AddChargeRate(float add);
    // An opponent's AI hears each charge level anew.
    void ForgetChargeLevels();
    // The release rule both the finger and the opponents use: the charge
    // held picks nothing (below level 1, back to idle) or skill 1, 2 or 3.
    void ReleaseByCharge();
    // Releases of skill n (1..3) so far: the number of its latest release, by
    // which a victim tells one release's hits from the next (RoleBase_Combat.cpp).
    int MReleaseCount(int n) const { return n >= 1 && n <= 3 ? mCharge.releases[n - 1] : 0; }
    // Marked-frame hooks of the attack clips; heroes override them to start
    // and end their skills. The base end hooks only return a fighter whose
    // attack runs no skill (a hero without that skill) to idle.
    virtual void Skill_one_StartEvent() {}
    virtual void Skill_one_EndEvent() { EndIdleAttack(RoleStateType::atk_1); }
    virtual void Skill_two_StartEvent() {}
    virtual void Skill_two_EndEvent() { EndIdleAttack(RoleStateType::atk_2); }
    virtual void Skill_three_StartEvent() {}
    virtual void Skill_three_EndEvent() { EndIdleAttack(RoleStateType::atk_3); }
    // The start most heroes give a skill: move direction (and an opponent's
    // defend direction) := the facing, moving, then Skill_start of the slot.
    void StartSkillForward(int slot);
    // The end of an attack (RoleBase.cpp): no skill running, not moving, idle
    // (unless dead), the view eases back, the speed multiplier reset.
    void SkillAtkEndFun();
    // Every marked-frame event the fighter handles is registered here, at
    // creation; a hero class overrides it (calling the base) to add its own.
    // A clip event nobody handles is logged once per fighter class.
    virtual void AddAnimationEvents();
    void WarnUnhandledAnimationEvents();
    static void ResetAnimationEventWarningsForTests();
    template <typename T>
    void OnAnimationEvent(const char* name, void (T::*hook)()) {
        T* self = static_cast<T*>(this);
        OnMessage(name, [self, hook](const std::string&) { (self->*hook)(); });
    }
    void roleMove_RightEvent() { RoleMove_ShowFx(); }
    void roleMove_LeftEvent() { RoleMove_ShowFx(); }
    void RoleMove_ShowFx();
    void ShowRoleDownJianTou(const std::string& name, bool isShow, float size, float sp, int skillIndex);
    // The player's hero: how far skill `slot` released now would reach
    // (RoleSkillBase::ReachNow, walls included), kept with its path's width
    // for the indicator; the size ShowRoleDownJianTou is given. Opponents: 0
    // (they show no indicator and cast no rays for it).
    float AimLength(int slot);
    // The ring on the ground under the player's hero ("roleFeature_playerRing"),
    // made once at set-up; opponents have none.
    void ShowPlayerRing();
    void RemovePlayerRing();
    void SetRoleDownJianTouName();
    void RemoveRoleDownJianTou();
    virtual void ShowRoleDownJianTou_CallFun(bool isShow, int skillIndex) {
        (void)isShow;
        (void)skillIndex;
    }
    void ShowRolesKillCanUse(int level);
    // Hides the skill-ready effect and forgets the level it showed.
    void CloseRolesKillCanUse();
    void RemoveRolesKillCanUse();
    // The player's camera eases its field of view (wider while the finger is
    // down, back when it lifts) from the next step until it reaches the limit.
    void EaseFieldOfView();
    void SetCameraFieldOfView();
    void SetSetCameraFieldOfViewSkill3();

    // ---- props (RoleBase_Props.cpp) ----
    // Holds the none prop (set-up).
    void InitRoleProp();
    // A pickup named `_name` was touched at `_pos`: counted for the fighter,
    // its kind (the number after the last "_") becomes the held prop. A name
    // without a kind number cannot be taken (one log line).
    void SetNewProp(const glm::vec3& _pos, const std::string& _name);
    // Ends the held prop, then holds a new one of the kind, started. The
    // player's pickups (not the none prop) show their hint and play "blood".
    void GetNewProp(PropsType _type);
    void PropEnter();
    void PropStay();
    // A prop other than none is held and active.
    bool PropIsCanUse() const;
    // The held prop has ended (it calls this). The object stays until the next
    // pickup replaces it: this may run inside that prop's own step.
    void PropEnd() {}

    // ---- growth and talents (RoleBase_Growth.cpp; rules: battle/GrowthRules.h) ----
    // The player's talents from the account (owned talent items, stored
    // levels); an opponent has none. Runs before SetRoleBase applies them.
    void InitRoleTalent();
    void InitRoguelike();
    // Records one upgrade of the type (its _numValue / 100) and applies it
    // through AddRoguelikeCallBack; nothing for the dead.
    void AddNewRoguelike(RoguelikeType _type);
    // What one upgrade of `value` (a fraction) does:
    //   Atk_Add      the roguelike attack add += value
    //   MoveSp_Add   the current and the resting speed multiplier += value
    //   HpMax_Add    the maximum grows by value × the hero's hit points (kept
    //                through later level-ups), keeping the missing amount
    //   Hp_Recovery  heals value × the maximum at once
    //   SkillPar_Sp  the charge speed add += value
    void AddRoguelikeCallBack(RoguelikeType type, float _value);

    // ---- the opponents' hooks (RoleBase_Ai.cpp) ----
    // The opponents' decision machine (and finger mode's); these hand over
    // to it, so hero classes can refine a decision (RoleBase_Ai.cpp).
    RoleAi* MAi() { return mAi.get(); }
    // arena-sim: the player's hero played by the decision machine through
    // the touch path. Call before SetRoleConfig.
    void SetAutoFinger(bool on);
    void SetAiJudgeInit();
    void AiMouseFun();
    void AiSkillAtkJudge();
    void AiMouseUpFun();
    // A stun, knock-up or death flight started; true for the player's fighter.
    bool AiBeHitFun();
    // The forward probe met `other` (opponents: RoleAi::AiTouchedFighter).
    void AiTouchedFighter(RoleBase& other);

    // ---- game flow (RoleBase.cpp) ----
    void AddEvent();
    void RemoveEvent();
    void RunGameFun(EventArg obj);
    void PauseGameFun(EventArg obj);
    void ContinueGameFun(EventArg obj);
    void Event_EndGame(EventArg obj);
    void Event_AfreshGame(EventArg obj);
    void OnDestroyFun();
    virtual void CanOnDestroyFun();

    // Whether the game state lets fighters act.
    static bool GameRuns();

    // ---- configuration rows (read-only; set-up copies them from the tables) ----
    // The hero's row (RoleBase.cpp, SetRoleBase).
    const RoleConfigData& MRoleConfig() const { return mRows.role; }
    // The row of the skill in slot 0, 1, 2, its attack _skill_atk worked out
    // for this fighter (RoleBase.cpp, SetRoleBase).
    const RoleSkillConfigData& MSkillConfig(int slot) const { return mRows.skill[slot]; }
    // The opponent's AI row (default for a fighter without one).
    const AiConfigData& MAiConfig() const { return mAiRow; }
    // The AI's set-up hands its row over (RoleBase_Ai.cpp).
    void SetAiRow(const AiConfigData& row);

    // The player's talents by type (RoleBase_Growth.cpp; empty for an opponent).
    const std::map<TalentType, float>& MRoleTalents() const { return mRoleTalent; }
    // The held prop (RolePropsBase.h; RoleBase_Props.cpp); nullptr before set-up.
    RolePropsBase* MRoleProps() const { return mRoleProps.get(); }
    // The roguelike upgrades taken this match (RoleBase_Growth.cpp).
    const RoguelikeBase& MRoguelike() const { return mRoguelike; }

protected:
    // The aiming arrow under the player's hero (nullptr until first shown).
    rt::SceneObject* MRoleDownJianTou() const { return mMarks.arrow.Get(); }

    rt::Ref<rt::SceneObject> mRolePoint_Parent;
    rt::Ref<rt::SceneObject> mPropsPoint_Parent;

    // Pushes a movable obstacle the ray hit (with the last step's length);
    // false when it hit something else (RoleBase_Move.cpp).
    bool PushObstacle(const rt::RaycastHit& hit);

private:
    // Enters `s` even when already in it (a release, a death blow).
    void EnterState(RoleStateType s);
    // A release picked skill `index`: 0 back to idle by the entry rule,
    // 1..3 enter that attack even when already in it.
    void EnterSkill(int index);
    // The reaction of a kind of hit (HitReactionOf): its hit effect, and its
    // motion when `mayMove` (RoleBase_Combat.cpp).
    void ReactToHit(RoleSkillType kind, const glm::vec3& dir, bool mayMove);
    // The end of a fighter at 0 hit points, felled by `killerId` ("" for nobody) with a hit of `kind`.
    void Fall(const std::string& killerId, RoleSkillType kind, const glm::vec3& dir);
    void EndIdleAttack(RoleStateType state);
    // Stun and knock-up starts share this: AiBeHitFun, walk along `dir`, face the blow.
    void FaceTheBlow(const glm::vec3& dir);
    void StartStun(const glm::vec3& dir, float sp, float time);
    // One level up: stage bonuses, the new maximum, the effect, the upgrade (RoleBase_Growth.cpp).
    void RoleLevelUp();
    // Level 0 values: the rank and talent attack adds, the experience the
    // next level needs (RoleBase_Growth.cpp).
    void SetGrowthStart(float talentAtkAdd);
    // ---- hit points (RoleBase_Combat.cpp) ----
    // Set-up: the hero's row scaled (opponents by the player's level row),
    // the talent's share on top.
    void SetVitals(float hpScale, float defScale, float hpTalent);
    // The defence floor from the remote settings (creation).
    void ReadHitSettings();
    // Full hit points again, announced (a restarted round).
    void RefillHp();
    // Moves the maximum to `newMax` keeping the missing amount, then clamps and announces.
    void SetRoleHpDefend(float newMax);
    // The maximum after a level-up whose stage adds `stageHpAdd`.
    void ResizeHpForLevel(float stageHpAdd);
    // An upgrade raises the hero's own hit points by `gain` (kept through
    // later level-ups); the maximum grows by its share at `levelHpAdd`.
    void RaiseHpBase(float gain, float levelHpAdd);
    // hp_add of the current level's stage; 0 below level 1.
    float LevelHpAdd() const;
    rt::Transform* RayPoint(const char* name);
    rt::Routine HideSkillReadyAfter(float seconds);
    // The player's touches from the stage; reads the drag dead zone (app_setting).
    void RegisterTouch();
    void UnregisterTouch();
    // The finger is up (a restarted round).
    void LiftTouch();
    // The charge back to 0, the bar told (a release or a let-go).
    void DropCharge();

    // ---- the fighter's own state, by concern (the structs: battle/FighterState.h):
    //      each is written only by the file named on it (tests reach it
    //      through FighterAccess, tests/battle/FighterAccess.h) ----
    friend struct FighterAccess;
    fighter::IdentityState mId;  // RoleBase.cpp
    // The death blow (RoleBase_Combat.cpp marks it).
    void MarkDead();
    fighter::TouchState mTouch;  // RoleBase_Touch.cpp
    fighter::VitalsState mVitals;  // RoleBase_Combat.cpp
    fighter::SpeedState mSpeed;  // RoleBase_Move.cpp
    fighter::GrowthState mGrowth;  // RoleBase_Growth.cpp
    fighter::ChargeState mCharge;  // RoleBase_Touch.cpp
    fighter::HitMotionState mHitMotion;  // RoleBase_Combat.cpp
    // The display events' records this fighter raises (its id and side set
    // with the id); each file fills the record it raises.
    FighterDisplayRecords mDisplay;
    std::map<TalentType, float> mRoleTalent;    // RoleBase_Growth.cpp
    std::unique_ptr<RolePropsBase> mRoleProps;  // RoleBase_Props.cpp
    RoguelikeBase mRoguelike;                   // RoleBase_Growth.cpp
    fighter::PlayState mPlay;  // RoleBase.cpp
    fighter::SkillSet mSkills;  // RoleBase_Skills.cpp
    fighter::PauseHold mPauseHold;  // RoleBase.cpp
    fighter::ConfigRows mRows;  // RoleBase.cpp
    AiConfigData mAiRow;  // RoleBase_Ai.cpp
    fighter::MotionState mMotion;  // RoleBase_Move.cpp
    fighter::TollState mTolls;  // RoleBase_Combat.cpp
    // Counts down the reaction guard (each step; RoleBase_Combat.cpp).
    void StepReactionGuard();
    // The damage a hit of `attacker`'s release of `kind` may still do, booked.
    int TakeReleaseToll(const std::string& attacker, RoleSkillType kind, int damage);
    fighter::ProbeState mProbe;  // RoleBase_Move.cpp
    fighter::FovState mFov;  // RoleBase_Indicators.cpp
    fighter::MarkState mMarks;  // RoleBase_Indicators.cpp

    std::unique_ptr<RoleAi> mAi;
    rt::Ref<rt::Animator> mCurAni;
    rt::Ref<rt::Rigidbody> mCurRig;
    rt::Ref<rt::Collider> mCurColl;
    int mTouchIds[3] = {0, 0, 0};
    // Contact notes: one log line (and the player's one vibration) when a bump
    // or a slide starts.
    rt::Ref<RoleBase> mLastBumped;
    bool mSliding = false;
    bool mCreated = false;
};
