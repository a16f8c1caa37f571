/*
 * Turns incoming hits into lost hit points, booked damage, display events and a reaction motion.
 * Role_BeAtkFun and TakeArenaDamage both work out a whole number of points, book it and pass it to
 * MRoleHp, which clamps the hit points and enters the die state at zero; Fall then handles the
 * rest of the death. A reaction is started by one method, which sets direction, speed, timer and
 * state, and is advanced in steps of kStep by another. Stun and knock-up hand the fighter back to
 * idle with a short guard, during which hits cause no new motion.
 */
#include "battle/HeroDefinition.h"
#include "battle/HitRules.h"
#include "battle/RoleBase.h"

#include "battle/GrowthRules.h"
#include "battle/HitLedger.h"
#include "battle/RoleBase_Detail.h"

#include "battle/CameraManager.h"
#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "battle/props/RolePropsBase.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "net/NetAccount.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Combat: taking a hit (damage, booking, death) and the three reaction
// motions (stun, knock-up, death flight). The rules that need no fighter
// (damage formula, which values are usable, the reaction of each kind) are
// free functions in battle/HitRules.h; this file applies them to the fighter.

using rolebase_detail::kStep;

namespace {

// The log line of a hit is built in one reused buffer, so a hit costs no
// allocation once the buffer has grown to the longest line.
std::string& HitLine() {
    // One buffer serves every caller and is emptied on each call, so a line must be logged before
    // anything else asks for it. Role_BeAtkFun logs its line before MRoleHp, which builds its own
    // line here for the player.
    static std::string line;
    line.clear();
    return line;
}

void AppendVec(std::string& out, const glm::vec3& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    out.append(buf);
}

}  // namespace

// The damage passes through two reductions before anything is booked: HitDamage applies defence,
// the attack floor and the prop's share, then TakeReleaseToll limits what one release may take. If
// either leaves nothing, the hit ends there, with no event and no reaction.
void RoleBase::Role_BeAtkFun(const std::string& _id, RoleKingType _roleKing, RoleSkillType _roleSkill, float _atk,
                             std::span<const float> _atk_add, const glm::vec3& _beHitDir) {
    // These hits are dropped silently, ahead of the validity check, so only a live target struck
    // by someone else can produce the error line.
    if (_atk == 0.0f || mId.isDead || _id == mId.id || IgnoresHits()) return;
    if (!HitValuesValid(_atk, _atk_add)) {
        std::string& line = HitLine();
        rt::detail::AppendPiece(line, "攻击数值无效,不计伤害--》》》");
        rt::detail::AppendPiece(line, _id);
        rt::detail::AppendPiece(line, "-->>>");
        rt::detail::AppendPiece(line, mId.id);
        rt::detail::AppendPiece(line, "  攻击:");
        rt::detail::AppendPiece(line, _atk);
        rt::LogError(line);
        return;
    }
    RoleManager* roster = RoleManager::Instance();
    const float output = HitOutput(_atk, _atk_add);
    const float share = PropIsCanUse() ? mRoleProps->MDefndPro() : 0.0f;
    int damage = HitDamage(_atk, mVitals.defend, mVitals.atkFloor, _atk_add, share);
    if (damage <= 0) return;
    // The toll comes before the booking so that both ledgers, the event and the hit points use the
    // same reduced number.
    damage = TakeReleaseToll(_id, _roleSkill, damage);
    if (damage <= 0) return;
    // Both sides book what the victim lost (the number shown over it), so the
    // attacker's "damage dealt" adds up to the numbers the player saw.
    roster->SetRole_atk_output_beHit_damage(_id, static_cast<float>(damage), 0);
    roster->SetRole_atk_output_beHit_damage(mId.id, 0, static_cast<float>(damage));
    NoteHit(_id, mId.id, static_cast<int>(_roleSkill), damage, mVitals.hpMax);

    std::string& line = HitLine();
    using rt::detail::AppendPiece;
    AppendPiece(line, "角色");
    AppendPiece(line, _id);
    AppendPiece(line, "--发动攻击-->角色");
    AppendPiece(line, mId.id);
    AppendPiece(line, "，使用技能");
    AppendPiece(line, EnumName(_roleSkill));
    AppendPiece(line, ";攻击打出伤害:");
    AppendPiece(line, output);
    AppendPiece(line, "，造成伤害");
    AppendPiece(line, damage);
    AppendPiece(line, "；被击方向：");
    AppendVec(line, _beHitDir);
    AppendPiece(line, "攻击角色类型");
    AppendPiece(line, EnumName(_roleKing));
    AppendPiece(line, "，被攻击角色类型");
    AppendPiece(line, EnumName(RoleKing()));
    rt::LogInfo(line);

    mDisplay.damage.mRoleBeHit = static_cast<float>(damage);
    EventManager::Raise(mDisplay.damage);
    MRoleHp(-static_cast<float>(damage));
    if (mVitals.hp > 0) {
        // The state is read after the hit points changed. A fighter that is neither idle nor
        // moving, for example one already stunned, still gets the hit effect but keeps its current
        // motion.
        ReactToHit(_roleSkill, _beHitDir, MRoleType() == RoleStateType::idle || MRoleType() == RoleStateType::move);
        return;
    }

    Fall(_id, _roleSkill, _beHitDir);
}

