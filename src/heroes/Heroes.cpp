#include "heroes/Heroes.h"

#include "heroes/Garrak/RoleBase_Garrak.h"
#include "heroes/Kalto/RoleBase_Kalto.h"
#include "heroes/Misola/RoleBase_Misola.h"
#include "heroes/Ombrel/RoleBase_Ombrel.h"
#include "heroes/Tevrin/RoleBase_Tevrin.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

RoleBase* AddHeroFighter(rt::SceneObject& obj, int roleType) {
    switch (static_cast<RoleKingType>(roleType)) {
        case RoleKingType::Kalto: return obj.AddComponent<RoleBase_Kalto>();
        case RoleKingType::Tevrin: return obj.AddComponent<RoleBase_Tevrin>();
        case RoleKingType::Misola: return obj.AddComponent<RoleBase_Misola>();
        case RoleKingType::Garrak: return obj.AddComponent<RoleBase_Garrak>();
        case RoleKingType::Ombrel: return obj.AddComponent<RoleBase_Ombrel>();
    }
    rt::LogError(rt::Cat("没有这个英雄类型--》》》", roleType));
    return nullptr;
}
