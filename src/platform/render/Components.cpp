/*
 * Builds the drawable components (meshes, cameras, lights, screen text and models) from JSON and
 * keeps track of the ones that are switched on. Each Load here first refuses unknown keys through
 * CheckMembers, then reads values with the Read helpers and stops at the first bad one, leaving a
 * message in error. Mesh renderers, cameras, lights and particle emitters enter a shared
 * RenderLists vector on enable and leave it on disable or destruction, and the static lookups such
 * as Camera::main read those vectors. ScreenText and ScreenModel keep no list and draw themselves
 * on the current canvas in OnLateUpdate.
 */
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/render/JsonRead.h"
#include "platform/render/Render.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace rt {

// ---- property readers ---------------------------------------------------------

namespace render_json {

// The value is stored before the finiteness test, so out may already have changed when false comes
// back. The Load methods give up on the whole component in that case, so they don't rely on the
// old value.
bool ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return std::isfinite(out);
}

// Takes "#RRGGBB", "#RRGGBBAA" or an array of three or four numbers. The array form goes through a
// local copy, so out changes only once every channel has been read.
bool ReadColor(const Json& v, Color& out) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
        // Each digit is checked first because std::stoul throws when it finds nothing to convert
        // and otherwise stops quietly at the first bad character. The cast matters too: isxdigit
        // is undefined for negative char values.
        for (std::size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        std::uint32_t x = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
        // Six digits carry no alpha, so they move up one byte and get a full one: "#ff8000" parses
        // to 0xff8000 and becomes 0xff8000ff.
        if (s.size() == 7) x = (x << 8) | 0xffu;
        out = Color::FromHex(x);
        return true;
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    // Alpha starts at 1, so a three-number array gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!ReadFloat(v[i], c[i])) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadVec2(const Json& v, glm::vec2& out) {
    if (!v.is_array() || v.size() != 2) return false;
    return ReadFloat(v[0], out.x) && ReadFloat(v[1], out.y);
}

// A single number fills all three parts, so 2 reads as (2, 2, 2); otherwise exactly three numbers
// are required.
bool ReadVec3(const Json& v, glm::vec3& out) {
    float f = 0;
    if (ReadFloat(v, f)) {
        out = glm::vec3(f);
        return true;
    }
    if (!v.is_array() || v.size() != 3) return false;
    return ReadFloat(v[0], out.x) && ReadFloat(v[1], out.y) && ReadFloat(v[2], out.z);
}

// A single number gives a range whose ends are equal, and a reversed pair is put in order: 3 reads
// as (3, 3) and [5, 2] as (2, 5). Callers can count on x <= y after a true result.
bool ReadRange(const Json& v, glm::vec2& out) {
    float f = 0;
    if (ReadFloat(v, f)) {
        out = glm::vec2(f);
        return true;
    }
    if (!ReadVec2(v, out)) return false;
    if (out.y < out.x) std::swap(out.x, out.y);
    return true;
}

// Keeps a misspelt key from being ignored silently. "type" passes without being listed, so callers
// name only their own properties; a key missing from known is refused even if the caller's loop
// handles it, so the two must be kept in step.
bool CheckMembers(const Json& props, const std::vector<const char*>& known, std::string& error) {
    // The comma operator sets the message and then returns false; the Load methods use the same
    // form.
    if (!props.is_object()) return error = "properties must be a JSON object", false;
    for (auto it = props.begin(); it != props.end(); ++it) {
        if (it.key() == "type") continue;
        bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
        if (!ok) return error = "unknown property \"" + it.key() + "\"", false;
    }
    return true;
}

}  // namespace render_json

using namespace render_json;

namespace {

// Names must match exactly, in lower case; out stays as it was when the name is unknown.
bool ReadBlend(const Json& v, BlendMode& out) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if (s == "opaque") out = BlendMode::Opaque;
    else if (s == "alpha") out = BlendMode::Alpha;
    else if (s == "additive") out = BlendMode::Additive;
    else return false;
    return true;
}

bool ReadBool(const Json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

// The check comes first because a component may have no object to take a name from.
std::string ObjectLabel(const Component& c) { return c.HasObject() ? c.object().name() : std::string("(no object)"); }

}  // namespace

// ---- lists of live components ----------------------------------------------------

