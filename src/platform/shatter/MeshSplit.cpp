/*
 * Cuts a closed convex mesh by planes into smaller closed convex pieces, and picks random planes
 * for a shatter. SplitConvexMesh brings the mesh into the cutting space with FromMesh, runs Split
 * on every piece for each plane in turn, and turns the results into render meshes with
 * ToMeshPiece. A plane holds the points where dot(normal, p) equals offset; front is the side the
 * normal points to. Faces must wind so that their cross products point outwards, since volumes,
 * caps and bounding planes depend on it.
 */
#include "platform/shatter/MeshSplit.h"

#include "platform/core/Random.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

using glm::dvec3;

// Pieces are kept as convex polygons in double precision while they are cut;
// triangles only come out at the end.
struct Vert {
    dvec3 p;
    glm::vec3 n;
    glm::vec2 uv;
};
// A convex polygon of the original skin: one source triangle, or what earlier cuts have left of
// it.
struct SurfacePoly {
    std::vector<Vert> v;
};
// A face made by a cut: points wound outwards around `normal`.
struct CapPoly {
    std::vector<dvec3> p;
    dvec3 normal;
};
// A convex solid closed by its skin and its cut faces together. FromMesh leaves volume at zero;
// Split and SplitConvexMesh fill it in.
struct Piece {
    std::vector<SurfacePoly> surface;
    std::vector<CapPoly> caps;
    double volume = 0.0;
};

bool Finite(const dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gives any two distinct points a fixed order, whichever polygon they are reached from. ClipPoly
// needs this to treat a shared edge the same way twice.
bool LexLess(const dvec3& a, const dvec3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// These two overloads let AddFan and ClipPoly work on skin vertices and on bare cap points alike.
const dvec3& PosOf(const Vert& v) { return v.p; }
const dvec3& PosOf(const dvec3& p) { return p; }

Vert Lerp(const Vert& a, const Vert& b, double t) {
    Vert r;
    r.p = a.p + (b.p - a.p) * t;
    const float tf = static_cast<float>(t);
    glm::vec3 n = a.n + (b.n - a.n) * tf;
    const float len = glm::length(n);
    r.n = len > 1e-6f ? n / len : a.n;  // opposite normals meet at nothing: keep one
    r.uv = a.uv + (b.uv - a.uv) * tf;
    return r;
}
dvec3 Lerp(const dvec3& a, const dvec3& b, double t) { return a + (b - a) * t; }

template <typename F>
void ForEachPoint(const Piece& piece, F&& f) {
    for (const auto& poly : piece.surface)
        for (const auto& v : poly.v) f(v.p);
    for (const auto& cap : piece.caps)
        for (const auto& p : cap.p) f(p);
}

// Corners count once for every polygon that uses them, so this is not the centre of mass. It
// serves as a reference point within the solid; a piece without points gives zero.
dvec3 AveragePoint(const Piece& piece) {
    dvec3 sum(0.0);
    std::size_t n = 0;
    ForEachPoint(piece, [&](const dvec3& p) {
        sum += p;
        ++n;
    });
    return n ? sum / static_cast<double>(n) : sum;
}

// Six times the volume of the fan (ref, a, b, c) over every face; adds the
// volume-weighted tetrahedron centres to `centre` when given.
template <typename Points>
void AddFan(const Points& pts, const dvec3& ref, double& vol6, dvec3* centre) {
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        const dvec3& a = PosOf(pts[0]);
        const dvec3& b = PosOf(pts[i]);
        const dvec3& c = PosOf(pts[i + 1]);
        // Positive when the triangle's cross product points away from ref. With ref at the origin
        // and the three unit axis points as corners it is 1, for a tetrahedron of volume 1/6.
        const double v = glm::dot(a - ref, glm::cross(b - ref, c - ref));
        vol6 += v;
        if (centre) *centre += v * (ref + a + b + c) * 0.25;
    }
}

double Volume(const Piece& piece, dvec3* centroid = nullptr) {
    // For a closed surface the total does not depend on the reference point, but one close by
    // keeps the terms small and loses less to rounding.
    const dvec3 ref = AveragePoint(piece);
    double vol6 = 0.0;
    dvec3 centre(0.0);
    dvec3* acc = centroid ? &centre : nullptr;
    for (const auto& poly : piece.surface) AddFan(poly.v, ref, vol6, acc);
    for (const auto& cap : piece.caps) AddFan(cap.p, ref, vol6, acc);
    // Both sums carry the same factor of six, so it cancels. With no volume to divide by, the
    // average point stands in.
    if (centroid) *centroid = vol6 != 0.0 ? centre / vol6 : ref;
    return vol6 / 6.0;
}

// Sutherland-Hodgman against one plane, both sides at once. Points within
// `eps` of the plane belong to both sides; a crossing is computed from the
// edge's endpoints in a fixed order, so the two faces sharing an edge get the
// very same point.
template <typename V>
void ClipPoly(const std::vector<V>& poly, const std::vector<double>& dist, const std::vector<int>& side,
              std::vector<V>& front, std::vector<V>& back, std::vector<dvec3>& section) {
    front.clear();
    back.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // Walks the edges in order, so both outputs keep the winding of the input.
        if (side[i] >= 0) front.push_back(poly[i]);
        if (side[i] <= 0) back.push_back(poly[i]);
        if (side[i] == 0) section.push_back(PosOf(poly[i]));
        // The product is negative only when the ends lie strictly on opposite sides. An edge that
        // merely touches the plane adds its corner above and no second point.
        if (side[i] * side[j] < 0) {
            std::size_t a = i, b = j;
            if (LexLess(PosOf(poly[b]), PosOf(poly[a]))) std::swap(a, b);
            // The distances have opposite signs, so the divisor cannot be zero. Distances 3 and -1
            // give t = 0.75.
            const double t = dist[a] / (dist[a] - dist[b]);
            V x = Lerp(poly[a], poly[b], t);
            front.push_back(x);
            back.push_back(x);
            section.push_back(PosOf(x));
        }
    }
}

