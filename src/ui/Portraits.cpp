#include "ui/Portraits.h"

#include "data/DataManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/render/ObjectPicture.h"
#include "platform/ui/Package.h"

#include <glm/geometric.hpp>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

namespace portraits {

namespace {

// Bump when the framing, the light or the pose change: every portrait is drawn again.
constexpr const char* kLook = "head-and-shoulders 3/4 v3, faded base";
constexpr float kIdleTime = 0.25f;  // seconds into "idle" the pose is taken
constexpr const char* kPackage = "skin";

struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void Add(std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xff;  // a separator, so "ab"+"c" and "a"+"bc" differ
        h *= 1099511628211ull;
    }
    std::string Hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

void AddFile(Hash& h, const std::string& path) {
    std::string bytes;
    h.Add(path);
    h.Add(rt::ReadTextFile(path, bytes) ? bytes : std::string("(missing)"));  // bytes as they are
}

// Every file a component names that changes its look: the animator's
// controller (the pose) and textures.
void AddNamedFiles(Hash& h, const rt::Json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "controller" && it->is_string())
                AddFile(h, rt::Paths::Join(rt::Paths::Join(rt::Paths::Content(), "animations"), it->get<std::string>() + ".json"));
            else
                AddNamedFiles(h, *it);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) AddNamedFiles(h, v);
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) AddFile(h, rt::Paths::Join(rt::Paths::Content(), s));
    }
}

void AddNode(Hash& h, const rt::TemplateNode& n, int depth) {
    h.Add(n.name);
    h.Add(n.templateRef);
    std::ostringstream pose;
    pose << n.active << ' ' << n.layer << ' ' << n.hasPosition << n.hasRotation << n.hasScale << ' ' << n.position.x << ','
         << n.position.y << ',' << n.position.z << ' ' << n.rotation.w << ',' << n.rotation.x << ',' << n.rotation.y << ','
         << n.rotation.z << ' ' << n.scale.x << ',' << n.scale.y << ',' << n.scale.z;
    h.Add(pose.str());
    for (const auto& c : n.components) {
        h.Add(c.dump());
        AddNamedFiles(h, c);
    }
    if (!n.templateRef.empty() && depth < 8) {
        if (const rt::Template* t = rt::Templates::Find(n.templateRef)) AddNode(h, t->root, depth + 1);
    }
    for (const auto& c : n.children) AddNode(h, c, depth + 1);
}

struct Shot {
    rt::PictureView view;
};

// Head and shoulders from the rig: the hips-to-head length sets the scale,
// so big and small heroes fill the frame alike.
bool Frame(rt::SceneObject& model, Shot& shot, std::string& why) {
    rt::Transform* head = model.transform().FindDeep("head");
    rt::Transform* hips = model.transform().FindDeep("hips");
    if (!head || !hips) return why = "the model has no head or hips joint", false;
    const glm::vec3 hp = head->position(), base = hips->position();
    const float torso = std::abs(hp.y - base.y);
    if (!(torso > 0.05f)) return why = "the model's head sits on its hips", false;
    // From mid-chest to above the tallest hat or horns.
    const glm::vec3 centre{hp.x, hp.y + 0.25f * torso, hp.z};
    const float halfSpan = 0.95f * torso;
    rt::PictureView& v = shot.view;
    v.fieldOfView = 28.0f;
    const float dist = halfSpan / std::tan(glm::radians(v.fieldOfView * 0.5f));
    // A three-quarter view from the hero's left: the face, one shoulder, the weapon hand aside.
    const float yaw = glm::radians(-25.0f);
    v.eye = centre + glm::vec3(std::sin(yaw), 0.18f, std::cos(yaw)) * dist;
    v.target = centre;
    v.nearClip = 0.05f;
    v.farClip = dist * 4.0f;
    v.toLight = glm::vec3(-0.45f, 0.75f, 0.7f);
    v.lightColor = rt::Color{1.0f, 0.95f, 0.88f, 1};
    v.lightIntensity = 1.05f;
    v.ambient = rt::Color{0.46f, 0.48f, 0.56f, 1};
    v.samples = 3;
    return true;
}

