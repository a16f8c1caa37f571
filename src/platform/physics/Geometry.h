#pragma once
// Exact world-space tests for the three collider shapes: ray entry, sphere
// overlap and shape-against-shape overlap. Queries and trigger contacts use
// these directly so that what a ray or a trigger reports does not depend on the
// simulation's contact margins.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace rt::physics {

enum class ShapeKind { Box, Sphere, Capsule };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};      // box: columns are the box's world x, y, z axes (unit)
    glm::vec3 half{0.0f};      // box half extents along those axes
    float radius = 0.0f;       // sphere, capsule
    glm::vec3 a{0.0f}, b{0.0f};  // capsule segment ends (centres of the caps)
    glm::vec3 aabbMin{0.0f}, aabbMax{0.0f};

    void ComputeBounds();
};

WorldShape MakeBox(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& half);
WorldShape MakeSphere(const glm::vec3& center, float radius);
WorldShape MakeCapsule(const glm::vec3& a, const glm::vec3& b, float radius);

// Ray from `origin` along the unit `dir`, up to `maxDist`. A ray that starts
// inside the shape does not hit it. On a hit: entry distance and outward normal.
bool RayShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDist, float& tHit,
              glm::vec3& normal);

// Does the shape touch the sphere (touching counts)?
bool SphereOverlaps(const WorldShape& s, const glm::vec3& center, float radius);

// Do two shapes overlap (touching counts)?
bool ShapesOverlap(const WorldShape& s, const WorldShape& t);

// Helpers, exposed for tests.
glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
float SegmentSegmentDistSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2);
float PointBoxDistSq(const WorldShape& box, const glm::vec3& p);
float SegmentBoxDistSq(const WorldShape& box, const glm::vec3& a, const glm::vec3& b);

}  // namespace rt::physics