// Damage without an attacker, given as a share of the maximum hit points. It books the victim's
// side alone, skips defence and the release toll, and starts no motion unless it kills. The
// negated comparison also turns away a NaN share.
void RoleBase::TakeArenaDamage(float share, const glm::vec3& dir) {
    if (!(share > 0.0f) || mId.isDead || mId.isEnded || mVitals.hp <= 0) return;
    // Floored with the slack the hit damage has, so float noise in the share costs no point.
    const double exact = static_cast<double>(share) * static_cast<double>(mVitals.hpMax);
    // A share of 0.29 is stored as a float just below 0.29, so with 100 hit points the product is
    // about 28.9999992; the slack lifts it over 29 and the floor gives 29 rather than 28. A tiny
    // share still costs one point.
    const int damage = std::max(1, static_cast<int>(std::floor(exact * (1.0 + 1e-6))));
    RoleManager::Instance()->SetRole_atk_output_beHit_damage(mId.id, 0, static_cast<float>(damage));
    mDisplay.damage.mRoleBeHit = static_cast<float>(damage);
    EventManager::Raise(mDisplay.damage);
    MRoleHp(-static_cast<float>(damage));
    if (mVitals.hp > 0) return;
    Fall("", RoleSkillType::behit, dir);
}

// Shared end of both damage paths, called once the hit points are at zero. The kill is booked
// while the victim is still in the roster, and the removal follows. An arena death passes an empty
// killer id.
void RoleBase::Fall(const std::string& killerId, RoleSkillType kind, const glm::vec3& dir) {
    RoleManager* roster = RoleManager::Instance();
    rt::LogInfo("角色死亡--》》》", mId.id, "-->>>击杀者", killerId);
    RoleDieSound();
    roster->SetRole_Kill_OtherRole(killerId, mId.id);
    CameraManager* cam = CameraManager::Instance();
    if (mId.isMain) {
        if (cam) cam->StopFollow();
        roster->Match().isWin = false;
        EventManager::GameRun(GameStatType::EndGame);
    }
    MarkDead();
    if (rt::Collider* c = MCurColl()) c->setEnabled(false);
    roster->BirthRoleIdAndDataDic_Remove(mId.id);
    mDisplay.bar.mRoleIsDie = true;
    EventManager::Raise(mDisplay.bar);
    SetDieBeHitFlyFun(dir);
    // Passing false for mayMove plays the effect alone. A stun or knock-up started here would
    // overwrite the die state and the flight set on the line above.
    ReactToHit(kind, dir, false);
    if (mId.isMain && cam) cam->Vibrate(CameraManager::Vibration::Death);
}

