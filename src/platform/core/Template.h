#pragma once
// Templates: object trees described in JSON, loaded by name and copied with
// Instantiate. A template file holds one node:
//
//   { "name": "Kalto", "active": true, "layer": "Role",
//     "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "MeshRenderer", ...kind's own properties } ],
//     "children": [ { ...node... } ] }
//
// A node may instead name another template ("template": "Fx_Hit") and override
// its name, active flag, layer and pose. Every member but "name" is optional.
// Component kinds are made by ComponentRegistry from "type".

#include "platform/core/Component.h"
#include "platform/core/Json.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {


struct TemplateNode {
    std::string name;
    std::string templateRef;  // another template to copy in place of this node's content
    bool active = true;
    int layer = -1;  // -1: keep (the referenced template's or 0)
    bool hasPosition = false, hasRotation = false, hasScale = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<Json> components;  // each with "type"
    std::vector<TemplateNode> children;
};

struct Template {
    std::string name;
    std::string folder;  // "Prefabs_Role", ...; empty for templates made in code
    TemplateNode root;
};

// Reads a node; false with a reason naming the offending member.
bool ParseTemplateNode(const Json& json, TemplateNode& out, std::string& error);

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(const std::string& typeName, Factory factory);
    template <typename T>
    static void Register(const std::string& typeName) {
        Register(typeName, [] {
            auto c = std::unique_ptr<Component>(new T());
            c->SetHooks(Component::HooksOf<T>());
            return c;
        });
    }
    static bool Has(const std::string& typeName);
    // A new component of the kind, configured from `props`; nullptr (with the
    // reason in `error`) when the kind is unknown or the properties are bad.
    static std::unique_ptr<Component> Create(const Json& props, std::string& error);

private:
    static std::map<std::string, Factory>& Factories();
};

// The loaded templates, by name (names are unique across folders).
class Templates {
public:
    // Loads every "*.json" of content/templates/<folder>/ in file-name order and
    // returns the names loaded. Bad files are logged and skipped.
    static std::vector<std::string> LoadFolder(const std::string& folder);
    // Parses one template file; false with a reason.
    static bool LoadFile(const std::string& path, const std::string& folder, std::string& error);
    static void Add(Template t);
    static const Template* Find(const std::string& name);
    static std::vector<std::string> Names(const std::string& folder);
    static void Clear();

private:
    static std::map<std::string, Template>& All();
};

}  // namespace rt
