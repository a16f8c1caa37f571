#pragma once
// The fighter's own state, by concern: RoleBase (battle/RoleBase.h) holds one
// of each, privately. Each struct is written only by the RoleBase file named
// on it; other code reads it through the fighter's accessors, tests through
// FighterAccess (tests/battle/FighterAccess.h).

#include "battle/RoleSkillBase.h"
#include "battle/RoleSkillType.h"
#include "battle/RoleStateType.h"
#include "data/RemoteTunables.h"
#include "frame/Tick.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "schema/ConfigRecords.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace fighter {

// Who the fighter is and whether it plays (RoleBase.cpp).
struct IdentityState {
    bool isMain = false;  // the player's hero
    bool isDead = false;
    bool isEnded = true;
    std::string id;       // the roster's id ("BRAX_ZSQ_<n>")
};

// The player's touch (RoleBase_Touch.cpp), in the game's screen
// convention (pixels, y up).
struct TouchState {
    glm::vec3 pos{0.0f};  // where the handlers read the finger
    bool isDown = false;
    glm::vec3 downPos{0.0f}, movePos{0.0f};
    glm::vec3 normalDir{0.0f};  // unit drag direction
    float dist = 0;             // drag length
    float judgeMinDist = tunables::kDefault_mouseJudgeMinDist;  // drag length at or below which the hero stands
};

// Hit points and defence (RoleBase_Combat.cpp).
struct VitalsState {
    float hp = 0, hpMax = 0;
    float hpBase = 0;       // the row's hit points plus upgrades, before talent and level
    float hpTalent = 0;     // the talent's share on top of them
    float hpScale = 1;      // the mission's scale of an opponent's hit points (1 for the player), kept through levels
    float defend = 0;
    float atkFloor = tunables::kDefault_roleAtkMinPro;  // least share of an attack that lands (app_setting RoleAtk_minPro)
};

// Speeds (RoleBase_Move.cpp).
struct SpeedState {
    float moveSp = 8;   // walk speed
    float add = 1;      // its multiplier now
    float acc = 0;      // speed added on top now
    float addRest = 1;  // the multiplier a walk returns to (upgrades, props)
};

// Level, experience and attack adds (RoleBase_Growth.cpp).
struct GrowthState {
    int level = 0;
    float exp = 0, expNeeded = 100;
    float levelAtkAdd = 0, talentAtkAdd = 0, propAtkAdd = 0, roguelikeAtkAdd = 0, rankAtkAdd = 0;
};

// Charging (RoleBase_Touch.cpp).
struct ChargeState {
    float time = 0;                          // the charge held
    float rate = 1;                          // its growth per step now
    float rateAdd = 0;                       // talents and upgrades: growth × (1 + rateAdd)
    float levelRate[3] = {2, 1, 0.5f};       // growth per step below level 1, 2 and 3
    bool aiTold[3] = {false, false, false};  // an opponent's AI heard level 1, 2, 3 reached
    int releases[3] = {0, 0, 0};             // releases of skill 1, 2, 3 so far
};

// Stun, knock-up and death-flight clocks (RoleBase_Combat.cpp).
struct HitMotionState {
    float flyTimer = 0, flySpAdd = 0;
    float stunTimer = 0, stunTime = 0, stunSpAdd = 0;
    float dieTimer = 0, dieSpAdd = 0;
    bool dieFlyDone = false;
    float guard = 0;  // seconds left in which no new stun or knock-up starts (kReactionGuard)
};

// The state machine, its step timer, the round's start pose (RoleBase.cpp).
struct PlayState {
    RoleStateType type = RoleStateType::idle;
    bool inSkillAttack = false;
    int skillIndex = 0;
    std::shared_ptr<Tick> tick;
    float stepSeconds = 0.0167f;  // the timer's step, read at each step
    glm::vec3 startPos{0.0f};
    glm::quat startAngle{1, 0, 0, 0};
    rt::LayerMask moveRayLayer = 0;
};

// The three skill objects and their anchors (RoleBase_Skills.cpp).
struct SkillSet {
    std::unique_ptr<RoleSkillBase> slot[3];
    rt::Ref<rt::SceneObject> anchor[3];  // "skill_one", "skill_two", "skill_three", found on first use
};

// What a pause took from the fighter and gives back when the match goes on:
// the animator's speed and the body's motion (a walking body keeps its
// velocity through physics steps unless it is held) (RoleBase.cpp).
struct PauseHold {
    bool held = false;
    float animatorSpeed = 1;
    glm::vec3 velocity{0.0f};
    bool kinematic = false;
};

// The configuration rows (RoleBase.cpp: set-up).
struct ConfigRows {
    RoleConfigData role;
    RoleSkillConfigData skill[3];
    bool skillFound[3] = {false, false, false};  // whether the tables held each skill's record
};

// Walking and turning (RoleBase_Move.cpp).
struct MotionState {
    glm::vec3 moveDir{0.0f};    // what a walking step moves along
    glm::vec3 rotateDir{0.0f};  // what a turning step faces
    bool turning = false, walking = false;
};

// What the latest releases of others took from this fighter, so that one
// release stays within its share (HitRules' CapReleaseDamage;
// RoleBase_Combat.cpp). The oldest of eight is forgotten first.
struct ReleaseToll {
    std::string attacker;
    RoleSkillType kind{};
    int release = -1;  // the attacker's release number of that skill; -1 when the attacker has gone
    int taken = 0;
};

struct TollState {
    std::array<ReleaseToll, 8> tolls;
    std::size_t next = 0;
};

// What the last step's probes found (RoleBase_Move.cpp).
struct ProbeState {
    glm::vec3 forward{0.0f};  // direction of the forward rays
    glm::vec3 bounce{0.0f};   // a flight's reflection off a wall
    glm::vec3 bump{0.0f};     // from this fighter to the one it last bumped
    float stepLength = 0;     // length of the last step
};

// The player's camera easing its field of view (RoleBase_Indicators.cpp);
// its limits and rates are the hero's row (MRoleConfig()._CameraFOV_*).
struct FovState {
    bool easing = false;  // a touch or a skill changed it; stops at the limit
    float upSp = 60;      // current narrowing speed
    float upTime = 0;     // time since the finger lifted
};

// Aiming arrow, skill-ready effect and the player's ring (RoleBase_Indicators.cpp).
struct MarkState {
    rt::Ref<rt::SceneObject> arrow;
    std::string arrowName;  // the shape child shown
    float arrowRange = -1;
    rt::Ref<rt::SceneObject> ready;
    int readyLevel = 0;  // the charge level it last showed
    rt::Ref<rt::SceneObject> ring;  // the player's ground ring
    float aimWidth = 0;        // the path's width of the skill aimed (AimLength)
    bool aimIsPath = false;    // aimed straight ahead: the arrow is drawn that wide
};

}  // namespace fighter
