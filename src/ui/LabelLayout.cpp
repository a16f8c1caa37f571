#include "ui/LabelLayout.h"

namespace label_layout {

bool Overlap(const rt::Rect& a, const rt::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

namespace {

// Grown by the gap on every side: a box kept this far from its neighbours.
rt::Rect Padded(const rt::Rect& r, float gap) { return {r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap}; }

// Moves `box` up (dir < 0) or down (dir > 0) past every placed box it meets.
// Each move leaves the box wholly beyond the one it met, and the box never
// turns back, so it meets each placed box at most once: at most
// placed.size() moves.
rt::Rect Slide(rt::Rect box, std::span<const rt::Rect> placed, float gap, float dir) {
    for (std::size_t moves = 0; moves <= placed.size(); ++moves) {
        const rt::Rect* hit = nullptr;
        for (const rt::Rect& p : placed) {
            if (!Overlap(Padded(p, gap), box)) continue;
            // The nearest one in the way: the lowest when going up, the highest going down.
            if (!hit || (dir < 0 ? p.y + p.h > hit->y + hit->h : p.y < hit->y)) hit = &p;
        }
        if (!hit) break;
        box.y = dir < 0 ? hit->y - gap - box.h : hit->y + hit->h + gap;
    }
    return box;
}

}  // namespace

void LayOut(std::span<rt::Rect> boxes, float top, float bottom, float gap) {
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        const std::span<const rt::Rect> placed = boxes.first(i);
        const rt::Rect up = Slide(boxes[i], placed, gap, -1.0f);
        if (up.y >= top) {
            boxes[i] = up;
            continue;
        }
        const rt::Rect down = Slide(boxes[i], placed, gap, 1.0f);
        boxes[i] = down.y + down.h <= bottom ? down : up;
    }
}

}  // namespace label_layout
