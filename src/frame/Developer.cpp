/*
 * Keeps one process-wide flag, false until SetDebugKeys changes it.
 */
#include "frame/Developer.h"

namespace {
bool gDebugKeys = false;
}

bool Developer::DebugKeys() { return gDebugKeys; }
void Developer::SetDebugKeys(bool on) { gDebugKeys = on; }
