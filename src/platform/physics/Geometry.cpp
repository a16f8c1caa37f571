/*
 * Builds world-space shapes and answers where a ray first enters one, whether a sphere touches one
 * and whether two of them touch. The Make functions fill a WorldShape and compute its bounds;
 * ShapesOverlap rejects on those bounds first, so they must be recomputed after a shape is edited.
 * It then picks a test by kind: spheres and capsules reduce to a point or segment distance
 * compared with a radius, and two boxes use separating axes. Those distances stay squared to avoid
 * square roots. No state is kept between calls.
 */
#include "platform/physics/Geometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace rt::physics {

namespace {

float LengthSq(const glm::vec3& v) { return glm::dot(v, v); }

// Ray against a sphere from a point known to lie outside it.
bool RaySphereOutside(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float& t) {
    // Solves t² + 2bt + cc = 0 for the nearer root; the t² factor is 1 only because d is a unit
    // vector. For a sphere of radius 1 at the origin, o = (-3, 0, 0) and d = (1, 0, 0): b = -3, cc
    // = 8, disc = 1, so t = 3 - 1 = 2.
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = LengthSq(m) - r * r;
    // Outside and heading away, so both roots would lie behind the origin.
    if (cc > 0.0f && b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // Rounding can put an origin on the surface slightly past its entry point; the result is then
    // raised to 0.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Separating-axis test: two boxes are apart exactly when their projections are disjoint on one of
// 15 axes, namely three face normals of each box and nine edge cross products. The first gap found
// ends the test.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    constexpr float kEps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            // Parallel edges have a cross product near zero, where rounding could fake a gap. The
            // small addition widens the projections, so such cases lean towards overlap.
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    }
    const glm::vec3 d = B.center - A.center;
    // The centre offset is expressed in A's frame, so the tests below need only t and R, not world
    // vectors.
    const float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
    const float* a = &A.half.x;
    const float* b = &B.half.x;
    // A's face normals. Two aligned boxes with half extents of 1 and centres 3 apart along x give
    // 3 > 1 + 1, so they are apart.
    for (int i = 0; i < 3; ++i) {
        const float ra = a[i];
        const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    // B's face normals; the offset is carried into B's frame through the columns of R.
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        const float rb = b[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // Cross products of A's edge i with B's edge j. They catch boxes that pass edge to edge, which
    // no face normal separates. The axes are not normalised, which is fine because both sides of
    // the comparison scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

void WorldShape::ComputeBounds() {
    switch (kind) {
        case ShapeKind::Box: {
            glm::vec3 e(0.0f);
            // Each box axis adds its absolute reach along the world axes. A box with half extents
            // of 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
            for (int j = 0; j < 3; ++j) e += glm::abs(axes[j]) * half[j];
            aabbMin = center - e;
            aabbMax = center + e;
            break;
        }
        case ShapeKind::Sphere:
            aabbMin = center - glm::vec3(radius);
            aabbMax = center + glm::vec3(radius);
            break;
        case ShapeKind::Capsule:
            aabbMin = glm::min(a, b) - glm::vec3(radius);
            aabbMax = glm::max(a, b) + glm::vec3(radius);
            break;
    }
}

WorldShape MakeBox(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& half) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axes = axes;
    // The overlap and ray tests assume half extents that are not negative.
    s.half = glm::abs(half);
    s.ComputeBounds();
    return s;
}

WorldShape MakeSphere(const glm::vec3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    s.ComputeBounds();
    return s;
}

WorldShape MakeCapsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    // The tests here work from a and b; the centre is only their midpoint and must be kept in step
    // if the ends change.
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    s.ComputeBounds();
    return s;
}

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = LengthSq(ab);
    // A segment of zero length is a point; returning here avoids dividing by zero.
    if (len2 <= 0.0f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Finds the closest parameters s and t on the two segments, each kept within 0 to 1. For
// (0,0,0)-(2,0,0) and (1,1,-1)-(1,1,1): a = e = 4, b = 0, c = -2, f = 2, so s = 8/16 = 0.5, t =
// 2/4 = 0.5 and the squared distance is 1.
float SegmentSegmentDistSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    constexpr float kEps = 1e-12f;
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = LengthSq(d1), e = LengthSq(d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps) return LengthSq(r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments make denom vanish. Any s will do as a start then, since t is
            // derived from it and s is corrected below if t leaves its range.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is pinned to an end of the second segment, the earlier s is no longer the
            // closest one and must be solved again for that end.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return LengthSq((p1 + d1 * s) - (p2 + d2 * t));
}

float PointBoxDistSq(const WorldShape& box, const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::fabs(glm::dot(d, box.axes[i])) - box.half[i];
        // Only the part beyond a face counts, so a point inside gives 0. With half extents of 1,
        // local offsets (3, 0, 2) exceed by 2 and 1, giving 4 + 1 = 5.
        if (excess > 0.0f) sum += excess * excess;
    }
    return sum;
}

float SegmentBoxDistSq(const WorldShape& box, const glm::vec3& a, const glm::vec3& b) {
    // Distance to a convex set along a segment is convex in the segment
    // parameter, so a golden-section search finds its minimum.
    const glm::vec3 ab = b - a;
    auto f = [&](float t) { return PointBoxDistSq(box, a + ab * t); };
    const float fa = f(0.0f), fb = f(1.0f);
    if (fa <= 0.0f || fb <= 0.0f) return 0.0f;
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // Each round drops the part beyond the worse probe and reuses the other one, so one new
    // evaluation is enough. Forty rounds shrink the interval to about 4e-9 of the segment. A probe
    // at zero already touches the box, so the search stops.
    for (int i = 0; i < 40 && f1 > 0.0f && f2 > 0.0f; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = f(x2);
        }
    }
    // The probes never land exactly on the ends, so the end distances are compared too.
    return std::min({fa, fb, f1, f2});
}

bool RayShape(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxDist, float& tHit,
              glm::vec3& normal) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            if (LengthSq(o - s.center) <= s.radius * s.radius) return false;
            float t;
            if (!RaySphereOutside(s.center, s.radius, o, d, t) || t > maxDist) return false;
            tHit = t;
            const glm::vec3 n = o + d * t - s.center;
            const float len = glm::length(n);
            normal = len > 0.0f ? n / len : -d;
            return true;
        }
        case ShapeKind::Capsule: {
            const float r2 = s.radius * s.radius;
            // An origin outside the capsule is also outside both cap spheres, which
            // RaySphereOutside requires.
            if (LengthSq(o - ClosestOnSegment(o, s.a, s.b)) <= r2) return false;
            // Starting from maxDist makes the comparisons below enforce the range as well as pick
            // the nearest entry.
            float best = maxDist;
            bool hit = false;
            float t;
            if (RaySphereOutside(s.a, s.radius, o, d, t) && t <= best) best = t, hit = true;
            if (RaySphereOutside(s.b, s.radius, o, d, t) && t <= best) best = t, hit = true;
            const glm::vec3 axis = s.b - s.a;
            const float len = glm::length(axis);
            if (len > 0.0f) {
                const glm::vec3 u = axis / len;
                const glm::vec3 m = o - s.a;
                // Removing the parts along the axis turns the side wall into a ray against a
                // circle. The projected direction is no longer a unit vector, so A stays in the
                // quadratic.
                const glm::vec3 dp = d - u * glm::dot(d, u);
                const glm::vec3 mp = m - u * glm::dot(m, u);
                const float A = LengthSq(dp), B = glm::dot(mp, dp), C = LengthSq(mp) - r2;
                // A ray parallel to the axis cannot enter through the side; the caps alone decide.
                if (A > 1e-12f) {
                    const float disc = B * B - A * C;
                    if (disc >= 0.0f) {
                        const float tc = (-B - std::sqrt(disc)) / A;
                        const float axial = glm::dot(m + d * tc, u);
                        // The cylinder is infinite, so a hit counts only between the two segment
                        // ends; beyond them the caps take over.
                        if (tc >= 0.0f && axial >= 0.0f && axial <= len && tc <= best) best = tc, hit = true;
                    }
                }
            }
            if (!hit) return false;
            tHit = best;
            const glm::vec3 p = o + d * best;
            // The nearest point on the segment gives the right normal for both caps and side wall.
            const glm::vec3 n = p - ClosestOnSegment(p, s.a, s.b);
            const float nl = glm::length(n);
            normal = nl > 0.0f ? n / nl : -d;
            return true;
        }
        case ShapeKind::Box: {
            const glm::vec3 rel = o - s.center;
            float lo[3], dl[3];
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                lo[i] = glm::dot(rel, s.axes[i]);
                dl[i] = glm::dot(d, s.axes[i]);
                if (std::fabs(lo[i]) > s.half[i]) inside = false;
            }
            if (inside) return false;
            // Slab method: the ray is inside the box from the latest entry to the earliest exit
            // over the three axes. With half extent 1, position -3 and direction 1 on an axis, it
            // enters at 2 and leaves at 4.
            float tmin = -INFINITY, tmax = INFINITY;
            int axis = -1;
            float sign = 1.0f;
            for (int i = 0; i < 3; ++i) {
                const float h = s.half[i];
                // Parallel to this pair of faces: it misses if it starts outside them, otherwise
                // the axis sets no limit.
                if (std::fabs(dl[i]) < 1e-12f) {
                    if (std::fabs(lo[i]) > h) return false;
                    continue;
                }
                const float inv = 1.0f / dl[i];
                float t1 = (-h - lo[i]) * inv, t2 = (h - lo[i]) * inv;
                float faceSign = -1.0f;  // entering through the -h face
                if (t1 > t2) {
                    std::swap(t1, t2);
                    faceSign = 1.0f;
                }
                // The last face plane crossed on the way in is the one really hit, so it supplies
                // the normal.
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    sign = faceSign;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // A negative entry means the box lies behind the origin.
            if (axis < 0 || tmin < 0.0f || tmin > maxDist) return false;
            tHit = tmin;
            normal = s.axes[axis] * sign;
            return true;
        }
    }
    return false;
}

