#pragma once
// The content names a configuration document refers to: object templates
// (fighter models, maps, pickups) and icons of the UI package "skin". A
// document that names something content lacks loads without a complaint and
// fails later, in the middle of a match or a lobby view; config-check runs
// this before the document is deployed.

#include "schema/ConfigFields.h"
#include "platform/core/Json.h"

#include <map>
#include <set>
#include <string>

namespace cfg {

// What content provides, by name.
struct ContentNames {
    // Template folder ("Prefabs", "Prefabs_Role", …) → template names in it.
    std::map<std::string, std::set<std::string>> templates;
    // Resources of the package "skin": its own entries and the images of its
    // image folders (the icons drawn at build time).
    std::set<std::string> icons;
};

// Reads the names from a content folder (templates/<folder>/*.json and
// ui/skin/skin.json) and the generated folder its "@generated/…" image
// folders point into. Folders that do not exist contribute nothing.
ContentNames ReadContentNames(const std::string& contentDir, const std::string& generatedDir);

// One issue per referring field whose name content lacks: table, row, key and
// the missing name with where it was looked for. Rows a table's own rules
// skip (empty or number-only icon texts, which some tables use as a page) are
// not names.
void CheckContentNames(const rt::Json& doc, const ContentNames& names, IssueList& issues);

}  // namespace cfg
