#include "app/Components.h"

#include "battle/BattleComponents.h"
#include "frame/FrameComponents.h"
#include "ui/UIComponents.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"

void RegisterAllComponents() {
    rt::RegisterPhysicsComponents();
    RegisterFrameComponents();
    RegisterBattleComponents();
    RegisterUIComponents();
    rt::RegisterAnimComponents();
    rt::RegisterAudioComponents();
    rt::RegisterRenderComponents();
}