struct RenderLists {
    // One vector per component type, created on first use. The pointers are not owned, so each
    // listed component has to take itself out before it dies, which is why the destructors call
    // Remove as well as OnDisable.
    template <typename T>
    static std::vector<T*>& Of() {
        static std::vector<T*> v;
        return v;
    }
    template <typename T>
    static void Add(T* item) {
        // An index of 0 or more means the item is already listed, which makes a second Add
        // harmless.
        if (item->listIndex_ >= 0) return;
        auto& v = Of<T>();
        item->listIndex_ = static_cast<int>(v.size());
        v.push_back(item);
    }
    template <typename T>
    static void Remove(T* item) {
        if (item->listIndex_ < 0) return;
        auto& v = Of<T>();
        std::size_t i = static_cast<std::size_t>(item->listIndex_);
        // The last item fills the gap, so removal is quick but does not keep the order: taking A
        // out of [A, B, C] leaves [C, B], with C now at index 0. Code that walks a list must not
        // enable or disable items of that type on the way, since entries would move under it.
        if (i < v.size() && v[i] == item) {
            v[i] = v.back();
            v[i]->listIndex_ = static_cast<int>(i);
            v.pop_back();
        }
        // Reset last, because when the item is itself the final entry the swap above has just
        // written its old index back.
        item->listIndex_ = -1;
    }
};

// ---- Material -------------------------------------------------------------------

void Material::SetColor(std::string_view property, const Color& c) {
    if (property == "_Color") color_ = c;
    else if (property == "_EmissionColor") emission_ = c;
    else {
        // Remembers names already reported, so code that sets an unknown property every frame logs
        // it once and not on each call.
        static std::set<std::string, std::less<>> logged;
        if (logged.insert(std::string(property)).second)
            LogWarn(Cat("material has no colour property ", std::string(property)));
    }
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color_;
    if (property == "_EmissionColor") return emission_;
    // An unknown name gives opaque black with no warning, unlike SetColor; HasProperty tells the
    // two cases apart.
    return Color{0, 0, 0, 1};
}

bool Material::HasProperty(std::string_view property) const {
    // "_MainTex" counts as a property here, although SetColor and GetColor handle only the two
    // colours.
    return property == "_Color" || property == "_EmissionColor" || property == "_MainTex";
}

// ---- MeshRenderer -------------------------------------------------------------------

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : CloneableComponent<MeshRenderer>(other),
      mesh_(other.mesh_),
      meshName_(other.meshName_),
      primitive_(other.primitive_),
      meshMatrix_(other.meshMatrix_),
      material_(other.material_),
      castShadows_(other.castShadows_),
      receiveShadows_(other.receiveShadows_),
      broken_(other.broken_) {}

// Covers destruction while still listed; after OnDisable the index is -1 and Remove returns at
// once. The copy constructor does not take over the list index, so a copy never claims its
// original's entry.
MeshRenderer::~MeshRenderer() { RenderLists::Remove(this); }

// Holds only the enabled renderers, in an order that changes whenever one is removed.
const std::vector<MeshRenderer*>& MeshRenderer::All() { return RenderLists::Of<MeshRenderer>(); }

