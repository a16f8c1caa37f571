#pragma once
// One prop a fighter holds. A fighter holds exactly one at a time, from set-up
// (the none prop) until it is removed; each pickup replaces it.
//
// The kinds share one timing: EnterProp activates an inactive prop (time held
// 0) and applies its start effect; StayProp, from the holder's 30 ms step,
// adds the step and ends the prop once the time held reaches its duration;
// EndProp of an active prop deactivates it, applies its end effect and tells
// the holder (RoleBase::PropEnd). Ending again does nothing, so a new pickup,
// death, the match end and the holder's removal may all end it.
//
// The none prop (and a kind without a class) is a plain RolePropsBase: its
// three operations do nothing and it is never active.
//
// Kind classes, one file each: RoleProps_HP, RoleProps_Defend,
// RoleProps_SpAdd, RoleProps_FlyKnife, RoleProps_Exp, RoleProps_Exp_Big,
// RoleProps_Gold. NewRoleProps (RolePropsFactory.h) makes one by kind.

#include "schema/ConfigRecords.h"
#include "data/GameEnums.h"

#include "platform/core/Object.h"

#include <string>
#include <vector>

class RoleBase;

namespace rt {
class SceneObject;
class Transform;
}  // namespace rt

class RolePropsBase {
public:
    explicit RolePropsBase(PropsType type = PropsType::None) : mRropsType(type) {}
    virtual ~RolePropsBase();
    RolePropsBase(const RolePropsBase&) = delete;
    RolePropsBase& operator=(const RolePropsBase&) = delete;

    // Binds the holder and reads the table entry of the kind into the fields.
    // A kind without an entry reads every value as 0 (the table logs the kind).
    // The prop starts inactive.
    virtual void InitProp(RoleBase* _sRoleBase);
    virtual void EnterProp() {}
    virtual void StayProp() {}
    virtual void EndProp() {}
    // Whether the player's pickup of this kind announces its gain (the hint
    // with the table's text). A kind that pays nothing says nothing.
    virtual bool AnnouncesGain() const { return true; }

    PropsType MRropsType() const { return mRropsType; }
    const PropsConfigData& MPropsConfig() const { return mPropsConfig; }
    bool MIsDefend() const { return mIsDefend; }
    float MDefndPro() const { return mDefndPro; }
    float MExpAdd() const { return mExpAdd; }
    bool MIsUse() const { return mIsUse; }

    // The holder's step, in seconds.
    static constexpr float kStep = 0.03f;

    float TimeDeltaTime = 0.0167f;  // kept from the record; timing uses kStep
    PropsType mRropsType = PropsType::None;
    std::string mName;
    float mTime = 0;      // duration, seconds
    float mTimer = 0;  // time held so far
    RoleBase* mRoleBase = nullptr;  // the holder, which owns this prop
    PropsConfigData mPropsConfig;
    float mHpAdd = 0;
    bool mIsDefend = false;
    float mDefndPro = 0;        // share of every hit removed while held
    float mSpAdd = 0;
    float mFlyKnife_rotate = 0;  // ring turn, degrees per step (table value × 3)
    float mFlyKnife_atk = 0;     // attack of one knife touch
    float mExpAdd = 0;
    bool mIsUse = false;

protected:
    // The shared timing for the kind classes.
    // Activates an inactive prop; false when it was active already.
    bool Activate();
    // Adds one step; ends the prop (EndProp) once the duration is reached.
    void AdvanceTime();
    // Deactivates an active prop; false when it was not active.
    bool Deactivate();
    // Tells the holder the prop has ended.
    void Finished();

    // The holder's prop anchor child of that name ("RoleProps_Defend_2",
    // "RoleProps_FlyKnify_4"); nullptr without a holder or anchor.
    rt::Transform* Anchor(const char* name) const;
    // Puts a pooled copy of `templateName` at local zero under `at`, appending
    // it to `out`; false when the template is missing.
    static bool Dress(rt::Transform* at, const std::string& templateName, std::vector<rt::Ref<rt::SceneObject>>& out);
    // Dresses every child of `anchor` that way.
    static void DressSlots(rt::Transform* anchor, const std::string& templateName,
                           std::vector<rt::Ref<rt::SceneObject>>& out);
    // Returns the copies to the pool and empties the list.
    static void ReturnCopies(std::vector<rt::Ref<rt::SceneObject>>& copies);
};
