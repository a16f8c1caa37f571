#pragma once
// A label's text kept inside its box whatever the language: the same label
// holds "开始游戏" and "PLAY", "当前段位" and "Your tier". A text that does
// not fit is shown smaller, in whole units, down to a floor; a box tall
// enough for two lines at a size lets a single-line text wrap there before it
// shrinks further. A text too long even at the floor wraps at the floor when
// the box holds two lines, else stays on its one line and runs past the box's
// ends (a few letters too many are better seen than cut, and a one-line box
// has neighbours above and below). Texts are written to fit at the floor;
// tests/lobby/LanguageFitTest.cpp lists every one that does not, per
// language. The package's size stays as written; only the drawing changes.
//
// A label the package sizes to its text (autoSize), an empty text, a box with
// no width and a text that already fits are drawn as they are, so what was
// laid out to fit looks exactly as before.

#include "platform/core/Canvas2D.h"

#include <glm/vec2.hpp>

#include <string>

namespace rt::ui {

// The smallest text the fit goes down to, in design units: the size that
// reaches kMinTextPixels (platform/ui/Widgets.h) on a 360 x 640 screen. A
// package size already below it is never made smaller.
inline constexpr float kMinTextUnits = 24.0f;

// The style `text` is drawn with in a `box` (width, height) of design units.
TextStyle FitTextStyle(const std::string& text, const TextStyle& style, glm::vec2 box, float floor = kMinTextUnits);

}  // namespace rt::ui