bool MeshRenderer::Load(const Json& props, std::string& error) {
    if (!CheckMembers(props,
                      {"mesh", "size", "center", "rotation", "segments", "radius", "color", "emission", "texture",
                       "textureOffset", "textureScale", "blend", "unlit", "castShadows", "receiveShadows",
                       "doubleSided", "enabled"},
                      error))
        return false;
    glm::vec3 size(1.0f), center(0.0f), rot(0.0f);
    bool shadowsGiven = false;
    // Keys come in the order the JSON object yields them, not the order of the list above.
    // Whatever depends on more than one key (the shadow default, the matrix, the primitive)
    // therefore waits until the loop is done.
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        bool ok = true;
        if (k == "mesh") {
            ok = v.is_string();
            if (ok) meshName_ = v.get<std::string>();
        } else if (k == "size") ok = ReadVec3(v, size);
        else if (k == "center") ok = ReadVec3(v, center);
        else if (k == "rotation") ok = ReadVec3(v, rot);
        else if (k == "segments") {
            // The type is tested first, so get<int> runs only on an integer; both 3 and 256 are
            // allowed.
            ok = v.is_number_integer() && v.get<int>() >= 3 && v.get<int>() <= 256;
            if (ok) primitive_.segments = v.get<int>();
        } else if (k == "radius") ok = ReadFloat(v, primitive_.radius) && primitive_.radius > 0.0f;
        else if (k == "color") {
            Color c;
            ok = ReadColor(v, c);
            material_.setColor(c);
        } else if (k == "emission") {
            Color c;
            ok = ReadColor(v, c);
            material_.setEmission(c);
        } else if (k == "texture") {
            ok = v.is_string();
            if (ok) material_.setTexture(v.get<std::string>());
        } else if (k == "textureOffset") {
            glm::vec2 o(0.0f);
            ok = ReadVec2(v, o);
            material_.setMainTextureOffset(o);
        } else if (k == "textureScale") {
            glm::vec2 s(1.0f);
            ok = ReadVec2(v, s);
            material_.setMainTextureScale(s);
        } else if (k == "blend") {
            BlendMode b = BlendMode::Opaque;
            ok = ReadBlend(v, b);
            material_.setBlend(b);
        } else if (k == "unlit") {
            bool b = false;
            ok = ReadBool(v, b);
            material_.setUnlit(b);
        } else if (k == "doubleSided") {
            bool b = false;
            ok = ReadBool(v, b);
            material_.setDoubleSided(b);
        } else if (k == "castShadows") {
            ok = ReadBool(v, castShadows_);
            shadowsGiven = true;
        } else if (k == "receiveShadows") ok = ReadBool(v, receiveShadows_);
        else if (k == "enabled") {
            bool b = true;
            ok = ReadBool(v, b);
            setEnabled(b);
        }
        if (!ok) return error = "bad value for \"" + k + "\"", false;
    }
    if (meshName_.empty()) return error = "\"mesh\" is required (a primitive name or a registered mesh)", false;
    // Blended materials cast no shadow unless asked to: "blend": "alpha" alone turns castShadows_
    // off, while adding "castShadows": true keeps it on. Without shadowsGiven the two cases could
    // not be told apart.
    if (!shadowsGiven && material_.blend() != BlendMode::Opaque) castShadows_ = false;
    // Works from right to left: scale by size, then rotate, then move to center. With size 2, no
    // rotation and center (0, 1, 0), the mesh point (0.5, 0, 0) ends up at (1, 1, 0).
    meshMatrix_ = glm::translate(glm::mat4(1.0f), center) * glm::mat4_cast(EulerToQuat(rot)) *
                  glm::scale(glm::mat4(1.0f), size);
    // A primitive with its own segments or radius is built now for this component. Any other name,
    // including a primitive with default parameters, leaves mesh_ for OnCreate to look up.
    if (IsPrimitiveName(meshName_) && (primitive_.segments != PrimitiveParams{}.segments ||
                                       primitive_.radius != PrimitiveParams{}.radius)) {
        mesh_ = MakePrimitive(meshName_, primitive_);
    }
    return true;
}

// A mesh already supplied by Load or SetMesh is kept and the name is not looked up. The texture is
// checked even when the mesh was not found, so one run can report both problems.
void MeshRenderer::OnCreate() {
    // Names are resolved here, where the object's name is known, so the log line
    // can say which object is affected; code may still SetMesh later.
    if (!mesh_ && !meshName_.empty()) {
        mesh_ = Meshes::Find(meshName_);
        if (!mesh_) LogError(Cat("MeshRenderer on ", ObjectLabel(*this), ": unknown mesh \"", meshName_, "\"; not drawn"));
    }
    const std::string& tex = material_.texture();
    if (!tex.empty() && !broken_) {
        // With an error_code the file test does not throw; a path that can't be examined simply
        // counts as missing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(Paths::Join(Paths::Content(), tex), ec)) {
            LogError(Cat("MeshRenderer on ", ObjectLabel(*this), ": unknown texture \"", tex, "\"; not drawn"));
            broken_ = true;
        }
    }
}

// A new mesh does not cure a missing texture, so broken_ stays set as long as the material names
// one. Passing null leaves broken_ alone.
void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    if (mesh_) broken_ = broken_ && !material_.texture().empty();
}

void MeshRenderer::OnEnable() { RenderLists::Add(this); }
void MeshRenderer::OnDisable() { RenderLists::Remove(this); }

// ---- Camera -----------------------------------------------------------------------

namespace {
// The camera picked through SetMain, not owned; null means no explicit choice.
Camera* g_mainCamera = nullptr;
}

// Copies the settings but not the main role: g_mainCamera goes on pointing at the original.
Camera::Camera(const Camera& other)
    : CloneableComponent<Camera>(other),
      fov_(other.fov_),
      near_(other.near_),
      far_(other.far_),
      clear_(other.clear_),
      mask_(other.mask_),
      maskSet_(other.maskSet_) {}

