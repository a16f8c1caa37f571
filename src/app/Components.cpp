/*
 * Fills the component registry by calling each module's registration function in turn. It has to
 * run before the first scene is loaded, since RegisterBootComponents() is what lets the boot scene
 * name its GameManager.
 */
#include "app/Components.h"

#include "app/Boot.h"
#include "battle/BattleComponents.h"
#include "frame/FrameComponents.h"
#include "heroes/Heroes.h"
#include "store/StoreComponents.h"
#include "ui/UIComponents.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/shatter/ShatterTool.h"

void RegisterAllComponents() {
    rt::RegisterPhysicsComponents();
    RegisterFrameComponents();
    RegisterBootComponents();
    RegisterBattleComponents();
    RegisterHeroes();
    RegisterUIComponents();
    RegisterStoreComponents();
    rt::RegisterAnimComponents();
    rt::RegisterAudioComponents();
    rt::RegisterRenderComponents();
    rt::RegisterShatterComponents();
}
