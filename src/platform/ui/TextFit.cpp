#include "platform/ui/TextFit.h"

#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace rt::ui {

namespace {
// Measurements round to pixels; half a unit of slack keeps a text that was
// sized to its box from counting as too big.
constexpr float kSlack = 0.5f;

bool FitsOneLine(const std::string& text, const TextStyle& s, glm::vec2 box) {
    return MeasureText(text, s, 0.0f).x <= box.x + kSlack;
}

bool FitsWrapped(const std::string& text, const TextStyle& s, glm::vec2 box) {
    const glm::vec2 m = MeasureText(text, s, box.x);
    return m.x <= box.x + kSlack && m.y <= box.y + kSlack;
}
}  // namespace

TextStyle FitTextStyle(const std::string& text, const TextStyle& style, glm::vec2 box, float floor) {
    if (text.empty() || box.x <= 0.0f) return style;
    TextStyle s = style;
    if (style.wrap ? FitsWrapped(text, s, box) : FitsOneLine(text, s, box)) return style;
    const float lowest = std::min(floor, style.size);
    TextStyle wrapped = style;
    wrapped.wrap = true;
    for (float size = style.size;; size = std::max(lowest, size - 1.0f)) {
        s.size = size;
        wrapped.size = size;
        if (!style.wrap && FitsOneLine(text, s, box)) return s;
        // A box with room for more lines: wrapping keeps the size.
        if (FitsWrapped(text, wrapped, box)) return wrapped;
        if (size <= lowest) break;
    }
    // Too long even at the floor: more lines where the box holds them; in a
    // box of one line the text stays on it and runs past the ends (a centred
    // text spills evenly) rather than spilling onto what lies above and below.
    s.size = lowest;
    return style.wrap || wrapped.size * wrapped.lineSpacing * 2.0f <= box.y + kSlack ? wrapped : s;
}

}  // namespace rt::ui
