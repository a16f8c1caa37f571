#pragma once
// Knife ring: knives on the slots of the holder's anchor "RoleProps_FlyKnify_4"
// turn around the holder. Each step the ring turns by mFlyKnife_rotate
// degrees; each knife then finds the fighters within mRay_dist of it and
// hits each one once per turn (kind behit, the table's knife attack, the
// holder's attack adds). A full turn clears every knife's touched list.
// The knives' reaches overlap, so a fighter close to the holder would be
// touched by several at once: one ring strikes one fighter at most once every
// kStrikeGap seconds (a knife that finds it sooner leaves it for later).

#include "battle/props/RolePropsBase.h"

#include <utility>
#include <vector>

namespace rt {
class Collider;
}

class RoleProps_FlyKnife : public RolePropsBase {
public:
    RoleProps_FlyKnife() : RolePropsBase(PropsType::FlyKnife) {}
    void EnterProp() override;
    void StayProp() override;
    void EndProp() override;

    // Turns the ring one step and lets every knife touch (part of StayProp).
    void TurnRing();

    // Seconds between two strikes of one ring on one fighter.
    static constexpr float kStrikeGap = 0.45f;

    rt::Ref<rt::SceneObject> mFlyKnifeParent;            // the ring anchor
    std::vector<rt::Ref<rt::SceneObject>> mAllFlyKnifeList;  // one knife per slot
    // Per knife, in the order of mAllFlyKnifeList: the colliders it touched this turn.
    std::vector<std::vector<rt::Ref<rt::Collider>>> mColliderDic;
    float mRotate = 0;  // ring yaw, degrees in [0, 360)
    std::vector<rt::Collider*> mRayColls;  // overlap results, reused
    float mRay_dist = 3;
    int mRayLayerNum = -1;  // layer number of "Role"
    rt::Ref<rt::Collider> mCurAtkCollider;
    // The fighters this ring struck and when (the prop's time held).
    std::vector<std::pair<rt::Ref<rt::Collider>, float>> mStruckAt;

private:
    // Hits the fighter of a collider a knife touched for the first time this turn.
    void KnifeHit(const rt::SceneObject& knife, rt::Collider* touched);
    // False while the ring's last strike on this collider is within kStrikeGap;
    // true otherwise, noting now as its last strike.
    bool StrikeAllowed(rt::Collider* touched);
};