bool SphereOverlaps(const WorldShape& s, const glm::vec3& c, float r) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            const float rr = s.radius + r;
            return LengthSq(c - s.center) <= rr * rr;
        }
        case ShapeKind::Capsule: {
            const float rr = s.radius + r;
            return LengthSq(c - ClosestOnSegment(c, s.a, s.b)) <= rr * rr;
        }
        case ShapeKind::Box: return PointBoxDistSq(s, c) <= r * r;
    }
    return false;
}

bool ShapesOverlap(const WorldShape& s, const WorldShape& t) {
    // Strict comparisons keep shapes whose bounds merely touch, since touching counts as overlap.
    if (s.aabbMin.x > t.aabbMax.x || t.aabbMin.x > s.aabbMax.x || s.aabbMin.y > t.aabbMax.y ||
        t.aabbMin.y > s.aabbMax.y || s.aabbMin.z > t.aabbMax.z || t.aabbMin.z > s.aabbMax.z) {
        return false;
    }
    // Spheres are handled first, so only capsules and boxes remain for the tests below.
    if (s.kind == ShapeKind::Sphere) return SphereOverlaps(t, s.center, s.radius);
    if (t.kind == ShapeKind::Sphere) return SphereOverlaps(s, t.center, t.radius);
    if (s.kind == ShapeKind::Capsule && t.kind == ShapeKind::Capsule) {
        const float rr = s.radius + t.radius;
        return SegmentSegmentDistSq(s.a, s.b, t.a, t.b) <= rr * rr;
    }
    if (s.kind == ShapeKind::Capsule) return SegmentBoxDistSq(t, s.a, s.b) <= s.radius * s.radius;
    if (t.kind == ShapeKind::Capsule) return SegmentBoxDistSq(s, t.a, t.b) <= t.radius * t.radius;
    return BoxBox(s, t);
}

}  // namespace rt::physics
