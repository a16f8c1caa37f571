/*
 * Logs a collider's name on trigger entry and skips a null one.
 */
#include "frame/CeShi.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

void CeShi::OnTriggerEnter(rt::Collider* other) {
    if (other) rt::LogInfo(other->name());
}
