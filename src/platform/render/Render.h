#pragma once
// What game code sees of rendering: meshes, materials, mesh renderers, the
// camera, the directional light and particle emitters. The template form of
// every component is in docs/render-components.md.
//
// Nothing here touches the GPU: the renderer (or the null renderer of headless
// runs) reads these components once per frame in the render phase.

#include "platform/core/Canvas2D.h"
#include "platform/core/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct RenderLists;

// ---- meshes -----------------------------------------------------------------

// Triangles with per-vertex normal and uv. Front faces wind clockwise seen from
// outside (the left-handed convention); FixWinding() makes them so from the normals.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    // Bumps the version so the renderer uploads the mesh again.
    void MarkChanged() { ++version; }
    // Flips every triangle whose winding disagrees with its vertices' normals.
    void FixWinding();
    // Fills normals from the triangles (flat per shared vertex average).
    void ComputeNormals();
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
    // A sphere around every vertex (cached until the version changes).
    void BoundingSphere(glm::vec3& centre, float& radius) const;
    std::uint64_t version = 1;

private:
    mutable std::uint64_t boundsVersion_ = 0;
    mutable glm::vec3 boundsCentre_{0.0f};
    mutable float boundsRadius_ = 0.0f;
};

struct PrimitiveParams {
    int segments = 24;
    float radius = 0.25f;  // ring and torus tube radius
};

// A generated primitive ("box", "sphere", "capsule", "cylinder", "cone",
// "plane", "quad", "ring", "torus"; "cube" = "box"); nullptr for other names.
std::shared_ptr<Mesh> MakePrimitive(std::string_view name, const PrimitiveParams& params = {});
bool IsPrimitiveName(std::string_view name);

// Meshes made by code, by name, for templates to use.
class Meshes {
public:
    static void Register(const std::string& name, std::shared_ptr<const Mesh> mesh);
    // A registered mesh, else a primitive with default parameters; nullptr when neither.
    static std::shared_ptr<const Mesh> Find(const std::string& name);
    static void Clear();
};

// ---- materials --------------------------------------------------------------

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
public:
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    const Color& emission() const { return emission_; }
    void setEmission(const Color& c) { emission_ = c; }
    // Named colour properties: "_Color" (base) and "_EmissionColor". Unknown names
    // are ignored (logged once per name) and read as black.
    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // Main texture: a PNG path relative to the content folder; empty for none.
    const std::string& texture() const { return texture_; }
    void setTexture(std::string path) { texture_ = std::move(path); }
    glm::vec2 mainTextureOffset() const { return offset_; }
    void setMainTextureOffset(const glm::vec2& o) { offset_ = o; }
    glm::vec2 mainTextureScale() const { return scale_; }
    void setMainTextureScale(const glm::vec2& s) { scale_ = s; }

    BlendMode blend() const { return blend_; }
    void setBlend(BlendMode b) { blend_ = b; }
    bool unlit() const { return unlit_; }
    void setUnlit(bool on) { unlit_ = on; }
    bool doubleSided() const { return doubleSided_; }
    void setDoubleSided(bool on) { doubleSided_ = on; }

private:
    Color color_{1, 1, 1, 1};
    Color emission_{0, 0, 0, 1};
    std::string texture_;
    glm::vec2 offset_{0.0f};
    glm::vec2 scale_{1.0f};
    BlendMode blend_ = BlendMode::Opaque;
    bool unlit_ = false;
    bool doubleSided_ = false;
};

// ---- components -------------------------------------------------------------

class MeshRenderer final : public CloneableComponent<MeshRenderer> {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    bool PictureOnly() const override { return true; }
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // The renderer's own material (never shared with another renderer).
    Material& material() { return material_; }
    const Material& material() const { return material_; }

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    // Mesh placement inside the object: local = translate(center) * rotate * scale(size).
    const glm::mat4& meshMatrix() const { return meshMatrix_; }
    void SetMeshMatrix(const glm::mat4& m) { meshMatrix_ = m; }

    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool on) { receiveShadows_ = on; }
    // False when the mesh or texture named by the template was missing: nothing is drawn.
    bool drawable() const { return mesh_ != nullptr && !broken_; }

    // Enabled renderers on active objects, for the render phase.
    static const std::vector<MeshRenderer*>& All();

private:
    std::shared_ptr<const Mesh> mesh_;
    std::string meshName_;
    PrimitiveParams primitive_;
    glm::mat4 meshMatrix_{1.0f};
    Material material_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    bool broken_ = false;
    int listIndex_ = -1;
    friend struct RenderLists;
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public CloneableComponent<Camera> {
public:
    static constexpr const char* kTypeName = "Camera";
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;
    void OnEnable() override;
    void OnDisable() override;

    float fieldOfView() const { return fov_; }
    void setFieldOfView(float degrees);
    float nearClip() const { return near_; }
    float farClip() const { return far_; }
    void setClipPlanes(float nearDist, float farDist);
    const Color& clearColor() const { return clear_; }
    void setClearColor(const Color& c) { clear_ = c; }
    // Layers the camera draws: by default every layer but "UI" (models shown in the interface).
    std::uint32_t cullingMask() const;
    void setCullingMask(std::uint32_t mask) { mask_ = mask; maskSet_ = true; }

    // The camera the scene is drawn with: the one set by SetMain while it is
    // enabled, else the first enabled camera; nullptr when there is none.
    static Camera* main();
    static void SetMain(Camera* camera);

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Pixels of the screen (rt::Screen), origin top-left, y down; z is the depth
    // along the view (negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    Ray ScreenPointToRay(const glm::vec2& pixel) const;

private:
    float fov_ = 60.0f;
    float near_ = 0.1f;
    float far_ = 200.0f;
    Color clear_{0.45f, 0.62f, 0.8f, 1.0f};
    std::uint32_t mask_ = 0xffffffffu;
    bool maskSet_ = false;
    int listIndex_ = -1;
    friend struct RenderLists;
};