dvec3 AnyPerpendicular(const dvec3& n) {
    // Picks an axis well away from n so that the cross product has a usable length. If x and y are
    // both at least 0.6 in a unit vector, z is at most about 0.53. Expects n to be of unit length.
    const dvec3 axis = std::abs(n.x) < 0.6 ? dvec3(1, 0, 0) : (std::abs(n.y) < 0.6 ? dvec3(0, 1, 0) : dvec3(0, 0, 1));
    return glm::normalize(glm::cross(n, axis));
}

// The cut face of a convex piece: every section point lies on its boundary,
// so sorting them by angle around their mean gives the polygon, collinear
// points kept (they are corners of the neighbouring faces).
bool MakeCap(std::vector<dvec3>& pts, const dvec3& n, double eps, std::vector<dvec3>& out) {
    out.clear();
    for (const dvec3& p : pts) {
        bool seen = false;
        for (const dvec3& q : out) {
            // Neighbouring faces each report the section point they share, so points within eps
            // are merged.
            if (glm::length(p - q) <= eps) {
                seen = true;
                break;
            }
        }
        if (!seen) out.push_back(p);
    }
    if (out.size() < 3) return false;
    dvec3 c(0.0);
    for (const dvec3& p : out) c += p;
    c /= static_cast<double>(out.size());
    const dvec3 u = AnyPerpendicular(n);
    // With v = cross(n, u), rising angles wind the ring around +n, the winding an outward normal
    // of n requires.
    const dvec3 v = glm::cross(n, u);
    std::vector<std::pair<double, dvec3>> keyed;
    keyed.reserve(out.size());
    for (const dvec3& p : out) keyed.emplace_back(std::atan2(glm::dot(p - c, v), glm::dot(p - c, u)), p);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
    return true;
}

