/*
 * Turns scene objects into the flat lists that a renderer draws: opaque items, blended items and
 * particle triangles. BuildDrawList gathers the whole scene as the main camera sees it, with
 * culling, shadows and particles; BuildObjectDrawList gathers one object tree under a camera and
 * light of its own. Both clear the list and fill in the camera and light first, because culling,
 * shadow fitting and blended distances read them. Each mesh renderer then passes through StartItem
 * and File, and the blended items are sorted once all are in.
 */
#include "platform/render/DrawList.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Canvas.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace rt::render {

void DrawList::Clear() {
    // Only the flags and the vectors are reset. Matrices and light values keep what the last build
    // left, so hasCamera has to be checked before they are used.
    hasCamera = hasLight = shadows = false;
    opaque.clear();
    blended.clear();
    particles.clear();
    particleBatches.clear();
}

namespace {

glm::mat3 NormalMatrix(const glm::mat4& m) {
    glm::mat3 a(m);
    float det = glm::determinant(a);
    // A matrix that flattens the object has no usable inverse, so it is used as it is. Otherwise
    // the inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // becomes (0.5, 1, 1).
    if (std::abs(det) < 1e-12f) return a;
    return glm::transpose(glm::inverse(a));
}

// The six planes of a view-projection (GL clip space), normalised, pointing inwards.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // GLM stores columns, so a row is collected across all four. Each sum or difference with
        // the last row is one clip condition; r3 + r0, for example, is positive where x > -w.
        auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            const float l = glm::length(glm::vec3(p[i]));
            // Dividing by the normal's length turns the plane equation into a distance in world
            // units, which Touches needs to compare it with a radius.
            planes[i] = l > 0.0f ? p[i] / l : p[i];
        }
    }
    bool Touches(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

void FitShadow(DrawList& out, const DirectionalLight& light, const Camera& cam, int mapSize) {
    const Transform& ct = cam.transform();
    const glm::vec3 camPos = ct.position();
    const glm::vec3 fwd = ct.forward();
    // Shadows matter around what the camera looks at: where its view meets the floor.
    glm::vec3 focus = camPos + fwd * (light.shadowDistance * 0.5f);
    // The floor is the plane y = 0. A camera at height 10 with fwd.y of -0.5 meets it at t = 20. A
    // view that is level, looks up or meets the floor beyond the far plane keeps the point half
    // the shadow distance ahead.
    if (fwd.y < -0.05f) {
        float t = -camPos.y / fwd.y;
        if (t > 0.0f && t < cam.farClip()) focus = camPos + fwd * t;
    }
    const glm::vec3 dir = -out.toLight;  // the way light travels
    // An up vector parallel to the light would make the view matrix degenerate, so a steep light
    // uses z.
    glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light's view is built at the origin, not at the camera, so the texel grid stays put in
    // the world while the light's direction is unchanged.
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 f = glm::vec3(lightView * glm::vec4(focus, 1.0f));
    const float half = light.shadowDistance * 0.5f;
    // Snap the box to whole shadow-map texels so edges do not crawl as the camera follows.
    const float texel = (2.0f * half) / static_cast<float>(std::max(mapSize, 1));
    // With a shadow distance of 40 and a map of 1024, a texel is 0.0390625 wide, so 3.0 snaps down
    // to 76 texels, or 2.96875.
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    const float depth = std::max(60.0f, light.shadowDistance * 2.0f);
    const glm::mat4 proj = glm::orthoLH_NO(f.x - half, f.x + half, f.y - half, f.y + half, f.z - depth, f.z + depth);
    out.lightViewProj = proj * lightView;
}

void AddParticles(DrawList& out, const ParticleEmitter& e, const glm::vec3& right, const glm::vec3& up) {
    const auto& ps = e.particles();
    if (ps.empty()) return;
    const int first = static_cast<int>(out.particles.size());
    const glm::mat4 toWorld = e.worldSpace() ? glm::mat4(1.0f) : e.transform().localToWorld();
    const FloatCurve& size = e.sizeOverLife();
    const ColorCurve& color = e.colorOverLife();
    const bool constSize = size.keys.size() == 1, constColor = color.keys.size() == 1;
    out.particles.resize(out.particles.size() + ps.size() * 6);
    // The pointer is taken after the resize, which may move the vertices. Each particle fills six
    // of them, two triangles sharing the diagonal from a to cc.
    ParticleVertex* v = out.particles.data() + first;
    for (const Particle& p : ps) {
        // A particle without a lifetime reads the end of its curves instead of dividing by zero.
        const float t = p.lifetime > 0.0f ? std::min(p.age / p.lifetime, 1.0f) : 1.0f;
        // The half is there because corners lie s to either side of the centre: size 0.4 with
        // scale 1.5 gives s = 0.3 and a quad 0.6 wide.
        const float s = (constSize ? size.keys[0].second : size.Evaluate(t)) * p.sizeScale * 0.5f;
        const Color c = constColor ? color.keys[0].second : color.Evaluate(t);
        const glm::vec3 centre = e.worldSpace() ? p.position : glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        const glm::vec3 r = right * s, u = up * s;
        const ParticleVertex a{centre - r - u, {0, 0}, c}, b{centre + r - u, {1, 0}, c}, cc{centre + r + u, {1, 1}, c},
            d{centre - r + u, {0, 1}, c};
        v[0] = a, v[1] = b, v[2] = cc, v[3] = a, v[4] = cc, v[5] = d;
        v += 6;
    }
    const int count = static_cast<int>(ps.size() * 6);
    // Only the last batch can grow, which keeps the far-to-near order. Emitters of 10 and 5
    // particles with the same blend become one batch of 90 vertices.
    if (!out.particleBatches.empty() && out.particleBatches.back().blend == e.blend())
        out.particleBatches.back().count += count;
    else
        out.particleBatches.push_back({e.blend(), first, count});
}

// The item of a renderer with its mesh, material and model matrix; false
// when its material shows nothing (a blended one of zero alpha).
bool StartItem(const MeshRenderer& r, DrawItem& item) {
    const Material& m = r.material();
    if (m.color().a <= 0.0f && m.blend() != BlendMode::Opaque) return false;
    // The item holds addresses, not copies, so the list must be used before its renderers change
    // or go away.
    item.mesh = &r.mesh();
    item.material = &m;
    item.model = r.transform().localToWorld() * r.meshMatrix();
    return true;
}

// Opaque items in gathering order; blended ones only when seen, with their
// distance for SortBlended.
void File(DrawList& out, DrawItem& item) {
    // The caller must have set item.visible and out.cameraPos. Opaque items are stored even when
    // unseen, since they may still cast a shadow into view.
    item.normalMatrix = NormalMatrix(item.model);
    if (item.material->blend() == BlendMode::Opaque) {
        item.distance = 0.0f;
        out.opaque.push_back(item);
    } else if (item.visible) {
        item.distance = glm::length(glm::vec3(item.model[3]) - out.cameraPos);
        out.blended.push_back(item);
    }
}

// Blended items far to near.
void SortBlended(DrawList& out) {
    std::sort(out.blended.begin(), out.blended.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace

void BuildDrawList(DrawList& out, int width, int height, int shadowMapSize) {
    out.Clear();
    Camera* cam = Camera::main();
    // Returning here leaves hasCamera false and the lists empty, and keeps a zero height out of
    // the aspect ratio.
    if (!cam || width <= 0 || height <= 0) return;
    out.hasCamera = true;
    out.view = cam->ViewMatrix();
    out.proj = cam->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    out.viewProj = out.proj * out.view;
    out.cameraPos = cam->transform().position();
    out.clear = cam->clearColor();

    if (DirectionalLight* light = DirectionalLight::main()) {
        out.hasLight = true;
        out.toLight = -light->transform().forward();
        out.lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        out.ambient = glm::vec3(light->ambient.r, light->ambient.g, light->ambient.b);
        out.shadows = light->shadows;
        out.shadowStrength = light->shadowStrength;
        if (out.shadows) FitShadow(out, *light, *cam, shadowMapSize);
    } else {
        // No light in the scene: everything reads flat but visible.
        out.ambient = glm::vec3(1.0f);
        out.lightColor = glm::vec3(0.0f);
    }

    ForgetOldHosted(Time::frameCount());
    const LayerMask mask = cam->cullingMask();
    const Frustum view(out.viewProj);
    // The identity is only a placeholder; without shadows, the castShadows test below stops before
    // it asks this box.
    const Frustum shadowBox(out.shadows ? out.lightViewProj : glm::mat4(1.0f));
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->drawable() || !r->HasObject() || !r->object().activeInHierarchy()) continue;
        if (!(mask & Layers::Bit(r->object().layer())) || IsHosted(r->object())) continue;
        DrawItem item;
        if (!StartItem(*r, item)) continue;
        const Material& m = *item.material;
        glm::vec3 centre;
        float radius = 0.0f;
        r->mesh()->BoundingSphere(centre, radius);
        const glm::vec3 worldCentre = glm::vec3(item.model * glm::vec4(centre, 1.0f));
        // The largest axis scale is used so that the sphere still encloses the mesh: radius 0.5
        // under a scale of (1, 3, 1) becomes 1.5.
        const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                      glm::length(glm::vec3(item.model[2]))});
        item.visible = view.Touches(worldCentre, radius * scale);
        item.castShadows = out.shadows && r->castShadows() && m.blend() == BlendMode::Opaque &&
                           shadowBox.Touches(worldCentre, radius * scale);
        // An object outside the view is kept if its shadow may fall inside it.
        if (!item.visible && !item.castShadows) continue;
        item.receiveShadows = r->receiveShadows();
        File(out, item);
    }
    SortBlended(out);

    // The first two columns of the inverse view are the camera's right and up in world space,
    // which turn the particle quads to face it.
    const glm::mat4 invView = glm::inverse(out.view);
    const glm::vec3 right = glm::vec3(invView[0]), up = glm::vec3(invView[1]);
    // Emitters far to near, so alpha-blended smoke lies over what is behind it.
    std::vector<std::pair<float, const ParticleEmitter*>> emitters;
    for (const ParticleEmitter* e : ParticleEmitter::All()) {
        if (e->particleCount() == 0 || !e->HasObject()) continue;
        emitters.emplace_back(glm::length(e->transform().position() - out.cameraPos), e);
    }
    std::sort(emitters.begin(), emitters.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [d, e] : emitters) AddParticles(out, *e, right, up);
}

