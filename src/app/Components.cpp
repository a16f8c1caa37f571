#include "app/Components.h"

#include "frame/FrameComponents.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"

void RegisterAllComponents() {
    RegisterFrameComponents();
    rt::RegisterAnimComponents();
    rt::RegisterAudioComponents();
}