// Cuts `in` by the plane; false (outputs untouched) when the plane leaves it whole.
bool Split(const Piece& in, const dvec3& n, double offset, double eps, Piece& front, Piece& back) {
    bool hasFront = false, hasBack = false;
    ForEachPoint(in, [&](const dvec3& p) {
        const double d = glm::dot(n, p) - offset;
        if (d > eps) hasFront = true;
        if (d < -eps) hasBack = true;
    });
    // Both sides need a point more than eps away, so a plane that only grazes the piece does not
    // cut it.
    if (!hasFront || !hasBack) return false;

    front = Piece{};
    back = Piece{};
    std::vector<dvec3> section;
    std::vector<double> dist;
    std::vector<int> side;
    // Fills dist and side to match one polygon. The buffers are shared, so it has to run right
    // before each ClipPoly call.
    auto classify = [&](const auto& poly) {
        dist.resize(poly.size());
        side.resize(poly.size());
        for (std::size_t i = 0; i < poly.size(); ++i) {
            dist[i] = glm::dot(n, PosOf(poly[i])) - offset;
            side[i] = dist[i] > eps ? 1 : (dist[i] < -eps ? -1 : 0);
        }
    };
    std::vector<Vert> fv, bv;
    for (const auto& poly : in.surface) {
        classify(poly.v);
        ClipPoly(poly.v, dist, side, fv, bv, section);
        // A polygon that meets this side only in a corner or an edge has no area here and is
        // dropped.
        if (fv.size() >= 3) front.surface.push_back({fv});
        if (bv.size() >= 3) back.surface.push_back({bv});
    }
    std::vector<dvec3> fp, bp;
    // Faces from earlier cuts are clipped like the skin. They stay in their own plane, so the
    // normal carries over.
    for (const auto& cap : in.caps) {
        classify(cap.p);
        ClipPoly(cap.p, dist, side, fp, bp, section);
        if (fp.size() >= 3) front.caps.push_back({fp, cap.normal});
        if (bp.size() >= 3) back.caps.push_back({bp, cap.normal});
    }
    std::vector<dvec3> ring;
    if (!MakeCap(section, n, eps, ring)) return false;
    // The back piece faces +n across the cut, the front piece -n.
    back.caps.push_back({ring, n});
    // The same ring closes both halves, but the front one faces the other way and needs the
    // opposite winding.
    std::reverse(ring.begin(), ring.end());
    front.caps.push_back({ring, -n});
    // Measured only now because the sum is a volume only once the cap has closed the piece.
    front.volume = Volume(front);
    back.volume = Volume(back);
    return true;
}

Piece FromMesh(const Mesh& mesh, const glm::mat4& toSpace, double areaEps) {
    Piece piece;
    const glm::mat3 linear(toSpace);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(linear));
    // A mirroring transform turns triangles inside out; swapping two corners below restores the
    // outward winding.
    const bool mirror = glm::determinant(linear) < 0.0f;
    const std::size_t count = mesh.positions.size();
    auto vert = [&](std::uint32_t i, const glm::vec3& faceN) {
        Vert v;
        v.p = dvec3(toSpace * glm::vec4(mesh.positions[i], 1.0f));
        glm::vec3 n = i < mesh.normals.size() ? normalMat * mesh.normals[i] : glm::vec3(0.0f);
        const float len = glm::length(n);
        // A missing, zero or non-finite normal is replaced by the triangle's own.
        v.n = (std::isfinite(len) && len > 1e-6f) ? n / len : faceN;
        v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        return v;
    };
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        if (ia >= count || ib >= count || ic >= count) continue;
        if (mirror) std::swap(ib, ic);
        const dvec3 a(toSpace * glm::vec4(mesh.positions[ia], 1.0f));
        const dvec3 b(toSpace * glm::vec4(mesh.positions[ib], 1.0f));
        const dvec3 c(toSpace * glm::vec4(mesh.positions[ic], 1.0f));
        const dvec3 cr = glm::cross(b - a, c - a);
        const double area2 = glm::length(cr);
        // area2 is twice the triangle's area. Slivers are left out because their direction is
        // unreliable and the division below would blow up.
        if (!std::isfinite(area2) || area2 <= areaEps) continue;
        const glm::vec3 faceN(cr / area2);
        piece.surface.push_back({{vert(ia, faceN), vert(ib, faceN), vert(ic, faceN)}});
    }
    return piece;
}

void Basis(const glm::vec3& n, glm::vec3& u, glm::vec3& v) {
    u = glm::vec3(AnyPerpendicular(dvec3(n)));
    v = glm::cross(n, u);
}

