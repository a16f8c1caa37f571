/*
 * Runs a ring of pooled knives around the holder. Each step turns the ring, queries a sphere round
 * each knife and strikes, and only then advances the time, so the step that reaches the duration
 * still strikes. A collider must pass two filters: the knife's own touched list and the ring-wide
 * times in mStruckAt, measured on mTimer.
 */
#include "battle/props/RoleProps_FlyKnife.h"

#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
const std::string kKnife = "Props_FlyKnify";
// Touches a knife can keep per turn before its list grows (a match has ten fighters).
constexpr std::size_t kTouchCapacity = 12;
}  // namespace

void RoleProps_FlyKnife::EnterProp() {
    if (!Activate()) return;
    mRayLayerNum = MapManager::Instance()->RayLayer_role();
    mRotate = 0;
    rt::Transform* anchor = Anchor("RoleProps_FlyKnify_4");
    // The prop stays active without an anchor, so its time still runs out.
    if (!anchor) return;
    mFlyKnifeParent = &anchor->object();
    anchor->setLocalRotation(glm::quat(1, 0, 0, 0));
    DressSlots(anchor, kKnife, mAllFlyKnifeList);
    // Entry i here belongs to knife i; TurnRing indexes both lists with the same number.
    mColliderDic.resize(mAllFlyKnifeList.size());
    for (auto& touched : mColliderDic) {
        touched.clear();
        touched.reserve(kTouchCapacity);
    }
    mRayColls.reserve(kTouchCapacity);
    mStruckAt.clear();
    mStruckAt.reserve(kTouchCapacity);
}

void RoleProps_FlyKnife::StayProp() {
    if (!mIsUse) return;
    TurnRing();
    AdvanceTime();
}

void RoleProps_FlyKnife::TurnRing() {
    rt::SceneObject* ring = mFlyKnifeParent.Get();
    if (!ring) return;
    mRotate += mFlyKnife_rotate;
    if (mRotate >= 360) {
        // Keeps the overshoot: 354 plus a step of 9 makes 363 and goes on from 3.
        mRotate = std::fmod(mRotate, 360.0f);
        for (auto& touched : mColliderDic) touched.clear();
    }
    ring->transform().setLocalEulerAngles(glm::vec3(0, mRotate, 0));
    if (mRayLayerNum < 0) return;
    const rt::LayerMask mask = MapManager::Mask({mRayLayerNum});
    const rt::Collider* own = mRoleBase ? mRoleBase->MCurColl() : nullptr;
    // A hit may end this prop (the victim's death can end the match, which
    // ends every prop), so every pass re-checks that the ring is still up.
    for (int i = static_cast<int>(mAllFlyKnifeList.size()) - 1; i >= 0; --i) {
        if (!mIsUse || i >= static_cast<int>(mAllFlyKnifeList.size())) return;
        rt::SceneObject* knife = mAllFlyKnifeList[static_cast<std::size_t>(i)].Get();
        if (!knife) continue;
        rt::Physics::OverlapSphere(knife->transform().position(), mRay_dist, mask, mRayColls);
        for (std::size_t c = 0; c < mRayColls.size(); ++c) {
            rt::Collider* coll = mRayColls[c];
            if (coll == own) continue;
            auto& touched = mColliderDic[static_cast<std::size_t>(i)];
            if (std::find(touched.begin(), touched.end(), coll) != touched.end()) continue;
            // Comes before the touched list is written: a collider refused for the gap stays
            // unlisted, so this knife tries it again on the next step. It must also follow the
            // touched check, since a pass records a strike time.
            if (!StrikeAllowed(coll)) continue;
            touched.emplace_back(coll);
            KnifeHit(*knife, coll);
            if (!mIsUse) return;
        }
    }
}

bool RoleProps_FlyKnife::StrikeAllowed(rt::Collider* touched) {
    for (auto& [coll, at] : mStruckAt) {
        if (coll.Get() != touched) continue;
        // A strike at 0.30 blocks one at 0.60 but allows one at 0.78.
        if (mTimer - at < kStrikeGap) return false;
        at = mTimer;
        return true;
    }
    mStruckAt.emplace_back(touched, mTimer);
    return true;
}

void RoleProps_FlyKnife::KnifeHit(const rt::SceneObject& knife, rt::Collider* touched) {
    mCurAtkCollider = touched;
    RoleBase* victim = touched->object().GetComponent<RoleBase>();
    if (!victim || !mRoleBase || victim == mRoleBase) return;
    glm::vec3 dir = victim->transform().position() - knife.transform().position();
    dir.y = 0.0f;
    const float len = glm::length(dir);
    // A victim level with the knife on the ground plane gets a zero direction instead of a
    // division by almost nothing.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f);
    const std::array<float, 4> adds = mRoleBase->MRoleAtkAdd();
    victim->Role_BeAtkFun(mRoleBase->MRoleID(), mRoleBase->RoleKing(), RoleSkillType::behit, mFlyKnife_atk, adds, dir);
}

void RoleProps_FlyKnife::EndProp() {
    if (!Deactivate()) return;
    ReturnCopies(mAllFlyKnifeList);
    for (auto& touched : mColliderDic) touched.clear();
    mStruckAt.clear();
    if (mFlyKnifeParent) mFlyKnifeParent->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    Finished();
}
