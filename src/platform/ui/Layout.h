#pragma once
// Fitting a root laid out for one stage height to the height it has.
//
// Packages are laid out for a 720 x 1280 stage; the stage is as tall as the
// screen's shape makes it (960 to 1680 units, Stage::kWidestAspect and
// kTallestAspect). Each direct child of the root says how it follows
// ("anchor" in its package):
//
//   top     keeps its y: top bars, anything hung from the top edge
//   bottom  keeps its distance to the bottom edge: tab bars, bottom panels
//   middle  keeps its distance to the centre: dialogs, centre banners
//   spread  (the default) moves its y in proportion to the height
//   fit     scales down (never up) to the gap between the two siblings its
//           "fitBetween" names (["", ""]: the root's edges), centred in it;
//           for a region that may give up size on short screens (the hero on
//           the lobby's pedestal, a dialog taller than a landscape stage)
//
// Sizes are not stretched: a child whose parts must grow with the height (a
// list between a header and a tab bar) is sized by its view after the fit.

#include "platform/ui/Widget.h"

namespace rt::ui {

// Places the root's direct children for its current height. Positions and
// scales come from the package each time (kept on first use), so it may run
// again after the stage changes size.
void FitToHeight(Panel& root, float designHeight);

// Where the child's box lies in its parent after scaling (x, y, w, h).
Rect ScaledBox(const Widget& w);

}  // namespace rt::ui