MeshPiece ToMeshPiece(const Piece& piece, float uvScale) {
    MeshPiece out;
    dvec3 centroid(0.0);
    out.volume = static_cast<float>(Volume(piece, &centroid));
    out.centroid = glm::vec3(centroid);
    // Records a bounding plane unless an almost equal one is there already, so the two triangles
    // of a box side yield one plane. The normals may differ by about a quarter of a degree.
    auto addFace = [&](const dvec3& normal, const dvec3& p0) {
        const glm::vec3 n(normal);
        const float off = static_cast<float>(glm::dot(normal, p0));
        for (const CutPlane& f : out.faces) {
            if (glm::dot(f.normal, n) > 0.99999f && std::abs(f.offset - off) < 1e-5f) return;
        }
        out.faces.push_back({n, off});
    };

    Mesh& s = out.surface;
    for (const auto& poly : piece.surface) {
        const auto base = static_cast<std::uint32_t>(s.positions.size());
        // Summing over the whole polygon gives a sound normal even when its first three points lie
        // on a line.
        dvec3 newell(0.0);
        for (std::size_t i = 0; i < poly.v.size(); ++i) {
            s.positions.emplace_back(poly.v[i].p);
            s.normals.push_back(poly.v[i].n);
            s.uvs.push_back(poly.v[i].uv);
            // The fan's cross products add up along the outward normal.
            newell += glm::cross(poly.v[i].p - poly.v[0].p, poly.v[(i + 1) % poly.v.size()].p - poly.v[0].p);
        }
        // A fan from the first corner: five points give three triangles. Vertices are not shared
        // between polygons, hence base.
        for (std::uint32_t i = 1; i + 1 < poly.v.size(); ++i) {
            s.indices.insert(s.indices.end(), {base, base + i, base + i + 1});
        }
        const double len = glm::length(newell);
        if (len > 0.0 && std::isfinite(len)) addFace(newell / len, poly.v[0].p);
    }

    Mesh& c = out.cut;
    for (const auto& cap : piece.caps) {
        const glm::vec3 n(cap.normal);
        glm::vec3 u, v;
        // The opposite cap has normal -n, for which Basis returns -u and the same v, so the two
        // cut faces carry mirrored texture coordinates.
        Basis(n, u, v);
        dvec3 mid(0.0);
        for (const dvec3& p : cap.p) mid += p;
        mid /= static_cast<double>(cap.p.size());
        auto add = [&](const dvec3& p) {
            const glm::vec3 pf(p);
            c.positions.push_back(pf);
            c.normals.push_back(n);
            c.uvs.emplace_back(glm::dot(pf, u) * uvScale, glm::dot(pf, v) * uvScale);
        };
        const auto base = static_cast<std::uint32_t>(c.positions.size());
        // The fan starts from an added middle point because the ring may hold collinear points,
        // and a fan from a corner could then give empty triangles along an edge.
        add(mid);
        for (const dvec3& p : cap.p) add(p);
        const auto k = static_cast<std::uint32_t>(cap.p.size());
        for (std::uint32_t i = 0; i < k; ++i) {
            // The modulo closes the ring: with four points the last triangle is base, base + 4,
            // base + 1.
            c.indices.insert(c.indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % k});
        }
        addFace(cap.normal, cap.p[0]);
    }
    return out;
}

}  // namespace

// Tests p against every bounding plane. A positive tolerance widens the piece and a negative one
// shrinks it.
bool MeshPiece::Contains(const glm::vec3& p, float tolerance) const {
    for (const CutPlane& f : faces) {
        if (glm::dot(f.normal, p) - f.offset > tolerance) return false;
    }
    // Without planes the loop rejects nothing, so an empty piece must answer false here.
    return !faces.empty();
}

// Half-size of an axis-aligned box centred on the centroid, with the proportions of the piece's
// bounds, shrunk until it fits behind every plane.
glm::vec3 MeshPiece::InscribedBoxHalfExtents() const {
    glm::vec3 lo(0.0f), hi(0.0f);
    bool any = false;
    for (const Mesh* m : {&surface, &cut}) {
        for (const glm::vec3& p : m->positions) {
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    }
    const glm::vec3 e = (hi - lo) * 0.5f;
    float scale = 1.0f;
    for (const CutPlane& f : faces) {
        const float room = f.offset - glm::dot(f.normal, centroid);
        // How far the full-size box extends along the normal. With room 1 and reach 2 the box is
        // halved. A centroid on or beyond a plane gives a box of zero size.
        const float reach = glm::dot(glm::abs(f.normal), e);
        if (reach > 0.0f) scale = std::min(scale, std::max(room, 0.0f) / reach);
    }
    return e * scale;
}

std::vector<MeshPiece> SplitConvexMesh(const Mesh& mesh, const glm::mat4& toSpace, const std::vector<CutPlane>& planes,
                                       const SplitOptions& options) {
    // Tolerances follow the mesh's size in the cutting space.
    glm::vec3 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p(toSpace * glm::vec4(mesh.positions[i], 1.0f));
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
    }
    const double size = glm::length(dvec3(hi - lo));
    // An empty mesh, one collapsed to a point, or non-finite coordinates give no pieces at all.
    if (!(size > 0.0) || !std::isfinite(size)) return {};
    const double eps = size * 1e-6;

    Piece whole = FromMesh(mesh, toSpace, eps * eps);
    whole.volume = Volume(whole);
    // A solid this small relative to its extent is a sheet (a plane, a quad).
    if (whole.surface.empty() || !(whole.volume > size * size * size * 1e-9)) return {};
    // The floor is tied to the whole mesh, not to the piece being cut, so it stays the same
    // however many planes have been applied.
    const double floorVolume = std::max<double>(options.minVolume, whole.volume * 1e-7);

    std::vector<Piece> pieces;
    pieces.push_back(std::move(whole));
    std::vector<Piece> next;
    // Each plane cuts all pieces made so far, so three planes can give up to eight. With no usable
    // plane the result is the whole mesh as one piece.
    for (const CutPlane& plane : planes) {
        const dvec3 n(plane.normal);
        const double len = glm::length(n);
        if (!Finite(n) || !(len > 1e-6) || !std::isfinite(plane.offset)) continue;
        const dvec3 unit = n / len;
        // The offset is scaled with the normal to keep the plane in place: normal (0, 2, 0) with
        // offset 4 becomes (0, 1, 0) with offset 2.
        const double offset = static_cast<double>(plane.offset) / len;
        next.clear();
        for (Piece& piece : pieces) {
            Piece front, back;
            // If either half is too small the cut is refused for this piece. It then stays whole,
            // so no sliver appears and no volume is lost.
            if (Split(piece, unit, offset, eps, front, back) && front.volume >= floorVolume &&
                back.volume >= floorVolume) {
                next.push_back(std::move(back));
                next.push_back(std::move(front));
            } else {
                // Split takes its input as const, so the piece is still intact after a refused cut
                // and can be moved on.
                next.push_back(std::move(piece));
            }
        }
        pieces.swap(next);
    }

    std::vector<MeshPiece> out;
    out.reserve(pieces.size());
    for (const Piece& piece : pieces) out.push_back(ToMeshPiece(piece, options.cutUvScale));
    return out;
}