// Without an explicit mask the camera draws every layer except "UI", or all of them if no such
// layer exists. The name is looked up on each call, so a layer defined after the camera was loaded
// still counts. An explicit mask is used as it stands, even if it includes "UI".
std::uint32_t Camera::cullingMask() const {
    if (maskSet_) return mask_;
    const int ui = Layers::NameToLayer("UI");
    return ui >= 0 ? ~Layers::Bit(ui) : Layers::kAll;
}

Camera::~Camera() {
    RenderLists::Remove(this);
    // Otherwise main() would read a destroyed camera.
    if (g_mainCamera == this) g_mainCamera = nullptr;
}

bool Camera::Load(const Json& props, std::string& error) {
    if (!CheckMembers(props, {"fieldOfView", "near", "far", "clearColor", "cullingMask", "enabled"}, error)) return false;
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        if (k == "fieldOfView") ok = ReadFloat(it.value(), fov_) && fov_ > 0.0f && fov_ < 180.0f;
        else if (k == "near") ok = ReadFloat(it.value(), near_) && near_ > 0.0f;
        else if (k == "far") ok = ReadFloat(it.value(), far_);
        else if (k == "clearColor") ok = ReadColor(it.value(), clear_);
        else if (k == "cullingMask") {
            // Layer names the camera draws.
            ok = it.value().is_array();
            std::uint32_t m = 0;
            // The loop ends at the first entry that is not the name of a known layer, and the mask
            // is then not applied. An empty array is valid and sets a mask of 0, which differs
            // from leaving the key out.
            for (std::size_t i = 0; ok && i < it.value().size(); ++i) {
                const Json& n = it.value()[i];
                const int layer = n.is_string() ? Layers::NameToLayer(n.get<std::string>()) : -1;
                ok = layer >= 0;
                m |= Layers::Bit(layer);
            }
            if (ok) setCullingMask(m);
        }
        else if (k == "enabled") {
            bool b = true;
            ok = ReadBool(it.value(), b);
            setEnabled(b);
        }
        if (!ok) return error = "bad value for \"" + k + "\"", false;
    }
    // Compared after the loop, since either key may come first or be absent; a lone "far" is
    // measured against the near value the camera already has.
    if (far_ <= near_) return error = "\"far\" must be beyond \"near\"", false;
    return true;
}

void Camera::OnEnable() { RenderLists::Add(this); }
void Camera::OnDisable() { RenderLists::Remove(this); }