std::string Folder() { return rt::Paths::Join(rt::Paths::Data(), "portraits"); }

// A portrait's file is named after its icon and the key of what it shows.
std::string FileOf(const std::string& folder, const std::string& icon, const std::string& key) {
    return rt::Paths::Join(folder, icon + "." + key + ".png");
}

// "<icon>.<16 hex digits>.png" → the icon; empty for any other name.
std::string IconOfFile(const std::string& name) {
    constexpr std::size_t kTail = 1 + 16 + 4;  // ".<key>.png"
    if (name.size() <= kTail || name.compare(name.size() - 4, 4, ".png") != 0) return {};
    const std::size_t dot = name.size() - kTail;
    if (name[dot] != '.') return {};
    for (std::size_t i = dot + 1; i < name.size() - 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return {};
    return name.substr(0, dot);
}

// Every stored picture of `icon` but `keep`.
void RemoveOthers(const std::string& folder, const std::string& icon, const std::string& keep) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (IconOfFile(name) == icon && e.path().string() != keep) std::filesystem::remove(e.path(), ec);
    }
}

// The generated icon again (a stored portrait shown at start-up may be of an older model).
void Fallback(const std::string& icon, const std::string& why) {
    rt::ui::Packages::SetImageFile(kPackage, icon, "");
    if (!why.empty()) rt::LogWarn(rt::Cat("头像未能从模型绘制-->>>", icon, " (", why, "), 显示生成的图标"));
}

// The figure is cut at mid-chest: the lowest rows fade out, so the cut reads
// soft where a portrait stands on a background without a frame (the load view).
void FadeBottom(std::vector<std::uint8_t>& rgba, int width, int height) {
    const int band = height * 3 / 16;
    for (int y = height - band; y < height; ++y) {
        const float keep = static_cast<float>(height - y) / static_cast<float>(band + 1);
        for (int x = 0; x < width; ++x) {
            std::uint8_t& a = rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3];
            a = static_cast<std::uint8_t>(static_cast<float>(a) * keep);
        }
    }
}

// Draws one subject; false with a reason.
bool Draw(rt::Engine& engine, const Subject& subject, std::vector<std::uint8_t>& rgba, std::string& why) {
    rt::ObjectPictures* pictures = rt::GetObjectPictures();
    if (!pictures) return why = "no renderer", false;
    const rt::Template* t = rt::Templates::Find(subject.prefab);
    if (!t) return why = rt::Cat("no template ", subject.prefab), false;
    // Far from every arena and on the interface's layer, so no camera of the
    // world sees it in the frame it lives.
    rt::SceneObject* model = engine.Instantiate(*t, glm::vec3(0.0f, -500.0f, 0.0f), glm::quat(1, 0, 0, 0));
    if (!model) return why = rt::Cat("the template ", subject.prefab, " did not instantiate"), false;
    const int ui = rt::Layers::NameToLayer("UI");
    if (ui >= 0) model->setLayerRecursive(ui);
    if (auto* anim = model->GetComponent<rt::Animator>()) {
        if (anim->HasState("idle")) anim->Play("idle");
        anim->Advance(kIdleTime);
    }
    Shot shot;
    bool ok = Frame(*model, shot, why);
    if (ok) ok = pictures->Draw(*model, shot.view, kSide, kSide, rgba, why);
    if (ok && !ShowsSomething(rgba, kSide, kSide)) ok = (why = "the picture came out empty or flat", false);
    if (ok) FadeBottom(rgba, kSide, kSide);
    model->SetActive(false);
    rt::Destroy(model);
    return ok;
}

}  // namespace

std::string KeyOf(const std::string& prefab) {
    const rt::Template* t = rt::Templates::Find(prefab);
    if (!t) return {};
    Hash h;
    h.Add(kLook);
    h.Add(std::to_string(kSide));
    AddNode(h, t->root, 0);
    return h.Hex();
}