// Takes a signed change and keeps the hit points between zero and the maximum. The event is raised
// even for a change of zero, which RefillHp and SetRoleHpDefend use to publish values they have
// already written.
void RoleBase::MRoleHp(float add) {
    mVitals.hp += add;
    if (mId.isMain) {
        std::string& line = HitLine();
        rt::detail::AppendPiece(line, "玩家被击之后血量--->>>");
        rt::detail::AppendPiece(line, mVitals.hp);
        rt::detail::AppendPiece(line, "   ");
        rt::detail::AppendPiece(line, add);
        rt::LogInfo(line);
    }
    if (mVitals.hp <= 0) {
        mVitals.hp = 0;
        if (MRoleType() != RoleStateType::die) EnterState(RoleStateType::die);
    } else if (mVitals.hp >= mVitals.hpMax) {
        mVitals.hp = mVitals.hpMax;
    }
    mDisplay.hp.mRoleHPPor = mVitals.hpMax > 0 ? mVitals.hp / mVitals.hpMax : 0.0f;
    EventManager::Raise(mDisplay.hp);
}

// Keeps the scale, talent and base apart from the resulting maximum, because ResizeHpForLevel
// multiplies them again at each level. With _Hp 1000, scale 1.2 and talent 0.1 the fighter starts
// at 1320. No display event is raised here.
void RoleBase::SetVitals(float hpScale, float defScale, float hpTalent) {
    mVitals.hpTalent = hpTalent;
    mVitals.hpScale = hpScale;
    mVitals.hp = mVitals.hpMax = hpScale * MRoleConfig()._Hp * (1 + hpTalent);
    mVitals.hpBase = MRoleConfig()._Hp;
    mVitals.defend = defScale * MRoleConfig()._defense;
}

void RoleBase::ReadHitSettings() {
    mVitals.atkFloor = NetAccount::CurAccount().CurAccountData.Tunables().roleAtkMinPro;
}

void RoleBase::RefillHp() {
    mVitals.hp = mVitals.hpMax;
    MRoleHp(0);
}

// KeepMissingHp needs the old maximum, so it must run before hpMax is overwritten.
void RoleBase::SetRoleHpDefend(float newMax) {
    mVitals.hp = KeepMissingHp(mVitals.hp, mVitals.hpMax, newMax);
    mVitals.hpMax = newMax;
    MRoleHp(0);
}

// Recomputes from the base instead of the current maximum, so a level's bonus replaces the
// previous one and does not compound. Base 1000, scale 1 and talent 0.1 give 1155 at a stage bonus
// of 0.05 and 1210 at 0.10.
void RoleBase::ResizeHpForLevel(float stageHpAdd) {
    SetRoleHpDefend(mVitals.hpScale * mVitals.hpBase * (1 + mVitals.hpTalent) * (1 + stageHpAdd));
}

void RoleBase::RaiseHpBase(float gain, float levelHpAdd) {
    mVitals.hpBase += gain;
    SetRoleHpDefend(mVitals.hpMax + mVitals.hpScale * gain * (1 + mVitals.hpTalent) * (1 + levelHpAdd));
}

// Keeps a running total of what one release of an attacker's skill has taken from this fighter,
// and returns the part of the new damage that still counts.
int RoleBase::TakeReleaseToll(const std::string& attacker, RoleSkillType kind, int damage) {
    RoleKingType hero{};
    int n = 0;
    if (!HeroOfSkillKind(kind, hero, n)) return damage;  // props and bumps are no release
    // Stays at -1 when the attacker is no longer in the roster. The search below then accepts any
    // release number, so a late hit is charged to a record of the same attacker and kind.
    int release = -1;
    const auto& survivors = RoleManager::Instance()->MBirthRoleIdAndDataList();
    if (auto it = survivors.find(attacker); it != survivors.end() && it->second) {
        if (const RoleBase* a = it->second->GetComponent<RoleBase>()) release = a->MReleaseCount(n);
    }
    fighter::ReleaseToll* toll = nullptr;
    for (auto& t : mTolls.tolls) {
        if (t.attacker == attacker && t.kind == kind && (release < 0 || t.release == release)) toll = &t;
    }
    if (!toll) {
        // The tolls form a ring: when no record matches, the one at next is overwritten, and the
        // total it held is forgotten.
        toll = &mTolls.tolls[mTolls.next];
        mTolls.next = (mTolls.next + 1) % mTolls.tolls.size();
        toll->attacker = attacker;
        toll->kind = kind;
        toll->release = release;
        toll->taken = 0;
    }
    const int allowed = CapReleaseDamage(damage, toll->taken, mVitals.hpMax);
    toll->taken += allowed;
    return allowed;
}

