#pragma once
// What input scripts tap and wait for: the views the view manager has open
// (the page view and the dialogs), found by their UIViewType name.

#include "platform/render/InputScript.h"

#include <string>

class UIViewBase;

// The open view named `name` (the page view or a dialog), or nullptr.
UIViewBase* FindOpenView(const std::string& name);

// Script targets answered by the view manager of the running game.
rt::ScriptTargets ViewScriptTargets();
