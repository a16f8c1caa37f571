#pragma once
// UI packages: JSON files under content/ui/ holding components (widget trees
// with controllers and transitions) and the image resources they use.
//
//   { "name": "UIPauseView",
//     "resources": { "panel": { "file": "@generated/ui/panel.png", "scale9": [16,16,16,16] } },
//     "imageDirs": [ "@generated/icons" ],
//     "components": {
//       "Main": { "extends": "Panel", "size": [720, 1280],
//                 "controllers": [ { "name": "c1", "pages": ["a", "b"] } ],
//                 "children": [ { "type": "Button", "name": "HomeBtn", "xy": [100, 200], ... } ],
//                 "transitions": [ { "name": "open", "items": [ ... ] } ] } } }
//
// A child may be another component: "component": "Name" (same package) or
// "url": "ui://package/Name". File paths starting with "@generated/" are under
// the build's generated folder, others under the package's own folder.
// Resources are found by URL "ui://package/resource"; a package's image
// folders answer any resource whose PNG they hold.

#include "platform/core/Canvas2D.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Widget.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rt::ui {

struct PackageImage {
    std::string path;
    float scale9[4] = {0, 0, 0, 0};
    ImageId id = 0;
    bool loadTried = false;
    glm::vec2 size{0.0f};
};

class Package {
public:
    const std::string& name() const { return name_; }
    const std::string& folder() const { return folder_; }
    bool HasComponent(const std::string& name) const;
    const Json* Component(const std::string& name) const;
    // The image of a resource; nullptr when the package has none of that name.
    PackageImage* Image(const std::string& resource);

private:
    friend class Packages;
    std::string name_;
    std::string folder_;
    Json components_ = Json::object();
    std::map<std::string, PackageImage> images_;
    std::vector<std::string> imageDirs_;
};

class Packages {
public:
    // Loads content/ui/<path>.json ("skin/skin"); the loaded package when it
    // was already added. nullptr (logged) when the file is missing or bad.
    static Package* AddPackage(const std::string& path);
    // Adds a package from JSON text (tests, tools).
    static Package* AddPackageFromJson(const Json& json, const std::string& folder = "");
    static Package* GetByName(const std::string& name);
    // Finds the package, loading "<name>/<name>" on first use; logs once when absent.
    static Package* Require(const std::string& name);
    static void RemoveAll();

    static std::string URL(const std::string& package, const std::string& resource);
    // Splits "ui://package/resource"; false when the text is not such a URL.
    static bool ParseURL(const std::string& url, std::string& package, std::string& resource);

    // A new widget tree of a component; nullptr (logged once) when the package
    // or component is missing.
    static std::unique_ptr<Widget> CreateObject(const std::string& package, const std::string& component);
    static std::unique_ptr<Widget> CreateObjectFromURL(const std::string& url);
    // Builds one widget (and children) from a definition in a package's context.
    static std::unique_ptr<Widget> Build(const Json& def, Package* context);

    // The image behind a URL, loaded on first use; nullptr when there is none
    // (logged once per URL).
    static PackageImage* ResolveImage(const std::string& url);

    // Logs `line` only the first time this key is seen (missing URLs, children).
    static bool LogOnce(const std::string& key, const std::string& line, LogLevel level = LogLevel::Error);
    // A package known to be absent for now (a screen whose layout is not made
    // yet, shown by a stand-in): its absence is one info line, not an error.
    static void ExpectMissing(const std::string& package);
    // Points a package's resource at an image file (pictures made at run
    // time in place of the ones it was shipped with); an empty path undoes
    // that (the image folders answer again). Images already resolved are
    // looked up again. False when the package cannot be found.
    static bool SetImageFile(const std::string& package, const std::string& resource, const std::string& path);
    // Changes whenever packages are removed or an image is re-pointed (resolved images are stale then).
    static unsigned Generation();
    // Loads the image through the canvas if it has not been (a canvas installed late).
    static void EnsureLoaded(PackageImage& img, const std::string& url);
    static void ForgetLogged();

private:
    static std::map<std::string, std::unique_ptr<Package>>& All();
};

// A widget's handle on the image behind its URL: resolved once per URL (and
// again after packages are reloaded), so drawing a frame looks nothing up.
class ImageRef {
public:
    const std::string& url() const { return url_; }
    void setUrl(const std::string& url) {
        if (url == url_) return;
        url_ = url;
        resolved_ = false;
    }
    // nullptr for an empty or unknown URL (logged once by the package layer).
    PackageImage* Get();

private:
    std::string url_;
    PackageImage* image_ = nullptr;
    unsigned generation_ = 0;
    bool resolved_ = false;
};

// Colours in packages: "#rrggbb" or "#rrggbbaa".
bool ParseColor(const std::string& text, Color& out);

}  // namespace rt::ui