// ---- reactions ----------------------------------------------------------------

void RoleBase::StepReactionGuard() {
    if (mHitMotion.guard > 0) mHitMotion.guard = std::max(0.0f, mHitMotion.guard - kStep);
}

// The effect depends on the kind of hit alone, while the motion also needs the caller's permission
// and an expired guard.
void RoleBase::ReactToHit(RoleSkillType kind, const glm::vec3& dir, bool mayMove) {
    const HitReaction& r = HitReactionOf(kind);
    if (!r.fx.empty()) MapManager::Instance()->CreateBeHitFx(transform().position(), r.fx, 0.5f);
    if (!mayMove || mHitMotion.guard > 0) return;
    switch (r.motion) {
        case HitMotion::stun: Set_behitFun(dir); break;
        case HitMotion::knockUp: Set_BeHit_Fly(dir); break;
        case HitMotion::none: break;
    }
}

// ---- stun -------------------------------------------------------------------------


void RoleBase::FaceTheBlow(const glm::vec3& dir) {
    // Lets the AI react first, then sets the push. The fighter travels along dir while turning to
    // face its source: a blow along +x moves it towards +x, looking towards -x.
    AiBeHitFun();
    MRoleMoveDir(dir);
    SetTurning(true);
    SetWalking(true);
    MRoleRotateDir(-dir);
}

void RoleBase::StartStun(const glm::vec3& dir, float sp, float time) {
    // A hit during a stun neither restarts the timer nor changes the push, so repeated calls
    // cannot prolong it.
    if (MRoleType() == RoleStateType::beHit) return;
    FaceTheBlow(dir);
    mHitMotion.stunTimer = 0;
    mHitMotion.stunSpAdd = sp;
    MRoleMoveSpAdd(sp);
    RoleMoveSpAcc(0);
    mHitMotion.stunTime = time;
    MRoleType(RoleStateType::beHit);
    if (mId.isMain && MUseSkillIndex() != 0) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
}

void RoleBase::Set_behitFun(const glm::vec3& dir) { StartStun(dir, MRoleConfig()._beHitSp, MRoleConfig()._beHitTime); }

void RoleBase::Set_knockFun(const glm::vec3& dir) { StartStun(dir, MRoleConfig()._knockSp, MRoleConfig()._knockTime); }

// One step of the stun. The timer is advanced before the test, so a stun time of 0.1 ends on the
// fourth step, at 0.12, and that step makes no move.
void RoleBase::RoleBeHitFun() {
    mHitMotion.stunTimer += kStep;
    if (mHitMotion.stunTimer >= mHitMotion.stunTime) {
        beHitEndEvent();
        return;
    }
    Move_ForwardRay(MRoleMoveDir(), MRoleMoveRayLayer(), MRoleType(), 2.5f);
    RoleMoveVelocityFun();
}

void RoleBase::beHitEndEvent() {
    // The stun timer usually ends it; the animation's marked frame may too.
    if (MRoleType() != RoleStateType::beHit) return;
    MRoleType(RoleStateType::idle);
    // StepReactionGuard counts this down to zero; until then ReactToHit refuses stun and knock-up,
    // which keeps quick hits from chaining.
    mHitMotion.guard = kReactionGuard;
    if (!mId.isMain) AiMouseUpFun();
    SetRoleMoveSpAdd_Acc();
    SetTurning(false);
    SetWalking(false);
}

