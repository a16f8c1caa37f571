/*
 * Swaps the prop a fighter holds, from the ray hit to the message on screen. The kind comes from
 * the number at the end of the object's name, and the pickup is counted in the match statistics
 * before the held prop is replaced. An empty hand is also a prop object, of kind None, so
 * InitRoleProp uses the same path as a real pickup.
 */
#include "battle/RoleBase.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "data/ConfigTexts.h"
#include "battle/props/RolePropsFactory.h"
#include "schema/ConfigFields.h"
#include "frame/PoolManager.h"
#include "frame/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

// Props: picking a prop up from the forward probe and holding it. The prop
// classes themselves are RolePropsBase and its kinds (battle/props/), one
// file each; the fighter holds exactly one at a time.

bool RoleBase::Ray_PickUp_Props(const rt::RaycastHit& hit) {
    MapManager* map = MapManager::Instance();
    rt::SceneObject& prop = hit.object();
    // False tells Move_ForwardRay that the hit is no prop and must go to the state handler.
    if (prop.layer() != map->RayLayer_props()) return false;
    // Position and name are read here because the object is taken off the map just below.
    SetNewProp(prop.transform().position(), prop.name());
    rt::LogInfo("拾取道具--》》》", prop.name(), "-->>>", mId.id);
    map->MapProp_Remove(&prop);
    PoolManager::Instance()->RemovePrefabs(&prop);
    return true;
}

void RoleBase::InitRoleProp() { GetNewProp(PropsType::None); }

void RoleBase::SetNewProp(const glm::vec3& _pos, const std::string& _name) {
    // Only the part after the last underscore counts: "box_red_3" gives kind 3. A name without an
    // underscore or without a number there is logged and changes nothing held.
    const std::size_t cut = _name.rfind('_');
    const auto kind = cut == std::string::npos ? std::nullopt : cfg::ParseStrictInt(std::string_view(_name).substr(cut + 1));
    if (!kind) {
        rt::LogError(rt::Cat("道具名没有类型后缀,无法拾取--》》》", _name));
        return;
    }
    RoleManager::Instance()->SetRole_get_item(mId.id, 1);
    GetNewProp(static_cast<PropsType>(*kind));
    MapManager::Instance()->CreateFx(_pos - glm::vec3(0, 0.5f, 0), "Fx_propsDestory", 0.5f);
}

void RoleBase::GetNewProp(PropsType _type) {
    // The old prop must end before it is replaced, and the new one needs its owner from InitProp
    // before PropEnter starts it.
    if (mRoleProps) mRoleProps->EndProp();
    mRoleProps = NewRoleProps(_type);
    mRoleProps->InitProp(this);
    PropEnter();
    // The hint and the sound are for the player alone, and the empty prop of InitRoleProp passes
    // silently.
    if (_type == PropsType::None || !mId.isMain || !mRoleProps->AnnouncesGain()) return;
    mDisplay.pickupHint.mPropsDesc = config_text::Desc(mRoleProps->MPropsConfig());
    EventManager::Raise(mDisplay.pickupHint);
    if (SoundManager* s = SoundManager::Instance()) s->PlaySound("blood", true);
}

void RoleBase::PropEnter() {
    if (mRoleProps) mRoleProps->EnterProp();
}

void RoleBase::PropStay() {
    if (mRoleProps) mRoleProps->StayProp();
}

bool RoleBase::PropIsCanUse() const {
    return mRoleProps && mRoleProps->MRropsType() != PropsType::None && mRoleProps->MIsUse();
}

