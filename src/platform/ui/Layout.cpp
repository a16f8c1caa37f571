#include "platform/ui/Layout.h"

#include <algorithm>

namespace rt::ui {

Rect ScaledBox(const Widget& w) {
    const glm::vec2 s = w.scale();
    const glm::vec2 piv = w.pivot() * w.size();
    // Scale turns about the pivot: the box's corner moves by pivot * (1 - s).
    const glm::vec2 corner = w.xy() + piv * (glm::vec2(1.0f) - s);
    return {corner.x, corner.y, w.width() * s.x, w.height() * s.y};
}

namespace {

// The box of a child and everything under it (a close button hanging over a
// dialog's edge counts), in the child's parent.
Rect Reach(const Widget& w) {
    const Rect own = ScaledBox(w);
    const auto* p = dynamic_cast<const Panel*>(&w);
    if (!p || p->clip) return own;
    // A point q of the child's space lies at corner + q * scale in its parent.
    const glm::vec2 s = w.scale();
    float x0 = own.x, y0 = own.y, x1 = own.x + own.w, y1 = own.y + own.h;
    for (const auto& c : p->children()) {
        const Rect b = Reach(*c);
        x0 = std::min(x0, own.x + b.x * s.x);
        y0 = std::min(y0, own.y + b.y * s.y);
        x1 = std::max(x1, own.x + (b.x + b.w) * s.x);
        y1 = std::max(y1, own.y + (b.y + b.h) * s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The top or bottom edge (in the root) a fitted child may reach.
float Edge(const Panel& root, const std::string& sibling, bool above) {
    if (sibling.empty()) return above ? 0.0f : root.height();
    for (const auto& c : root.children()) {
        if (c->name() != sibling) continue;
        const Rect b = ScaledBox(*c);
        return above ? b.y + b.h : b.y;
    }
    return above ? 0.0f : root.height();
}

}  // namespace

void FitToHeight(Panel& root, float designHeight) {
    const float h = root.height();
    if (designHeight <= 0 || h <= 0) return;
    const float delta = h - designHeight;
    for (const auto& c : root.children()) {
        if (!c->designXY) c->designXY = c->xy();
        if (!c->designScale) c->designScale = c->scale();
        const glm::vec2 p = *c->designXY;
        c->setScale(*c->designScale);
        float y = p.y;
        switch (c->anchor) {
        case Anchor::Top: break;
        case Anchor::Middle: y = p.y + delta * 0.5f; break;
        case Anchor::Bottom: y = p.y + delta; break;
        case Anchor::Spread: y = p.y * h / designHeight; break;
        case Anchor::Fit:
        case Anchor::Block: break;  // below, once the others stand
        }
        c->setXY(p.x, y);
    }
    // The block: its extent at design positions, centred and scaled as one.
    float lo = 1e30f, hi = -1e30f;
    for (const auto& c : root.children()) {
        if (c->anchor != Anchor::Block) continue;
        const Rect b = Reach(*c);
        lo = std::min(lo, b.y);
        hi = std::max(hi, b.y + b.h);
    }
    if (hi > lo) {
        const float k = std::min(1.0f, h / (hi - lo));
        // As far from the centre as designed while it fits, else centred.
        const float tall = (hi - lo) * k, cx = root.width() * 0.5f;
        const float top = k < 1.0f ? (h - tall) * 0.5f : std::clamp(lo + delta * 0.5f, 0.0f, h - tall);
        for (const auto& c : root.children()) {
            if (c->anchor != Anchor::Block) continue;
            const Rect b = ScaledBox(*c);
            const glm::vec2 s = *c->designScale * k;
            c->setScale(s);
            // The scaled box's corner, then back to the position through the pivot.
            const glm::vec2 corner{cx + (b.x - cx) * k, top + (b.y - lo) * k};
            c->setXY(corner - c->pivot() * c->size() * (glm::vec2(1.0f) - s));
        }
    }
    for (const auto& c : root.children()) {
        if (c->anchor != Anchor::Fit) continue;
        const glm::vec2 s0 = *c->designScale;
        const float top = Edge(root, c->fitAbove, true), bottom = Edge(root, c->fitBelow, false);
        const float tall = c->height() * s0.y;
        const float k = tall > 0 ? std::clamp((bottom - top) / tall, 0.0f, 1.0f) : 1.0f;
        c->setScale(s0 * k);
        // Centred across where the package put it, and in the gap.
        const glm::vec2 piv = c->pivot() * c->size();
        const glm::vec2 s = c->scale();
        const float left = c->designXY->x + piv.x * (1.0f - s0.x) + c->width() * (s0.x - s.x) * 0.5f;
        const float upper = top + (bottom - top - c->height() * s.y) * 0.5f;
        c->setXY(glm::vec2(left, upper) - piv * (glm::vec2(1.0f) - s));
    }
}

}  // namespace rt::ui
