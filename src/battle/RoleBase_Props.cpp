#include "battle/RoleBase.h"

#include "battle/MapManager.h"
#include "frame/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

// Props: picking a prop up from the forward probe. The held prop's
// life (SetNewProp, PropStay, PropEnd and the rest) is filled in here as
// props land; the prop classes themselves are RolePropsBase and its kinds.

bool RoleBase::Ray_PickUp_Props(const rt::RaycastHit& hit) {
    MapManager* map = MapManager::Instance();
    rt::SceneObject& prop = hit.object();
    if (prop.layer() != map->RayLayer_props()) return false;
    SetNewProp(prop.transform().position(), prop.name());
    rt::LogInfo(rt::Cat("拾取道具--》》》", prop.name(), "-->>>", mRoleID));
    map->MapProp_Remove(&prop);
    PoolManager::Instance()->RemovePrefabs(&prop);
    return true;
}
