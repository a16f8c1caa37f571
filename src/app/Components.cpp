#include "app/Components.h"

#include "frame/FrameComponents.h"
#include "platform/anim/Animator.h"

void RegisterAllComponents() {
    RegisterFrameComponents();
    rt::RegisterAnimComponents();
}
