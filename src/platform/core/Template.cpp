/*
 * Turns JSON object trees into TemplateNode trees and keeps two process-wide maps, one from
 * component kind to factory and one from template name to parsed Template. Loading runs from a
 * folder scan to one file at a time, through the recursive node parser and into the template map.
 * Parsing checks only the shape of a component entry; its kind is looked up later, when
 * ComponentRegistry::Create is called. Errors travel as text, each layer putting its own context
 * in front, and LoadFolder is where they are logged.
 */
#include "platform/core/Template.h"

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <filesystem>

namespace rt {

namespace {

// Accepts one number for all three axes, so 2 becomes (2, 2, 2), or an array of exactly three
// numbers. A bad element is noticed only when reached: [1, 2, "x"] has already overwritten x and y
// when false comes back.
bool ReadVec3(const Json& j, glm::vec3& out) {
    if (j.is_number()) {
        float v = j.get<float>();
        out = glm::vec3(v);
        return true;
    }
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) return false;
        out[i] = j[static_cast<std::size_t>(i)].get<float>();
    }
    return true;
}

}  // namespace

// Fills `out` member by member, so members missing from the JSON keep the values `out` came in
// with; callers pass a fresh node. On false `out` may be half filled and should be dropped.
bool ParseTemplateNode(const Json& json, TemplateNode& out, std::string& error) {
    if (!json.is_object()) {
        error = "a node must be a JSON object";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        if (key == "name") {
            // The comma expression first stores the message, then yields false as the return
            // value; the same form is used for the other members.
            if (!value.is_string()) return error = "\"name\" must be text", false;
            out.name = value.get<std::string>();
        } else if (key == "template") {
            if (!value.is_string()) return error = "\"template\" must be text", false;
            out.templateRef = value.get<std::string>();
        } else if (key == "active") {
            if (!value.is_boolean()) return error = "\"active\" must be true or false", false;
            out.active = value.get<bool>();
        } else if (key == "layer") {
            if (value.is_number_integer()) {
                out.layer = value.get<int>();
            } else if (value.is_string()) {
                // NameToLayer signals an unknown name with a negative value, which must be caught
                // here to give a message that quotes the name.
                out.layer = Layers::NameToLayer(value.get<std::string>());
                if (out.layer < 0) return error = "unknown layer \"" + value.get<std::string>() + "\"", false;
            } else {
                return error = "\"layer\" must be a layer name or number", false;
            }
            // Also rejects a written -1, so the value -1 in a parsed node can only mean that no
            // layer was given.
            if (out.layer < 0 || out.layer >= Layers::kCount) return error = "\"layer\" out of range", false;
        } else if (key == "position") {
            if (!ReadVec3(value, out.position)) return error = "\"position\" must be [x, y, z]", false;
            // The flag separates a position given as zero from one left out, since both leave the
            // same vector.
            out.hasPosition = true;
        } else if (key == "rotation") {
            glm::vec3 e;
            if (!ReadVec3(value, e)) return error = "\"rotation\" must be Euler degrees [x, y, z]", false;
            out.rotation = EulerToQuat(e);
            out.hasRotation = true;
        } else if (key == "scale") {
            if (!ReadVec3(value, out.scale)) return error = "\"scale\" must be [x, y, z] or a number", false;
            out.hasScale = true;
        } else if (key == "components") {
            if (!value.is_array()) return error = "\"components\" must be an array", false;
            for (const Json& c : value) {
                // Only the presence of a text "type" is checked, so a template can be parsed
                // before its component kinds are registered.
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    return error = "each component needs a \"type\" name", false;
                }
                out.components.push_back(c);
            }
        } else if (key == "children") {
            if (!value.is_array()) return error = "\"children\" must be an array", false;
            for (const Json& c : value) {
                TemplateNode child;
                // Each level of the recursion adds its own prefix, so a deep error reads from the
                // outermost parent down to the offending member. One bad child fails the whole
                // tree.
                if (!ParseTemplateNode(c, child, error)) {
                    error = "in child of " + (out.name.empty() ? std::string("(unnamed)") : out.name) + ": " + error;
                    return false;
                }
                out.children.push_back(std::move(child));
            }
        }
        // Other members are notes for people; they are ignored.
    }
    return true;
}

// ---- registry --------------------------------------------------------------

std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::Factories() {
    // Built on the first call, so Register also works from static initialisers in other source
    // files, whatever order they run in.
    static std::map<std::string, Factory> f;
    return f;
}

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    // A second registration under the same name replaces the first.
    Factories()[typeName] = std::move(factory);
}

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) != 0; }

std::unique_ptr<Component> ComponentRegistry::Create(const Json& props, std::string& error) {
    // Props that are no object or lack a text "type" leave the name empty and go through the same
    // lookup, so they need no error path of their own.
    std::string type = props.is_object() && props.contains("type") && props["type"].is_string()
                           ? props["type"].get<std::string>()
                           : std::string();
    auto it = Factories().find(type);
    if (it == Factories().end()) {
        error = "unknown component kind \"" + type + "\"";
        return nullptr;
    }
    auto c = it->second();
    std::string why;
    // The component is configured before anyone else sees it; when Load refuses, the unique_ptr
    // destroys it on return.
    if (!c->Load(props, why)) {
        error = type + ": " + why;
        return nullptr;
    }
    return c;
}

// ---- templates -------------------------------------------------------------

std::map<std::string, Template>& Templates::All() {
    static std::map<std::string, Template> all;
    return all;
}

// The map is touched only in the last step, so a failure at any point leaves the loaded templates
// as they were.
bool Templates::LoadFile(const std::string& path, const std::string& folder, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    auto json = ParseJsonObject(text, &error);
    if (!json) {
        error = path + ": " + error;
        return false;
    }
    Template t;
    t.folder = folder;
    // The file name without its extension is the lookup key: "Fx_Hit.json" is found as "Fx_Hit",
    // whatever "name" its root node carries.
    t.name = std::filesystem::path(path).stem().string();
    if (!ParseTemplateNode(*json, t.root, error)) {
        error = path + ": " + error;
        return false;
    }
    // A root without a name takes the template's.
    if (t.root.name.empty()) t.root.name = t.name;
    auto existing = All().find(t.name);
    // Loading again from the same folder replaces the entry; only the same name from a different
    // folder is refused.
    if (existing != All().end() && existing->second.folder != folder) {
        error = "template name " + t.name + " is used in both " + existing->second.folder + " and " + folder;
        return false;
    }
    All()[t.name] = std::move(t);
    return true;
}

std::vector<std::string> Templates::LoadFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::string dir = Paths::Join(Paths::Join(Paths::Content(), "templates"), folder);
    // With an error code, is_directory reports a missing path as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        LogError(Cat("template folder ", dir, " is missing"));
        return names;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes the load order and the returned list
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string error;
        if (LoadFile(f.string(), folder, error)) {
            names.push_back(f.stem().string());
        } else {
            LogError(Cat("template skipped: ", error));
        }
    }
    return names;
}

// Replaces an entry of the same name without the folder check that LoadFile makes.
void Templates::Add(Template t) {
    std::string name = t.name;
    All()[name] = std::move(t);
}

// The pointer stays valid while other templates are added, because map nodes do not move.
// Replacing this template changes what it points at, and Clear leaves it dangling.
const Template* Templates::Find(const std::string& name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& [name, t] : All()) {
        // An empty `folder` lists everything, so templates without a folder cannot be asked for
        // separately. Names come out in the map's sorted order.
        if (folder.empty() || t.folder == folder) names.push_back(name);
    }
    return names;
}

void Templates::Clear() { All().clear(); }

}  // namespace rt
