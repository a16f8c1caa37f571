#pragma once
// The safe area drawn on the ground: a glowing band on its edge, a low
// see-through curtain standing on it, and a red tint over the ground outside
// (out to a little beyond the arena). Hidden until the squeeze begins. Its
// meshes are made again only when the radius has moved enough to see.

#include "platform/core/Component.h"

#include <memory>

namespace rt {
struct Mesh;
class MeshRenderer;
}  // namespace rt

class SafeZoneRing : public rt::Component {
public:
    static constexpr const char* kTypeName = "SafeZoneRing";
    std::string TypeName() const override { return kTypeName; }

    static constexpr int kSegments = 96;
    static constexpr float kBandWidth = 0.35f;
    static constexpr float kCurtainHeight = 1.0f;

    // Draws the edge at `radius` (the tint out to `arenaRadius` and beyond) when `shown`.
    void Show(float radius, float arenaRadius, bool shown);
    float DrawnRadius() const { return mDrawn; }
    bool Shown() const { return mShown; }

    // A flat ring between two radii at height `y`, facing up.
    static void Annulus(rt::Mesh& mesh, float inner, float outer, float y, int segments);
    // An upright open cylinder of `radius` from the ground to `height`.
    static void Curtain(rt::Mesh& mesh, float radius, float height, int segments);

private:
    rt::MeshRenderer* mBand = nullptr;
    rt::MeshRenderer* mCurtain = nullptr;
    rt::MeshRenderer* mOutside = nullptr;
    std::shared_ptr<rt::Mesh> mBandMesh, mCurtainMesh, mOutsideMesh;
    float mDrawn = -1.0f;
    bool mShown = false;
    void Make();
};