void BuildObjectDrawList(DrawList& out, SceneObject& root, const PictureView& view, int width, int height) {
    out.Clear();
    if (width <= 0 || height <= 0) return;
    out.hasCamera = true;
    glm::vec3 fwd = view.target - view.eye;
    // When the eye and the target coincide there is no direction to look in, so the view falls
    // back to +z.
    if (glm::length(fwd) < 1e-6f) fwd = glm::vec3(0, 0, 1);
    const glm::vec3 up = std::abs(glm::normalize(fwd).y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    out.view = glm::lookAtLH(view.eye, view.eye + fwd, up);
    out.proj = glm::perspectiveLH_NO(glm::radians(view.fieldOfView), static_cast<float>(width) / static_cast<float>(height),
                                     view.nearClip, view.farClip);
    out.viewProj = out.proj * out.view;
    out.cameraPos = view.eye;
    out.clear = Color{0, 0, 0, 0};
    out.hasLight = true;
    // Normalising a zero vector would give NaN, so a missing direction means light from straight
    // above.
    out.toLight = glm::length(view.toLight) > 1e-6f ? glm::normalize(view.toLight) : glm::vec3(0, 1, 0);
    out.lightColor = glm::vec3(view.lightColor.r, view.lightColor.g, view.lightColor.b) * view.lightIntensity;
    out.ambient = glm::vec3(view.ambient.r, view.ambient.g, view.ambient.b);
    out.shadows = false;

    std::vector<MeshRenderer*> renderers;
    // An inactive root leaves the lists empty but the camera valid.
    if (root.activeInHierarchy()) root.GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers) {
        DrawItem item;
        if (!r->drawable() || !StartItem(*r, item)) continue;
        // Nothing is culled here, and File would drop a blended item that is not marked visible.
        item.visible = true;
        item.castShadows = false;
        item.receiveShadows = false;
        File(out, item);
    }
    SortBlended(out);
}

}  // namespace rt::render
