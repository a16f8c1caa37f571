#pragma once
// Player-facing texts of packages by key. A package widget may give
// "textKey": "lobby.start" instead of a literal "text"/"title"; the widget
// remembers the key and shows what the installed lookup answers for it. The
// game installs its text table as the lookup; without one the key itself is
// shown. Retext() runs the lookup again over a tree (the language changed).

#include <functional>
#include <string>

namespace rt::ui {

class Widget;

using TextLookup = std::function<std::string(const std::string& key)>;

// Installs (or, with an empty function, removes) the lookup.
void SetTextLookup(TextLookup lookup);
// The text for `key`: the lookup's answer, else the key.
std::string LookupText(const std::string& key);
// Gives every widget of the tree that carries a text key its text again.
void Retext(Widget& root);

}  // namespace rt::ui