// Clamps where Load refuses: 200 becomes 179 here but fails as a property. NaN and infinity leave
// the angle unchanged.
void Camera::setFieldOfView(float degrees) {
    if (std::isfinite(degrees)) fov_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::setClipPlanes(float nearDist, float farDist) {
    // Both planes change or neither does, so near stays positive and below far, as the projection
    // needs.
    if (nearDist > 0.0f && farDist > nearDist) {
        near_ = nearDist;
        far_ = farDist;
    }
}

// The chosen camera counts only while it is enabled, that is, listed. Otherwise the front of the
// list serves, and that can change when a camera is removed. Returns null when no camera is
// enabled, so callers must check.
Camera* Camera::main() {
    if (g_mainCamera && g_mainCamera->listIndex_ >= 0) return g_mainCamera;
    auto& all = RenderLists::Of<Camera>();
    return all.empty() ? nullptr : all.front();
}

// The choice outlasts a disable: the camera becomes main again once it is re-enabled. Passing null
// goes back to the first listed camera.
void Camera::SetMain(Camera* camera) { g_mainCamera = camera; }

glm::mat4 Camera::ViewMatrix() const {
    // The camera's own axes are left-handed like the world's, so the view is the
    // plain inverse of its pose (scale left out).
    const Transform& t = transform();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // An aspect that is zero, negative or NaN is replaced by 1. The NO variant maps near and far
    // to depths -1 and 1, and ScreenPointToRay relies on exactly those two values.
    return glm::perspectiveLH_NO(glm::radians(fov_), aspect > 0.0f ? aspect : 1.0f, near_, far_);
}

// Returns pixels counted from the top left, with z as the depth along the camera's forward axis.
// Behind the camera z is negative and x and y come out mirrored, so test z before using them.
glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(w / h) * view;
    // For a perspective projection w equals the view depth, so a point in the camera's own plane
    // has no place on the screen and would divide by almost zero.
    if (std::abs(clip.w) < 1e-6f) return {0.0f, 0.0f, view.z};
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Normalised y points up and pixel y down, hence the minus. On an 800x600 screen (0.5, 0.5)
    // gives x = 0.75 * 800 = 600 and y = 0.25 * 600 = 150.
    return {(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, view.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // Undoes the mapping in WorldToScreenPoint: on 800x600, pixel (600, 150) gives (0.5, 0.5)
    // again.
    glm::vec2 ndc{pixel.x / w * 2.0f - 1.0f, 1.0f - pixel.y / h * 2.0f};
    glm::mat4 inv = glm::inverse(ProjectionMatrix(w / h) * ViewMatrix());
    // The same pixel is taken back to the world at the near and the far plane, each divided by its
    // own w. The ray therefore starts on the near plane, not at the camera's position, and its
    // direction has length 1.
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
    return {pa, glm::normalize(pb - pa)};
}

// ---- DirectionalLight ---------------------------------------------------------------------

DirectionalLight::DirectionalLight(const DirectionalLight& other)
    : CloneableComponent<DirectionalLight>(other),
      color(other.color),
      intensity(other.intensity),
      ambient(other.ambient),
      shadows(other.shadows),
      shadowDistance(other.shadowDistance),
      shadowStrength(other.shadowStrength) {}

DirectionalLight::~DirectionalLight() { RenderLists::Remove(this); }

bool DirectionalLight::Load(const Json& props, std::string& error) {
    if (!CheckMembers(props, {"color", "intensity", "ambient", "shadows", "shadowDistance", "shadowStrength", "enabled"},
                      error))
        return false;
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        if (k == "color") ok = ReadColor(it.value(), color);
        else if (k == "intensity") ok = ReadFloat(it.value(), intensity) && intensity >= 0.0f;
        else if (k == "ambient") ok = ReadColor(it.value(), ambient);
        else if (k == "shadows") ok = ReadBool(it.value(), shadows);
        else if (k == "shadowDistance") ok = ReadFloat(it.value(), shadowDistance) && shadowDistance > 0.0f;
        else if (k == "shadowStrength") ok = ReadFloat(it.value(), shadowStrength);
        else if (k == "enabled") {
            bool b = true;
            ok = ReadBool(it.value(), b);
            setEnabled(b);
        }
        if (!ok) return error = "bad value for \"" + k + "\"", false;
    }
    // Strength is clamped where other values are refused: 1.5 loads as 1, whereas a negative
    // intensity fails the load.
    shadowStrength = std::clamp(shadowStrength, 0.0f, 1.0f);
    return true;
}

void DirectionalLight::OnEnable() { RenderLists::Add(this); }
void DirectionalLight::OnDisable() { RenderLists::Remove(this); }

// The front of the list wins. Removal moves the last entry into the gap, so with lights A, B and
// C, disabling A makes C the main one. Null when no light is enabled.
DirectionalLight* DirectionalLight::main() {
    auto& all = RenderLists::Of<DirectionalLight>();
    return all.empty() ? nullptr : all.front();
}

// ---- ParticleEmitter lists (the rest is in Particles.cpp) ------------------------------------

const std::vector<ParticleEmitter*>& ParticleEmitter::All() { return RenderLists::Of<ParticleEmitter>(); }

ParticleEmitter::~ParticleEmitter() { RenderLists::Remove(this); }

void ParticleEmitter::OnEnable() {
    RenderLists::Add(this);
    // Runs at each enable, not just the first, which fits OnDisable dropping the live particles.
    if (playOnAwake) Play(false);
}

void ParticleEmitter::OnDisable() {
    RenderLists::Remove(this);
    // An effect switched off and on again starts afresh, like a new one.
    playing_ = false;
    particles_.clear();
}

// ---- ScreenText ---------------------------------------------------------------------------

bool ScreenText::Load(const Json& props, std::string& error) {
    if (!CheckMembers(props, {"text", "box", "size", "color", "align", "valign", "wrap", "outline", "outlineColor",
                              "background", "enabled"},
                      error))
        return false;
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        bool ok = true;
        // The comma expression assigns the text and yields true, so an empty string is accepted
        // too.
        if (k == "text") ok = v.is_string() && (text = v.get<std::string>(), true);
        else if (k == "box") {
            ok = v.is_array() && v.size() == 4;
            float f[4] = {0, 0, 0, 0};
            // Testing ok in the condition keeps v from being indexed when it is not an array of
            // four.
            for (std::size_t i = 0; ok && i < 4; ++i) ok = ReadFloat(v[i], f[i]);
            box = {f[0], f[1], f[2], f[3]};
        } else if (k == "size") ok = ReadFloat(v, style.size) && style.size > 0.0f;
        else if (k == "color") ok = ReadColor(v, style.color);
        else if (k == "outline") ok = ReadFloat(v, style.outline);
        else if (k == "outlineColor") ok = ReadColor(v, style.outlineColor);
        else if (k == "background") ok = ReadColor(v, background);
        else if (k == "wrap") ok = ReadBool(v, style.wrap);
        else if (k == "align") {
            ok = v.is_string() && (v == "left" || v == "center" || v == "right");
            // The line above has already limited v to three words, so the last branch can only
            // mean "right".
            if (ok) style.align = v == "left" ? TextAlign::Left : v == "center" ? TextAlign::Center : TextAlign::Right;
        } else if (k == "valign") {
            ok = v.is_string() && (v == "top" || v == "middle" || v == "bottom");
            if (ok) style.valign = v == "top" ? TextVAlign::Top : v == "middle" ? TextVAlign::Middle : TextVAlign::Bottom;
        } else if (k == "enabled") {
            bool b = true;
            ok = ReadBool(v, b);
            setEnabled(b);
        }
        if (!ok) return error = "bad value for \"" + k + "\"", false;
    }
    return true;
}

