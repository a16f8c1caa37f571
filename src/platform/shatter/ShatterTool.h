#pragma once
// ShatterTool: breaks its object into convex fragment objects at a point.
// Template form in docs/shatter-components.md; the geometry is MeshSplit.h.

#include "platform/core/Canvas2D.h"
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace rt {

class SceneObject;

class ShatterTool : public CloneableComponent<ShatterTool> {
public:
    static constexpr const char* kTypeName = "ShatterTool";
    // Sent to each new fragment once it is complete. A component on the
    // fragment that handles it takes the fragment over (and its end).
    static constexpr const char* kFragmentMessage = "ShatterFragment";

    std::string TypeName() const override { return kTypeName; }
    bool Load(const Json& props, std::string& error) override;

    // Breaks the object at `point` (world space) and returns the fragments.
    //
    // What breaks: every enabled mesh renderer on the object and its active
    // descendants, each taken as a closed convex solid. The largest (by volume)
    // is the body: `planes` planes near the point (see ShatterPlanes) cut it
    // into convex pieces, and each piece becomes one fragment. The other
    // renderers are cut by the same planes and their pieces ride on the
    // fragment that holds the piece's centre (else the nearest). A cut that
    // would leave a piece of the body under `minVolume` of its volume is not
    // made there, so no fragment is a sliver and the fragments' volumes add up
    // to the body's.
    //
    // Each fragment is a new object beside the source (same parent and layer),
    // placed at its piece's centroid, unrotated, with:
    // - mesh renderers: one per source renderer piece (a copy of that
    //   renderer's material and shadow settings) and one for all cut faces
    //   (the body's material tinted `interiorColor`, textured with
    //   `interiorTexture` or the body's texture, mapped across each cut);
    // - a box collider inside its piece (fragments never start overlapping);
    // - a rigid body with the source body's share of mass (by volume), drag,
    //   velocity and spin, plus `push`, plus `burstSpeed` away from the point;
    // - copies of the source's other copyable components (not its renderers,
    //   colliders, bodies, emitters), and a spent ShatterTool: a fragment never
    //   breaks again.
    // Then each fragment is sent kFragmentMessage; one nobody takes over is
    // destroyed `fragmentLifetime` seconds after the split (never, when 0).
    // The source object is destroyed at the end of the frame.
    //
    // Edge cases:
    // - No mesh renderer to break (none, all disabled, or their meshes
    //   missing): one warning naming the object; nothing changes; empty result.
    // - A body that encloses no volume (a plane, a quad), or planes that leave
    //   it in one piece: one warning; nothing changes; empty result.
    // - Another renderer that encloses no volume is left out of the fragments.
    // - A spent tool (on a fragment), a disabled tool, or a second call after
    //   a split: nothing, empty result.
    // - A NaN point or push is taken as the body's centre or zero.
    std::vector<SceneObject*> Shatter(const glm::vec3& point, const glm::vec3& push = glm::vec3(0.0f));

    // Set on the fragments' copies, and on the source once it has split.
    bool spent() const { return spent_; }

    int planes = 4;
    float minVolume = 0.02f;  // fraction of the body's volume
    float burstSpeed = 2.5f;  // m/s away from the point
    float spin = 6.0f;        // rad/s, at most, about a random axis
    float fragmentLifetime = 3.0f;
    Color interiorColor{1.3f, 1.2f, 1.1f, 1.0f};  // multiplies the body's colour on cut faces
    std::string interiorTexture;                   // empty: the body's own texture
    float interiorTextureScale = 0.0f;             // uv per unit on cut faces; 0: the body's face density

private:
    Routine Expire(float seconds);
    bool spent_ = false;
};

// Registers ShatterTool with the component registry.
void RegisterShatterComponents();

}  // namespace rt