bool ShowsSomething(const std::vector<std::uint8_t>& rgba, int width, int height) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (n == 0 || rgba.size() != n * 4) return false;
    std::size_t covered = 0;
    double sum = 0, sum2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = rgba.data() + i * 4;
        if (p[3] < 128) continue;
        ++covered;
        const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += l;
        sum2 += l * l;
    }
    if (covered < n / 10) return false;  // a tenth of the frame at least
    const double mean = sum / static_cast<double>(covered);
    const double var = sum2 / static_cast<double>(covered) - mean * mean;
    return var > 36.0;  // a spread of more than 6 grey levels: shading, not one flat fill
}

Outcome Prepare(rt::Engine& engine, const Subject& subject, const std::string& folder) {
    const std::string key = KeyOf(subject.prefab);
    if (key.empty()) {
        Fallback(subject.icon, rt::Cat("no template ", subject.prefab));
        return Outcome::Failed;
    }
    const std::string png = FileOf(folder, subject.icon, key);
    std::error_code ec;
    if (std::filesystem::exists(png, ec)) {
        rt::ui::Packages::SetImageFile(kPackage, subject.icon, png);
        return Outcome::Cached;
    }
    // Without a renderer the caller says it once for the whole run.
    if (!rt::GetObjectPictures()) {
        Fallback(subject.icon, "");
        return Outcome::Failed;
    }
    std::vector<std::uint8_t> rgba;
    std::string why;
    if (!Draw(engine, subject, rgba, why)) {
        Fallback(subject.icon, why);
        return Outcome::Failed;
    }
    // Written aside and renamed, so a picture under its key is always whole.
    const std::string part = png + ".part";
    bool stored = rt::Paths::EnsureDir(folder) && rt::WritePng(part, kSide, kSide, rgba);
    if (stored) {
        std::filesystem::rename(part, png, ec);
        stored = !ec;
    }
    if (!stored) {
        std::filesystem::remove(part, ec);
        Fallback(subject.icon, rt::Cat("cannot write ", png));
        return Outcome::Failed;
    }
    RemoveOthers(folder, subject.icon, png);
    rt::ui::Packages::SetImageFile(kPackage, subject.icon, png);
    return Outcome::Drawn;
}

int ShowStored(const std::string& folder) {
    int shown = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string icon = IconOfFile(e.path().filename().string());
        if (!icon.empty() && rt::ui::Packages::SetImageFile(kPackage, icon, e.path().string())) ++shown;
    }
    return shown;
}

std::string StoreFolder() { return Folder(); }

std::vector<Subject> SubjectsOfSkinTable() {
    std::vector<Subject> out;
    DataManager* dm = DataManager::Existing();
    if (!dm) return out;
    std::set<std::string> seen;
    for (const auto& [id, rec] : dm->GetAllSkinData()) {
        // Heroes (type 1) and their skins (groups 1000 + hero); talents share the table.
        if (!rec || (rec->skintype != 1 && (rec->skintype < 1000 || rec->skintype >= 2000))) continue;
        if (rec->skinicon.empty() || rec->prefab.empty() || !seen.insert(rec->skinicon).second) continue;
        out.push_back({rec->skinicon, rec->prefab});
    }
    return out;
}

std::string SkinIconOfModel(const std::string& prefab) {
    DataManager* dm = DataManager::Existing();
    if (!dm || prefab.empty()) return {};
    for (const auto& [id, rec] : dm->GetAllSkinData())
        if (rec && rec->skintype >= 1000 && rec->skintype < 2000 && rec->prefab == prefab) return rec->skinicon;
    return {};
}

Report PrepareAll(rt::Engine& engine) {
    Report r;
    const std::string folder = Folder();
    for (const Subject& s : SubjectsOfSkinTable()) {
        switch (Prepare(engine, s, folder)) {
            case Outcome::Cached: ++r.cached; break;
            case Outcome::Drawn: ++r.drawn; break;
            case Outcome::Failed: ++r.failed; break;
        }
    }
    if (r.failed > 0 && !rt::GetObjectPictures())
        rt::LogInfo(rt::Cat("头像-->>>没有渲染器(无窗口), ", r.failed, " 个头像显示生成的图标"));
    rt::LogInfo(rt::Cat("头像-->>>缓存 ", r.cached, ", 新绘制 ", r.drawn, ", 未能绘制 ", r.failed));
    return r;
}

}  // namespace portraits
