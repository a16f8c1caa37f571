/*
 * Holds a single lookup function for the whole program and feeds its answers to widgets, with
 * Retext walking a tree from each panel down to its children.
 */
#include "platform/ui/TextKeys.h"

#include "platform/ui/Widget.h"

namespace rt::ui {

namespace {
TextLookup& Installed() {
    static TextLookup lookup;
    return lookup;
}
}  // namespace

void SetTextLookup(TextLookup lookup) { Installed() = std::move(lookup); }

std::string LookupText(const std::string& key) {
    if (const TextLookup& lookup = Installed()) return lookup(key);
    return key;
}

void Retext(Widget& root) {
    // The widget's own key goes first, so a keyed text gear overrides it.
    if (!root.textKey.empty()) root.setText(LookupText(root.textKey));
    for (const Gear& g : root.gears)
        if (g.kind == GearKind::Text && g.textByKey) root.ApplyGear(g);
    if (auto* panel = dynamic_cast<Panel*>(&root))
        for (int i = 0; i < panel->numChildren(); ++i) Retext(*panel->GetChildAt(i));
}

}  // namespace rt::ui
