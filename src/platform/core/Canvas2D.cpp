/*
 * Holds the one shared canvas pointer, without owning or freeing it.
 */
#include "platform/core/Canvas2D.h"

namespace rt {

namespace {
Canvas2D* g_canvas = nullptr;
}

Canvas2D* GetCanvas() { return g_canvas; }
void SetCanvas(Canvas2D* canvas) { g_canvas = canvas; }

}  // namespace rt
