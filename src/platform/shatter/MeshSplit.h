#pragma once
// Cutting a solid mesh into convex pieces by planes: the geometry under
// ShatterTool, free of scene objects so tools and tests can use it alone.

#include "platform/render/Render.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace rt {

class Random;

// The points p with dot(normal, p) == offset; `normal` is unit length.
struct CutPlane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float offset = 0.0f;
};

struct MeshPiece {
    // The source's own faces that fall inside the piece, keeping their normals
    // and uvs (interpolated where a cut crosses them).
    Mesh surface;
    // The faces the cuts made: flat, normals outward, uvs projected onto each
    // cut's plane (so a texture lies across the break like a slice through it).
    Mesh cut;
    float volume = 0.0f;
    glm::vec3 centroid{0.0f};
    // The planes bounding the piece, normals outward (one per face polygon,
    // so a face of the source split in two appears twice).
    std::vector<CutPlane> faces;

    // Whether `p` lies inside the piece or within `tolerance` of it.
    bool Contains(const glm::vec3& p, float tolerance) const;
    // The largest box with the proportions of the piece's bounds, centred on
    // its centroid, that stays inside the piece: half extents per axis.
    glm::vec3 InscribedBoxHalfExtents() const;
};

struct SplitOptions {
    // A cut that would leave a piece smaller than this (in cubic units of the
    // cutting space) is not made on that piece: the sliver stays part of its
    // neighbour. 0 keeps every cut that leaves volume on both sides.
    float minVolume = 0.0f;
    // Uv units per unit of length on cut faces.
    float cutUvScale = 1.0f;
};

// Splits `mesh`, carried into the cutting space by `toSpace`, by each plane in
// turn: every piece so far that a plane crosses becomes two, each closed over
// the cut by a flat face. The result covers the source exactly: the pieces'
// volumes add up to the source's, and every piece is closed with its faces
// wound outwards (clockwise seen from outside, as Mesh expects).
//
// The source is taken to be a closed convex solid, as every primitive is; the
// pieces are then convex. A concave source is cut as though it were convex
// (a cut face spans the hollow it crosses).
//
// Edge cases:
// - No triangles, or a mesh that encloses no volume (a plane, a quad): no pieces.
// - A plane that misses the piece, or only touches it (within a millionth of
//   the mesh's size), leaves it whole; so does a plane with a zero or NaN
//   normal or a NaN offset.
// - A cut that would leave a piece below `options.minVolume` is skipped for
//   that piece only; other pieces the plane crosses are still cut.
// - No planes, or none that cut: one piece, the whole source.
// - `toSpace` may mirror (negative determinant): windings are corrected.
// - Normals are never NaN: a normal that interpolates to nothing takes its
//   face's direction. Zero-area source triangles are left out.
std::vector<MeshPiece> SplitConvexMesh(const Mesh& mesh, const glm::mat4& toSpace, const std::vector<CutPlane>& planes,
                                       const SplitOptions& options = {});

// `count` planes that break a body with the given bounds at `point`: each
// passes near the point (moved into the middle half of the bounds when it lies
// outside, so every plane crosses the body), normals spread so no two planes
// are nearly parallel. Degenerate bounds or a NaN point give none; count is
// clamped to 0..16.
std::vector<CutPlane> ShatterPlanes(const glm::vec3& point, const glm::vec3& boundsMin, const glm::vec3& boundsMax,
                                    int count, Random& rng);

// Enclosed volume of a closed mesh (positive when wound outwards).
float MeshVolume(const Mesh& mesh);

}  // namespace rt