// Draws anew in each late update. With no text the background is left out as well.
void ScreenText::OnLateUpdate() {
    Canvas2D* canvas = GetCanvas();
    if (!canvas || text.empty()) return;
    // The fill comes first so that the text lies on top; a fully transparent background is
    // skipped.
    if (background.a > 0.0f) canvas->FillRect(box, background);
    canvas->DrawText(text, box, style);
}

// ---- ScreenModel ---------------------------------------------------------------------------

bool ScreenModel::Load(const Json& props, std::string& error) {
    if (!CheckMembers(props, {"box", "scale", "rotation", "spin", "background", "enabled"}, error)) return false;
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        bool ok = true;
        if (k == "box") {
            ok = v.is_array() && v.size() == 4;
            float f[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; ok && i < 4; ++i) ok = ReadFloat(v[i], f[i]);
            box = {f[0], f[1], f[2], f[3]};
        } else if (k == "scale") ok = ReadFloat(v, scale) && scale > 0.0f;
        else if (k == "rotation") ok = ReadVec3(v, rotation);
        else if (k == "spin") ok = ReadFloat(v, spin);
        else if (k == "background") ok = ReadColor(v, background);
        else if (k == "enabled") {
            bool b = true;
            ok = ReadBool(v, b);
            setEnabled(b);
        }
        if (!ok) return error = "bad value for \"" + k + "\"", false;
    }
    return true;
}

void ScreenModel::OnLateUpdate() {
    Canvas2D* canvas = GetCanvas();
    if (!canvas) return;
    // spin is an amount per second: 90 with a frame time of 0.5 adds 45. The angle stands still
    // while there is no canvas, because of the return above.
    angle_ += spin * Time::deltaTime();
    if (background.a > 0.0f) canvas->FillRect(box, background);
    // Confines the model to its box. It must be matched by the PopClip below, so don't add a
    // return between the two.
    canvas->PushClip(box);
    // Model space is y up; the canvas is y down.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(box.x + box.w * 0.5f, box.y + box.h * 0.5f, 5000.0f)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(scale, -scale, scale)) *
                        glm::mat4_cast(EulerToQuat(rotation + glm::vec3(0, angle_, 0)));
    canvas->DrawObject(object(), m);
    canvas->PopClip();
}

// A new component type needs a line here before the registry knows its name.
void RegisterRenderComponents() {
    ComponentRegistry::Register<ScreenModel>(ScreenModel::kTypeName);
    ComponentRegistry::Register<ScreenText>(ScreenText::kTypeName);
    ComponentRegistry::Register<MeshRenderer>(MeshRenderer::kTypeName);
    ComponentRegistry::Register<Camera>(Camera::kTypeName);
    ComponentRegistry::Register<DirectionalLight>(DirectionalLight::kTypeName);
    ComponentRegistry::Register<ParticleEmitter>(ParticleEmitter::kTypeName);
}

}  // namespace rt
