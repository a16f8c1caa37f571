/*
 * Draws the edge of the safe area as three meshes: a band on the ground, an upright curtain and a
 * tinted surface outside. Show is the entry: it creates the parts on first use, switches them on
 * or off and rebuilds their shapes once the radius has moved far enough. Annulus and Curtain only
 * supply the points; StripAround turns them into triangles.
 */
#include "battle/SafeZoneRing.h"

#include "platform/core/Engine.h"
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>

namespace {

// The radius moves this much before the meshes are made again.
constexpr float kRedrawStep = 0.03f;
constexpr float kTwoPi = 6.28318530718f;

rt::MeshRenderer* Part(rt::Transform& parent, const char* name, const rt::Color& colour,
                       const std::shared_ptr<rt::Mesh>& mesh) {
    rt::SceneObject* o = rt::CreateObject(name, &parent);
    auto* r = o->AddComponent<rt::MeshRenderer>();
    // The renderer shares the mesh with the caller, who later refills it in place instead of
    // setting a new one.
    r->SetMesh(mesh);
    rt::Material& m = r->material();
    m.setColor(colour);
    m.setUnlit(true);
    m.setBlend(rt::BlendMode::Alpha);
    m.setDoubleSided(true);
    r->setCastShadows(false);
    r->setReceiveShadows(false);
    return r;
}

}  // namespace

namespace {

// A strip round the middle: at each of `segments` + 1 angles, the pair of
// points `place` gives (with their normal), joined into quads.
template <typename Place>
void StripAround(rt::Mesh& mesh, int segments, Place place) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    // The last angle repeats the first, so the strip closes while u runs on to 1 rather than
    // jumping back to 0. segments must be at least 1, as it is the divisor.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = kTwoPi * u;
        glm::vec3 first, second, normal;
        place(std::cos(a), std::sin(a), first, second, normal);
        mesh.positions.push_back(first);
        mesh.positions.push_back(second);
        mesh.normals.push_back(normal);
        mesh.normals.push_back(normal);
        mesh.uvs.push_back({u, 0});
        mesh.uvs.push_back({u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const auto k = static_cast<std::uint32_t>(2 * i);
        // Each angle owns two points, so quad 0 uses points 0 to 3 as triangles 0, 1, 2 and 1, 3,
        // 2, and quad 1 starts at point 2.
        mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    mesh.FixWinding();
    mesh.MarkChanged();
}

}  // namespace

void SafeZoneRing::Annulus(rt::Mesh& mesh, float inner, float outer, float y, int segments) {
    // Near the end the band's inner edge would fall below 0 and turn inside out. Inner is clamped
    // first because outer is then held against it.
    inner = std::max(inner, 0.0f);
    outer = std::max(outer, inner);
    StripAround(mesh, segments, [&](float c, float s, glm::vec3& a, glm::vec3& b, glm::vec3& n) {
        a = {c * inner, y, s * inner};
        b = {c * outer, y, s * outer};
        n = {0, 1, 0};
    });
}

void SafeZoneRing::Curtain(rt::Mesh& mesh, float radius, float height, int segments) {
    radius = std::max(radius, 0.0f);
    // Facing the middle: the side a fighter inside sees.
    StripAround(mesh, segments, [&](float c, float s, glm::vec3& a, glm::vec3& b, glm::vec3& n) {
        a = {c * radius, 0.0f, s * radius};
        b = {c * radius, height, s * radius};
        n = {-c, 0, -s};
    });
}

void SafeZoneRing::Make() {
    if (mBand) return;
    mBandMesh = std::make_shared<rt::Mesh>();
    mCurtainMesh = std::make_shared<rt::Mesh>();
    mOutsideMesh = std::make_shared<rt::Mesh>();
    rt::Transform& t = transform();
    mOutside = Part(t, "outside", rt::Color{0.85f, 0.08f, 0.05f, 0.22f}, mOutsideMesh);
    mCurtain = Part(t, "curtain", rt::Color{1.0f, 0.3f, 0.15f, 0.28f}, mCurtainMesh);
    mBand = Part(t, "band", rt::Color{1.0f, 0.42f, 0.18f, 0.9f}, mBandMesh);
}

void SafeZoneRing::Show(float radius, float arenaRadius, bool shown) {
    // Must come first: the loop below uses the three renderers, which Make creates.
    Make();
    if (shown != mShown) {
        mShown = shown;
        for (rt::MeshRenderer* r : {mBand, mCurtain, mOutside}) r->object().SetActive(shown);
        // No real radius is within the redraw step of -1, so the next visible call always rebuilds
        // the meshes.
        mDrawn = -1.0f;
    }
    if (!shown || std::abs(radius - mDrawn) < kRedrawStep) return;
    mDrawn = radius;
    const float half = kBandWidth * 0.5f;
    Annulus(*mBandMesh, radius - half, radius + half, 0.06f, kSegments);
    Curtain(*mCurtainMesh, radius, kCurtainHeight, kSegments);
    // Starts where the band stops, so the two do not overlap. At radius 5 in an arena of 15 it
    // reaches out to 21.
    Annulus(*mOutsideMesh, radius + half, std::max(arenaRadius, radius) + 6.0f, 0.04f, kSegments);
}
