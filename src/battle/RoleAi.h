#pragma once
// The opponents' decision machine: wait, press, walk in a turned direction,
// hunt a fighter (the nearest and weakest, the player weighted by the
// mission: battle/HuntRules.h), release the charge at it in range, facing
// it, and strike a target kept in reach, turn away from walls. It owns no rules of the fighter: it acts only through the fighter's
// entry points, the same input a finger gives (press, drag, release), so an
// opponent plays exactly by the player's rules. One per opponent, stepped
// from the fighter's timer.
//
// Every timing and chance comes from the fighter's AI row (`MAiConfig()`,
// chosen by hero and difficulty). A chance p is a whole number drawn from
// 0..99 being below p; times and angles are uniform over their closed range.
// All draws come from the game's one random source, so a seeded match plays
// the same every time.
//
// The cycle: waiting (not pressing, the timer runs down from a press delay)
// → pressing and walking (the timer now the walk span) → at the end of a span
// either a new turned direction or a chase → a release (by range, by charge
// level, or none when a hit cancels the press) → waiting again.
//
// Finger mode (SetFinger) drives the player's own hero the same way, but
// through the touch path of a real finger (screen press, drag, release)
// instead of the opponents' direct entry points; arena-sim plays the
// player's slot with it.

#include "battle/HuntRules.h"
#include "schema/ConfigRecords.h"
#include "platform/core/Object.h"

#include <glm/vec3.hpp>

#include <string>
#include <utility>
#include <vector>

class RoleBase;

namespace rt {
struct RaycastHit;
}

class RoleAi {
public:
    explicit RoleAi(RoleBase& role) : mRole(role) {}

    RoleBase& Role() const { return mRole; }

    // Set-up of an opponent: a difficulty drawn from the mission's range, the
    // row for (hero, difficulty), the press delay, the row's walking speed,
    // idle facing forward, the per-press flags cleared, the charge emptied.
    // False (logged) when the table has no row: the opponent cannot act.
    bool SetAiConfig();
    // The same set-up from a given row (the draw and the lookup done).
    void SetAiConfig(const AiConfigData& row);
    // Forgets the chase and the per-press flags.
    void SetAiJudgeInit();
    // The decision step, every 30 ms while the opponent is alive and the
    // match runs. Does nothing outside idle and move.
    void AiMouseFun();
    // The step while pressing: charge, then follow the chase or the walk.
    void AiMouse_MoveFun();
    // At the end of a walk span: maybe start a chase, else turn.
    void AiNormalMoveJudge();
    // One chase step: aim, release by range (or, the target kept within the
    // small range, by commitment: battle/HuntRules.h), re-decide when the
    // timer is out, looking again for the best target when it looks back.
    void AiChaseMoveJudge();
    // Releases the press (nothing unless pressing); the skill follows from
    // the charge exactly as for the player.
    void AiMouseUpFun();
    // Offered once per charge level reached during a press: when not
    // chasing, release with the row's `skill_AtkPro` chance, facing the best
    // target when one is within the big range (else the charge is held).
    void AiSkillAtkJudge();
    // The forward probe met another fighter while idle or walking: its own
    // target is struck (at once when charged, else as level 1 is reached);
    // anyone else makes it forget the chase and turn back. Nothing while
    // attacking: a skill goes through fighters as the player's does.
    void AiTouchedFighter(RoleBase& other);
    // A stun, knock-up or death flight started: the press and charge are
    // cancelled and the opponent waits a fresh press delay. True for the
    // player's fighter (nothing happens), false for an opponent.
    bool AiBeHitFun();
    // Timer := a press delay.
    void AiRole_UpdateMoveTime();
    // The forward probe hit something while idle or walking. A wall ("wall_not"
    // or "wall_obstacle"): the wanted direction becomes the probe direction
    // reflected on the hit normal, flattened, and a fresh press delay; true.
    // Anything else: false, and the fighter's general sliding applies.
    bool AiMoveForwardJudge(const rt::RaycastHit& hit, const glm::vec3& forward);

    // Finger mode: this machine plays the player's own hero through the touch
    // path (press at a screen point, drag towards the wanted direction,
    // release). The decisions are the same as an opponent's.
    void SetFinger(bool on) { mFinger = on; }
    bool Finger() const { return mFinger; }

    // The one decision timer, seconds.
    float mAiNormal_MoveTimer = 0;
    // The direction the fighter wants to walk (what MAiDefendMoveDir wrote).
    glm::vec3 mAiDefendMoveDir{0.0f};
    bool mAiIsChaseRole = false;
    bool mAiIsEnterBigRange = false;
    bool mAiIsEnterSmallRange = false;
    bool mAiIsLookAtRole = false;
    rt::Ref<RoleBase> mAiChaseRole;
    std::string mAiChaseRoleID;
    // The difficulty drawn at set-up.
    int mAiDiff = 0;

private:
    // Pressing, as the fighter knows it (its touch-held flag).
    bool Pressing() const;
    // Press, walk and release through the opponents' entry points, or, in
    // finger mode, through the touch path.
    void Press();
    void Release();
    // Writes the wanted direction (opponents: turns at once; finger: drags).
    void Want(const glm::vec3& dir);
    // The fighter's forward turned about the vertical by a random angle in [-a, a].
    glm::vec3 Turned(float a) const;
    float Between(float lo, float hi) const;
    // Finger mode: the charge level offered so far in this press.
    void FingerChargeLevels();
    // The survivor to hunt by battle/HuntRules.h (the mission's weight on the
    // player, within sight), with its id; nullptr when none.
    RoleBase* PickTarget(std::string& id);
    // Starts chasing `target` (flags and ranges fresh, looking at it).
    void Chase(RoleBase& target, const std::string& id);
    // The charge has reached level 1 (a release would start a skill).
    bool Charged() const;
    // Faces `target`, off by up to the row's `aim_Error` degrees.
    void Aim(const RoleBase& target);
    // Releases at `target` when charged; otherwise commits to it, releasing
    // at the first chase step the charge reaches level 1.
    void Strike(const RoleBase& target);

    RoleBase& mRole;
    bool mFinger = false;
    int mFingerLevel = 0;
    // Seconds the chased target has been within the small range, and whether
    // the next charged step releases at it.
    float mInReach = 0;
    bool mCommitted = false;
    // PickTarget's working lists, kept so a decision allocates nothing.
    std::vector<HuntCandidate> mCandidates;
    std::vector<std::pair<RoleBase*, const std::string*>> mCandidateFighters;
};