class DirectionalLight : public CloneableComponent<DirectionalLight> {
public:
    static constexpr const char* kTypeName = "DirectionalLight";
    DirectionalLight() = default;
    DirectionalLight(const DirectionalLight& other);
    ~DirectionalLight() override;

    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;
    void OnEnable() override;
    void OnDisable() override;

    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    Color ambient{0.38f, 0.4f, 0.45f, 1.0f};
    bool shadows = true;
    float shadowDistance = 30.0f;
    float shadowStrength = 0.7f;

    // The light the scene uses: the first enabled one; nullptr when none.
    static DirectionalLight* main();

private:
    int listIndex_ = -1;
    friend struct RenderLists;
};

// A value over a particle's life (t from 0 at birth to 1 at death), as keys.
struct FloatCurve {
    std::vector<std::pair<float, float>> keys{{0.0f, 1.0f}};
    float Evaluate(float t) const;
};
struct ColorCurve {
    std::vector<std::pair<float, Color>> keys{{0.0f, Color{1, 1, 1, 1}}};
    Color Evaluate(float t) const;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float sizeScale = 1.0f;
};

class ParticleEmitter final : public CloneableComponent<ParticleEmitter> {
public:
    static constexpr const char* kTypeName = "ParticleEmitter";
    bool PictureOnly() const override { return true; }
    enum class Shape { Point, Sphere, Hemisphere, Cone };

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter& other);
    ~ParticleEmitter() override;

    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // Starts (restarts) emitting on this object and, when asked, on every active
    // descendant's emitters.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Emitting, or particles still alive.
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    bool isEmitting() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances the simulation (the update does it with the frame time).
    void Simulate(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    bool worldSpace() const { return worldSpace_; }
    BlendMode blend() const { return blend_; }
    const FloatCurve& sizeOverLife() const { return size_; }
    const ColorCurve& colorOverLife() const { return color_; }

    // Settings (the template fills them; code may change them).
    bool playOnAwake = true;
    bool loop = true;
    float duration = 1.0f;
    float rate = 10.0f;
    struct Burst {
        float time = 0.0f;
        int count = 0;
    };
    std::vector<Burst> bursts;
    int maxParticles = 1000;
    glm::vec2 lifetime{1.0f, 1.0f};
    glm::vec2 speed{1.0f, 1.0f};
    float gravity = 0.0f;
    float drag = 0.0f;
    Shape shape = Shape::Sphere;
    float radius = 0.0f;
    float angle = 25.0f;

    static const std::vector<ParticleEmitter*>& All();

    // A process that never draws (the headless simulator) turns particles
    // off: emitters keep their settings and play state, but make and move no
    // particles, which only ever feed the picture. Nothing else depends on
    // them (their random numbers are their own).
    static void SetParticlesShown(bool shown) { shown_ = shown; }
    static bool ParticlesShown() { return shown_; }

private:
    void EmitOne();
    // How many particles the settings keep alive at once (at most maxParticles).
    int ExpectedPeak() const;
    static inline bool shown_ = true;
    FloatCurve size_;
    ColorCurve color_;
    BlendMode blend_ = BlendMode::Additive;
    bool worldSpace_ = true;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
    std::size_t nextBurst_ = 0;
    std::uint32_t rng_ = 0x9e3779b9u;
    int listIndex_ = -1;
    friend struct RenderLists;
};

// A line or box of text on the 2D layer at a fixed screen place: test scenes,
// debug read-outs. The game's own screens use the UI toolkit instead.
class ScreenText : public CloneableComponent<ScreenText> {
public:
    static constexpr const char* kTypeName = "ScreenText";
    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;
    void OnLateUpdate() override;

    std::string text;
    Rect box{0, 0, 0, 0};  // pixels; a zero width box does not wrap
    TextStyle style;
    Color background{0, 0, 0, 0};
};

// Shows its own object tree inside the 2D layer, centred in a screen box: a
// model preview as the interface hosts one (test scenes; the UI toolkit's
// graphs host models through Canvas2D::DrawObject the same way).
class ScreenModel : public CloneableComponent<ScreenModel> {
public:
    static constexpr const char* kTypeName = "ScreenModel";
    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;
    void OnLateUpdate() override;

    Rect box{0, 0, 100, 100};
    float scale = 40.0f;           // pixels per world unit
    glm::vec3 rotation{0.0f};      // Euler degrees, turning the model in the box
    float spin = 0.0f;             // degrees per second about y
    Color background{0, 0, 0, 0};

private:
    float angle_ = 0.0f;
};

// Registers MeshRenderer, Camera, DirectionalLight, ParticleEmitter, ScreenText and ScreenModel.
void RegisterRenderComponents();

}  // namespace rt
