/*
 * Carries the timing and dressing that the prop kinds build on. Activate and Deactivate flip
 * mIsUse and report whether they changed it, which lets a kind run its start or end effect once
 * per activation. The dressing helpers record pooled copies in a list that ReturnCopies later
 * hands back.
 */
#include "battle/props/RolePropsBase.h"

#include "battle/RoleBase.h"
#include "data/DataManager.h"
#include "frame/PoolManager.h"
#include "platform/core/SceneObject.h"

RolePropsBase::~RolePropsBase() = default;

void RolePropsBase::InitProp(RoleBase* _sRoleBase) {
    mRoleBase = _sRoleBase;
    mIsUse = false;
    mTimer = 0;
    const PropsConfigData* row = DataManager::Instance()->GetPropsConfigData(mRropsType);
    if (row) {
        mPropsConfig = *row;
    } else {
        // Resets the whole record, so nothing of an earlier row survives a second InitProp.
        mPropsConfig = PropsConfigData{};
    }
    mTime = mPropsConfig._time;
    mHpAdd = mPropsConfig._HpAdd;
    mDefndPro = mPropsConfig._DefndPro;
    mSpAdd = mPropsConfig._SpAdd;
    // A table value of 2 gives 6 degrees per step, or 200 degrees a second at kStep.
    mFlyKnife_rotate = mPropsConfig._FlyKnife_rotate * 3;
    mFlyKnife_atk = mPropsConfig._FlyKnife_atk;
    mExpAdd = mPropsConfig._ExpAdd;
}

bool RolePropsBase::Activate() {
    if (mIsUse) return false;
    mIsUse = true;
    mTimer = 0;
    return true;
}

void RolePropsBase::AdvanceTime() {
    if (!mIsUse) return;
    mTimer += kStep;
    // A duration of 0.1 ends on the fourth step, at about 0.12; a duration of 0 ends on the first.
    if (mTimer >= mTime) EndProp();
}

bool RolePropsBase::Deactivate() {
    if (!mIsUse) return false;
    mIsUse = false;
    return true;
}

void RolePropsBase::Finished() {
    if (mRoleBase) mRoleBase->PropEnd();
}

rt::Transform* RolePropsBase::Anchor(const char* name) const {
    rt::SceneObject* parent = mRoleBase ? mRoleBase->MPropsPoint_Parent() : nullptr;
    return parent ? parent->transform().Find(name) : nullptr;
}

bool RolePropsBase::Dress(rt::Transform* at, const std::string& templateName,
                          std::vector<rt::Ref<rt::SceneObject>>& out) {
    rt::SceneObject* copy = PoolManager::Instance()->GetPrefabs(templateName, true);
    if (!copy) return false;
    copy->transform().SetParent(at, false);
    copy->transform().setLocalPosition(glm::vec3(0.0f));
    copy->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    out.emplace_back(copy);
    return true;
}

void RolePropsBase::DressSlots(rt::Transform* anchor, const std::string& templateName,
                               std::vector<rt::Ref<rt::SceneObject>>& out) {
    if (!anchor) return;
    for (rt::Transform* slot : anchor->children()) {
        // Every slot asks for the same template, so one failure stops the rest.
        if (!Dress(slot, templateName, out)) return;
    }
}

void RolePropsBase::ReturnCopies(std::vector<rt::Ref<rt::SceneObject>>& copies) {
    PoolManager* pool = PoolManager::Instance();
    for (auto& c : copies) {
        if (c) pool->RemovePrefabs(c.Get());
    }
    copies.clear();
}
