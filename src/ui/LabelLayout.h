#pragma once
// The labels over the fighters (status bar, name, level) laid out in screen
// space so that no two overlap. Fighters stand close exactly when they fight,
// and labels drawn where their fighters stand would then pile up.
//
// The rule, over boxes in one plane (y down):
//   - the first box keeps its place (the caller puts the player's first);
//   - every other box, in the order given, moves straight up past each box
//     already placed that it meets, until it meets none (plus `gap`);
//   - a box that would go above `top` that way goes down from its own place
//     instead, past each box it meets; when that fails too (a screen full of
//     labels) it takes the upward place.
// A box only ever moves vertically, so a label stays over its fighter.
// Callers give the others lowest first (largest bottom first): the labels of
// a crowd then stack upward in the order their fighters stand.

#include "platform/core/Canvas2D.h"

#include <span>

namespace label_layout {

// Whether two boxes share any area (touching edges do not count).
bool Overlap(const rt::Rect& a, const rt::Rect& b);

// Moves boxes[1..] as described above; boxes[0] stays.
void LayOut(std::span<rt::Rect> boxes, float top, float bottom, float gap);

}  // namespace label_layout
