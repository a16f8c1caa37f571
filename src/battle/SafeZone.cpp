/*
 * Keeps the play clock of a match and turns it into a shrinking safe circle, periodic losses
 * outside it and countdown events. The squeeze functions are pure formulas of the rules and the
 * play time. Begin must set the rules and the ring first; then OnUpdate advances mPlay, redraws
 * the ring, applies the losses that are due and announces the clock, in that order.
 */
#include "battle/SafeZone.h"

#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "battle/SafeZoneRing.h"
#include "frame/EventManager.h"
#include "platform/core/Engine.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace squeeze {

Rules Rules::From(const RemoteTunables& t) {
    Rules r;
    r.limit = static_cast<float>(t.matchTimeLimit);
    r.shrink = static_cast<float>(t.squeezeTime);
    r.startShare = t.squeezeDamage[0];
    r.growth = t.squeezeDamage[1];
    return r;
}

float Radius(const Rules& rules, float arenaRadius, double play) {
    if (play <= rules.limit) return arenaRadius;
    // With an arena of 15, a limit of 60 and a shrink of 30, play 75 gives u = 0.5 and a radius of
    // 7.5. A shrink of 0 would divide by zero, so the area is simply gone once the limit is
    // passed.
    const double u = rules.shrink > 0 ? (play - rules.limit) / rules.shrink : 1.0;
    return arenaRadius * static_cast<float>(std::max(0.0, 1.0 - u));
}

float SharePerSecond(const Rules& rules, double play) {
    if (play < rules.limit) return 0.0f;
    return rules.startShare + rules.growth * static_cast<float>(play - rules.limit);
}

SqueezeEvent ClockAt(const Rules& rules, double play) {
    SqueezeEvent e;
    const double end = static_cast<double>(rules.limit) + rules.shrink;
    e.shrinking = play >= rules.limit;
    e.closed = play >= end;
    const double left = e.shrinking ? end - play : rules.limit - play;
    // The small subtraction absorbs rounding error: 9.2 left shows 10, but 10 plus a stray 1e-10
    // still shows 10, not 11.
    e.secondsLeft = e.closed ? 0 : static_cast<int>(std::ceil(left - 1e-9));
    return e;
}

}  // namespace squeeze

bool SafeZone::Counting() {
    switch (EventManager::CurGameStat()) {
        case GameStatType::RunGame:
        case GameStatType::ContinueGame:
        case GameStatType::AfreshGame: return true;
        default: return false;
    }
}

void SafeZone::Begin(const squeeze::Rules& rules, const glm::vec3& centre, float arenaRadius) {
    mRules = rules;
    mCentre = centre;
    mArenaRadius = arenaRadius;
    mPlay = 0;
    mNextLoss = static_cast<double>(rules.limit) + squeeze::kDamageStep;
    // Makes the next Announce raise its event even if it equals the last one of an earlier match.
    mAnnounced = false;
    if (!mRing) {
        rt::SceneObject* ring = rt::CreateObject("SafeZoneRing", &transform());
        mRing = ring->AddComponent<SafeZoneRing>();
    }
    mRing->object().transform().setPosition(centre);
    mRing->Show(arenaRadius, arenaRadius, false);
}

bool SafeZone::Outside(const glm::vec3& at) const {
    const glm::vec2 d(at.x - mCentre.x, at.z - mCentre.z);
    return glm::length(d) > Radius();
}

void SafeZone::OnUpdate() {
    if (!Counting()) return;
    mPlay += rt::Time::deltaTime();
    const float radius = Radius();
    if (mRing) mRing->Show(radius, mArenaRadius, mPlay >= mRules.limit);
    // A long frame catches up on each missed step at that step's own rate: going from 0.4 to 1.6
    // seconds past the limit takes the losses of 0.5, 1.0 and 1.5. Counting is asked again because
    // a loss can end the match.
    while (mPlay >= mNextLoss && Counting()) {
        LossStep(squeeze::SharePerSecond(mRules, mNextLoss) * squeeze::kDamageStep);
        mNextLoss += squeeze::kDamageStep;
    }
    Announce();
}

void SafeZone::LossStep(float share) {
    // A fall changes the roster, so the step walks a copy; the farthest out
    // lose first, so of fighters falling in the same step the one nearest the
    // middle is the last to fall.
    mFighters.clear();
    for (const auto& [id, obj] : RoleManager::Instance()->MBirthRoleIdAndDataList()) {
        if (obj) mFighters.push_back(obj);
    }
    const auto out = [this](const rt::Ref<rt::SceneObject>& o) {
        const glm::vec3 p = o->transform().position();
        return glm::length(glm::vec2(p.x - mCentre.x, p.z - mCentre.z));
    };
    std::stable_sort(mFighters.begin(), mFighters.end(),
                     [&](const auto& a, const auto& b) { return out(a) > out(b); });
    for (const auto& obj : mFighters) {
        if (!Counting()) break;  // the match ended with this step's first fall
        // Checked again, as an earlier fall in this same step may have removed the object.
        if (!obj) continue;
        RoleBase* fighter = obj->GetComponent<RoleBase>();
        if (!fighter || !Outside(obj->transform().position())) continue;
        glm::vec3 away = obj->transform().position() - mCentre;
        away.y = 0.0f;
        const float len = glm::length(away);
        // Close to the middle there is no usable direction, so a fixed one replaces a division by
        // almost zero.
        fighter->TakeArenaDamage(share, len > 1e-4f ? away / len : glm::vec3(0, 0, 1));
    }
    mFighters.clear();
}

void SafeZone::Announce() {
    const SqueezeEvent now = squeeze::ClockAt(mRules, mPlay);
    if (mAnnounced && now.secondsLeft == mEvent.secondsLeft && now.shrinking == mEvent.shrinking &&
        now.closed == mEvent.closed) {
        return;
    }
    mEvent = now;
    mAnnounced = true;
    EventManager::Raise(mEvent);
}