std::vector<CutPlane> ShatterPlanes(const glm::vec3& point, const glm::vec3& boundsMin, const glm::vec3& boundsMax,
                                    int count, Random& rng) {
    std::vector<CutPlane> planes;
    const glm::vec3 half = (boundsMax - boundsMin) * 0.5f;
    const glm::vec3 centre = (boundsMax + boundsMin) * 0.5f;
    // Needs a box with extent on all three axes; a flat or inverted one gives no planes.
    if (!Finite(dvec3(point)) || !Finite(dvec3(half)) || !(half.x > 0 && half.y > 0 && half.z > 0)) return planes;
    count = std::clamp(count, 0, 16);
    // Pulls the point into the middle half of the box so that cuts do not just shave a side. For
    // bounds 0 to 4 the range is 1 to 3, and a hit at 5 becomes 3.
    const glm::vec3 at = glm::clamp(point, centre - half * 0.5f, centre + half * 0.5f);
    for (int i = 0; i < count; ++i) {
        glm::vec3 n(0.0f, 1.0f, 0.0f);
        // Spread the normals: retry a direction too close to an earlier plane's.
        for (int attempt = 0; attempt < 24; ++attempt) {
            glm::vec3 d(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
            const float len = glm::length(d);
            // Dropping points outside the unit ball keeps directions from favouring the cube's
            // corners; very short ones are dropped too.
            if (len < 0.2f || len > 1.0f) continue;
            n = d / len;
            bool close = false;
            // The absolute value treats opposite normals as the same cut direction. The limit of
            // 0.8 asks for about 37 degrees between planes.
            for (const CutPlane& p : planes) close = close || std::abs(glm::dot(p.normal, n)) > 0.8f;
            // n is set before this test, so when the attempts run out the last candidate is used
            // even if it is close to another.
            if (!close) break;
        }
        // Shifts each plane by up to 0.3 of the half-size per axis, so the planes do not all meet
        // in one point. With the earlier clamp this stays within 0.8 of the half-size, inside the
        // box.
        const glm::vec3 through =
            at + half * 0.3f * glm::vec3(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
        planes.push_back({n, glm::dot(n, through)});
    }
    return planes;
}

// Adds signed tetrahedra from the origin, which gives the volume only for a closed mesh; inward
// winding makes it negative. The surface and cut meshes of a piece are each open, so only their
// two results added together give its volume.
float MeshVolume(const Mesh& mesh) {
    double vol6 = 0.0;
    const std::size_t count = mesh.positions.size();
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        if (ia >= count || ib >= count || ic >= count) continue;
        const dvec3 a(mesh.positions[ia]), b(mesh.positions[ib]), c(mesh.positions[ic]);
        vol6 += glm::dot(a, glm::cross(b, c));
    }
    return static_cast<float>(vol6 / 6.0);
}

}  // namespace rt
