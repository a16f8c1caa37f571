#include "app/Components.h"

#include "frame/FrameComponents.h"

void RegisterAllComponents() {
    RegisterFrameComponents();
}
