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

void SafeZoneRing::Annulus(rt::Mesh& mesh, float inner, float outer, float y, int segments) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    inner = std::max(inner, 0.0f);
    outer = std::max(outer, inner);
    for (int i = 0; i <= segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        mesh.positions.push_back({c * inner, y, s * inner});
        mesh.positions.push_back({c * outer, y, s * outer});
        mesh.normals.push_back({0, 1, 0});
        mesh.normals.push_back({0, 1, 0});
        mesh.uvs.push_back({u, 0});
        mesh.uvs.push_back({u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const auto k = static_cast<std::uint32_t>(2 * i);
        mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    mesh.FixWinding();
    mesh.MarkChanged();
}

void SafeZoneRing::Curtain(rt::Mesh& mesh, float radius, float height, int segments) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    radius = std::max(radius, 0.0f);
    for (int i = 0; i <= segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        mesh.positions.push_back({c * radius, 0.0f, s * radius});
        mesh.positions.push_back({c * radius, height, s * radius});
        // Facing the middle: the side a fighter inside sees.
        mesh.normals.push_back({-c, 0, -s});
        mesh.normals.push_back({-c, 0, -s});
        mesh.uvs.push_back({u, 0});
        mesh.uvs.push_back({u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const auto k = static_cast<std::uint32_t>(2 * i);
        mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    mesh.FixWinding();
    mesh.MarkChanged();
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
    Make();
    if (shown != mShown) {
        mShown = shown;
        for (rt::MeshRenderer* r : {mBand, mCurtain, mOutside}) r->object().SetActive(shown);
        mDrawn = -1.0f;
    }
    if (!shown || std::abs(radius - mDrawn) < kRedrawStep) return;
    mDrawn = radius;
    const float half = kBandWidth * 0.5f;
    Annulus(*mBandMesh, radius - half, radius + half, 0.06f, kSegments);
    Curtain(*mCurtainMesh, radius, kCurtainHeight, kSegments);
    Annulus(*mOutsideMesh, radius + half, std::max(arenaRadius, radius) + 6.0f, 0.04f, kSegments);
}