// ---- knock-up ---------------------------------------------------------------------

void RoleBase::Set_BeHit_Fly(const glm::vec3& dir) {
    if (MRoleType() == RoleStateType::behit_fly || MRoleType() == RoleStateType::behit_idle) return;
    FaceTheBlow(dir);
    mHitMotion.flyTimer = 0;
    mHitMotion.flySpAdd = MRoleConfig()._behit_flySp;
    MRoleMoveSpAdd(MRoleConfig()._behit_flySp);
    RoleMoveSpAcc(0);
    MRoleType(RoleStateType::behit_fly);
    if (mId.isMain) {
        if (CameraManager* cam = CameraManager::Instance()) cam->SetCameraDelay();
    }
}

// Flies until the set time is exceeded, then switches to behit_idle. No timer runs for that state
// here: behit_idleEndEvent must be called to return the fighter to idle and start the guard.
void RoleBase::RoleBeHit_FlyFun() {
    mHitMotion.flyTimer += kStep;
    if (mHitMotion.flyTimer > MRoleConfig()._behit_flyTime) {
        MRoleType(RoleStateType::behit_idle);
        return;
    }
    Move_ForwardRay(MRoleMoveDir(), MRoleMoveRayLayer(), MRoleType(), 2.5f);
    RoleMoveFun();
}

void RoleBase::behit_idleEndEvent() {
    if (MRoleType() != RoleStateType::behit_idle) return;
    MRoleType(RoleStateType::idle);
    mHitMotion.guard = kReactionGuard;
    if (!mId.isMain) AiMouseUpFun();
    SetTurning(false);
    SetWalking(false);
}

// ---- death flight -----------------------------------------------------------------

void RoleBase::SetDieBeHitFlyFun(const glm::vec3& dir) {
    // MRoleHp has normally entered the die state already; the test avoids entering it a second
    // time.
    if (MRoleType() != RoleStateType::die) EnterState(RoleStateType::die);
    FaceTheBlow(dir);
    mHitMotion.dieTimer = 0;
    mHitMotion.dieFlyDone = false;
    MRoleMoveSpAdd(MRoleConfig()._die_flySp);
    RoleMoveSpAcc(0);
    mHitMotion.dieSpAdd = MRoleConfig()._die_flySpAdd;
    // The flight rises as it goes.
    MRoleMoveDir(glm::vec3(MRoleMoveDir().x, 0.3f, MRoleMoveDir().z));
}

// Sets the position directly, without the forward ray the other two motions cast. Speed grows with
// time: moveSp 5, _die_flySp 2 and dieSpAdd 10 give 13 at 0.3 seconds, or 0.39 times the direction
// in that step. The done flag is set before the end event so that it runs once.
void RoleBase::DieBeHitFlyFun() {
    if (mHitMotion.dieFlyDone) return;
    mHitMotion.dieTimer += kStep;
    RoleMoveSpAcc(mHitMotion.dieTimer * mHitMotion.dieSpAdd);
    if (mHitMotion.dieTimer > MRoleConfig()._die_flyTime) {
        mHitMotion.dieFlyDone = true;
        DieBeHitEndEvent();
        return;
    }
    const float sp = mSpeed.moveSp * MRoleConfig()._die_flySp + mHitMotion.dieTimer * mHitMotion.dieSpAdd;
    transform().setPosition(transform().position() + MRoleMoveDir() * (kStep * sp));
}

// The player's object stays in the scene after the flight, while other fighters are switched off
// and handed to the pool.
void RoleBase::DieBeHitEndEvent() {
    if (mId.isMain) return;
    object().SetActive(false);
    PoolManager::Instance()->RemovePrefabs(&object());
}

void RoleBase::RoleDieSound() {
    const HeroDefinition* hero = HeroDefinitionOf(RoleKing());
    if (!hero || hero->sounds.die.empty()) return;
    if (SoundManager* s = SoundManager::Instance()) s->PlaySound(hero->sounds.die, true);
}
