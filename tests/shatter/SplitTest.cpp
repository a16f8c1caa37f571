// The geometry under shattering: pieces cover the source exactly, each one a
// closed, outward-facing convex solid, and bad input gives no broken pieces.

#include "platform/core/Random.h"
#include "platform/shatter/MeshSplit.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>

namespace {

using rt::CutPlane;
using rt::Mesh;
using rt::MeshPiece;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The piece's two meshes as one triangle list with points closer than `tolerance`
// (far below any feature) taken as one, chains of close points included, so
// shared corners compare equal however their last bits were rounded.
struct Welded {
    // The three lists run in parallel: entry i of each describes the same triangle. Here a corner
    // is the number of its welded group.
    std::vector<std::array<int, 3>> tris;
    // Positions as the mesh had them, not moved by welding, so face directions are computed from
    // the real corners.
    std::vector<std::array<glm::vec3, 3>> corners;
    std::vector<std::array<glm::vec3, 3>> normals;
};

Welded Weld(const MeshPiece& piece, float tolerance) {
    std::vector<glm::vec3> points;
    // One point per index, surface first and then cut. The loop that fills the result walks in the
    // same order, which is what lets a running counter find its point.
    for (const Mesh* m : {&piece.surface, &piece.cut})
        for (std::uint32_t i : m->indices) points.push_back(m->positions[i]);
    // A union-find forest: each point starts as its own group, and `find` follows the links to the
    // group's root, shortening the path on the way.
    std::vector<int> root(points.size());
    for (std::size_t i = 0; i < root.size(); ++i) root[i] = static_cast<int>(i);
    auto find = [&](int i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    // Joining roots makes closeness carry along a chain. With tolerance 1 and points at 0, 0.8 and
    // 1.6, the first pair joins, the outer pair is too far apart, and the last pair then brings
    // the third point into group 0.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            if (glm::length(points[i] - points[j]) <= tolerance) root[find(static_cast<int>(j))] = find(static_cast<int>(i));

    Welded w;
    // Runs on across both meshes without a reset, matching the order of `points`.
    std::size_t corner = 0;
    for (const Mesh* m : {&piece.surface, &piece.cut}) {
        for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            std::array<int, 3> tri{};
            std::array<glm::vec3, 3> c{}, n{};
            for (int k = 0; k < 3; ++k, ++corner) {
                tri[k] = find(static_cast<int>(corner));
                c[k] = points[corner];
                n[k] = m->normals[m->indices[t + k]];
            }
            w.tris.push_back(tri);
            w.corners.push_back(c);
            w.normals.push_back(n);
        }
    }
    return w;
}

bool Collapsed(const std::array<int, 3>& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

// Every directed edge is matched by exactly one edge running the other way
// (collapsed triangles of a welded fan are skipped).
std::string ClosedError(const Welded& w) {
    std::map<std::pair<int, int>, int> edges;
    for (const auto& t : w.tris) {
        // A triangle a, a, b has only the edges a-b and b-a left, which cancel, so skipping it
        // does not unbalance its neighbours.
        if (Collapsed(t)) continue;
        for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
    }
    for (const auto& [e, count] : edges) {
        // An edge with no partner counts 0 in reverse. A missing triangle shows up this way, as
        // its neighbours keep edges that nothing runs back along. Counts are compared, so an edge
        // used twice in both directions also passes.
        const auto back = edges.find({e.second, e.first});
        const int other = back == edges.end() ? 0 : back->second;
        if (count != other) return "edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " used " +
                                   std::to_string(count) + " times, its reverse " + std::to_string(other);
    }
    return "";
}

// Checks one piece; returns the first fault found.
std::string PieceError(const MeshPiece& p, float size) {
    if (p.surface.indices.empty() && p.cut.indices.empty()) return "empty piece";
    // Written as a negation so that a NaN volume is rejected as well.
    if (!(p.volume > 0.0f)) return "volume " + std::to_string(p.volume);
    for (const Mesh* m : {&p.surface, &p.cut}) {
        if (m->normals.size() != m->positions.size() || m->uvs.size() != m->positions.size()) return "attribute counts";
        for (const auto& n : m->normals) {
            if (!Finite(n) || std::abs(glm::length(n) - 1.0f) > 1e-3f) return "bad normal";
        }
        for (const auto& uv : m->uvs) {
            if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return "bad uv";
        }
    }
    // The tolerance follows the size of the source: a unit box has a diagonal of about 1.73, so
    // points within about 0.000017 are merged.
    const Welded w = Weld(p, size * 1e-5f);
    if (std::string e = ClosedError(w); !e.empty()) return "open: " + e;
    for (std::size_t i = 0; i < w.tris.size(); ++i) {
        // A sliver of a fan, two of its corners welded into one: no direction to check.
        if (Collapsed(w.tris[i])) continue;
        const auto& c = w.corners[i];
        const glm::vec3 face = glm::cross(c[1] - c[0], c[2] - c[0]);
        // The cross product's length is twice the triangle's area, hence the limit in size
        // squared. In thinner triangles rounding could decide the direction.
        if (glm::length(face) < size * size * 1e-9f) continue;
        const glm::vec3 mid = (c[0] + c[1] + c[2]) / 3.0f;
        // Convex: every face looks away from the centroid, and so do its normals.
        if (glm::dot(face, mid - p.centroid) <= 0.0f) return "face " + std::to_string(i) + " wound inwards";
        for (const auto& n : w.normals[i]) {
            // Corner normals may lean away from the face, as on a smoothly shaded sphere, but must
            // stay less than 90 degrees from it.
            if (glm::dot(n, face) <= 0.0f) return "normal against its face " + std::to_string(i);
        }
    }
    return "";
}

struct Case {
    const char* name;
    const char* primitive;
    glm::mat4 place;
    int planes;
    // Share of the source's volume, turned into an absolute minimum for the splitter. For the
    // crate, 0.02 of 1.2 cubed (1.728) is about 0.035.
    float minVolumeFraction;
};

// Each call multiplies on the right, so a point is scaled first, then turned about z, x and y, and
// moved last.
glm::mat4 Placed(glm::vec3 at, glm::vec3 eulerDeg, glm::vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(eulerDeg.y), {0, 1, 0});
    m = glm::rotate(m, glm::radians(eulerDeg.x), {1, 0, 0});
    m = glm::rotate(m, glm::radians(eulerDeg.z), {0, 0, 1});
    return glm::scale(m, scale);
}

TEST(MeshSplit, PiecesAddUpToTheSourceAndEachIsClosedAndOutwardFacing) {
    const Case cases[] = {
        {"unit box, 3 planes", "box", glm::mat4(1.0f), 3, 0.0f},
        {"crate, 4 planes", "box", Placed({-3, 0.6f, 10.5f}, {0, 0, 0}, glm::vec3(1.2f)), 4, 0.02f},
        {"turned long box, 6 planes", "box", Placed({2, 1, -4}, {20, 35, -10}, {3, 0.5f, 1}), 6, 0.01f},
        {"mirrored box", "box", Placed({0, 0, 0}, {0, 0, 0}, {-1, 1, 1}), 4, 0.02f},
        {"cylinder, 5 planes", "cylinder", Placed({0, 0.5f, 0}, {0, 0, 0}, {1, 1, 1}), 5, 0.02f},
        {"sphere, 8 planes", "sphere", glm::mat4(1.0f), 8, 0.01f},
        {"box, 16 planes, no minimum", "box", glm::mat4(1.0f), 16, 0.0f},
    };
    for (const Case& c : cases) {
        // The seed fixes both the impact point and the planes, so a failure named in the trace can
        // be repeated.
        for (std::uint64_t seed = 1; seed <= 24; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            auto mesh = rt::MakePrimitive(c.primitive);
            ASSERT_NE(mesh, nullptr);
            Mesh world = *mesh;
            // This copy only supplies the expected volume and the bounds. The splitter gets the
            // untransformed mesh together with the matrix.
            for (auto& p : world.positions) p = glm::vec3(c.place * glm::vec4(p, 1.0f));
            // The mirrored case flips the winding and with it the sign of the volume, so the
            // magnitude is taken.
            const float volume = std::abs(rt::MeshVolume(world));
            const glm::vec3 lo = world.boundsMin(), hi = world.boundsMax();
            const float size = glm::length(hi - lo);
            rt::Random rng(seed);
            const glm::vec3 at = lo + (hi - lo) * glm::vec3(rng.Value(), rng.Value(), rng.Value());
            const auto planes = rt::ShatterPlanes(at, lo, hi, c.planes, rng);
            ASSERT_EQ(planes.size(), static_cast<std::size_t>(c.planes));

            rt::SplitOptions options;
            options.minVolume = c.minVolumeFraction * volume;
            const auto pieces = rt::SplitConvexMesh(*mesh, c.place, planes, options);
            ASSERT_GE(pieces.size(), 2u);
            float sum = 0.0f;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                SCOPED_TRACE("piece " + std::to_string(i));
                EXPECT_EQ(PieceError(pieces[i], size), "");
                // The factor leaves room for rounding in a piece that lies right at the minimum.
                EXPECT_GE(pieces[i].volume, options.minVolume * 0.999f);
                EXPECT_TRUE(pieces[i].Contains(pieces[i].centroid, 0.0f));
                sum += pieces[i].volume;
            }
            // Gaps between pieces would lower the sum and overlaps would raise it; one percent is
            // allowed for rounding and for slivers.
            EXPECT_NEAR(sum, volume, volume * 0.01f);
        }
    }
}

TEST(MeshSplit, InscribedBoxStaysInsideItsPiece) {
    auto box = rt::MakePrimitive("box");
    rt::Random rng(7);
    const auto planes = rt::ShatterPlanes({0.1f, 0.2f, 0.0f}, glm::vec3(-0.5f), glm::vec3(0.5f), 5, rng);
    for (const MeshPiece& p : rt::SplitConvexMesh(*box, glm::mat4(1.0f), planes)) {
        const glm::vec3 h = p.InscribedBoxHalfExtents();
        EXPECT_GT(h.x * h.y * h.z, 0.0f);
        // A piece is convex, so if the eight corners are inside, the whole box is. The bits of i
        // choose the signs: i = 5 gives +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = p.centroid + h * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            EXPECT_TRUE(p.Contains(corner, 1e-4f));
        }
    }
}

TEST(MeshSplit, BadInputGivesNoPiecesOrLeavesTheSourceWhole) {
    auto box = rt::MakePrimitive("box");
    const float nan = std::nanf("");
    const glm::mat4 one(1.0f);
    struct Bad {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        std::vector<CutPlane> planes;
        // An absolute volume here, not a fraction. Cutting the unit box at x = 0.49 would leave a
        // slice of 0.01, which is under 0.02 and so is not cut off.
        float minVolume;
        // Expected count: 0 when the mesh encloses nothing, 1 when the source stays whole, 2 when
        // exactly one cut takes effect.
        std::size_t pieces;
    };
    const Bad cases[] = {
        {"a flat quad encloses nothing", rt::MakePrimitive("quad"), {{{1, 0, 0}, 0.0f}}, 0.0f, 0},
        {"an empty mesh", std::make_shared<Mesh>(), {{{1, 0, 0}, 0.0f}}, 0.0f, 0},
        {"no planes", box, {}, 0.0f, 1},
        {"a plane that misses", box, {{{1, 0, 0}, 2.0f}}, 0.0f, 1},
        {"a plane along a face", box, {{{0, 1, 0}, 0.5f}}, 0.0f, 1},
        {"a plane through an edge only", box, {{glm::normalize(glm::vec3(1, 1, 0)), std::sqrt(0.5f)}}, 0.0f, 1},
        {"a zero normal", box, {{{0, 0, 0}, 0.0f}}, 0.0f, 1},
        {"a NaN normal", box, {{{nan, 0, 0}, 0.0f}}, 0.0f, 1},
        {"a NaN offset", box, {{{1, 0, 0}, nan}}, 0.0f, 1},
        {"a sliver under the minimum is not cut off", box, {{{1, 0, 0}, 0.49f}}, 0.02f, 1},
        {"the same sliver with no minimum", box, {{{1, 0, 0}, 0.49f}}, 0.0f, 2},
        // The middle slab of two close planes is a sliver: its cut is skipped, the rest stands.
        {"two close parallel planes", box, {{{1, 0, 0}, 0.0f}, {{1, 0, 0}, 0.005f}}, 0.02f, 2},
        {"one plane twice", box, {{{0, 0, 1}, 0.1f}, {{0, 0, 1}, 0.1f}}, 0.0f, 2},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        rt::SplitOptions options;
        options.minVolume = c.minVolume;
        const auto pieces = rt::SplitConvexMesh(*c.mesh, one, c.planes, options);
        ASSERT_EQ(pieces.size(), c.pieces);
        float sum = 0.0f;
        for (const MeshPiece& p : pieces) {
            // 1.7 is roughly the diagonal of the unit box, the size from which PieceError scales
            // its tolerances.
            EXPECT_EQ(PieceError(p, 1.7f), "");
            sum += p.volume;
        }
        // The cases that expect no pieces have nothing to add up. The others all cut the unit box,
        // so their pieces must total 1.
        if (!pieces.empty()) {
            EXPECT_NEAR(sum, 1.0f, 0.01f);
        }
    }
}

TEST(MeshSplit, PlanesComeOnlyFromUsableBounds) {
    rt::Random rng(3);
    const float nan = std::nanf("");
    EXPECT_TRUE(rt::ShatterPlanes({0, 0, 0}, {0, 0, 0}, {1, 0, 1}, 4, rng).empty());  // flat bounds
    EXPECT_TRUE(rt::ShatterPlanes({nan, 0, 0}, glm::vec3(-1), glm::vec3(1), 4, rng).empty());
    // A request above the limit is cut down to 16 planes, while a negative one gives none.
    EXPECT_EQ(rt::ShatterPlanes({0, 0, 0}, glm::vec3(-1), glm::vec3(1), 99, rng).size(), 16u);
    EXPECT_TRUE(rt::ShatterPlanes({0, 0, 0}, glm::vec3(-1), glm::vec3(1), -2, rng).empty());
    // A point far outside still breaks the body: every plane crosses it.
    for (const CutPlane& p : rt::ShatterPlanes({40, -9, 3}, glm::vec3(-1), glm::vec3(1), 6, rng)) {
        // A plane crosses the box from -1 to 1 only if its offset is smaller in magnitude than the
        // sum of the normal's absolute components, the farthest the box reaches that way. For the
        // normal (1, 0, 0) that limit is 1.
        EXPECT_LT(std::abs(p.offset), glm::dot(glm::abs(p.normal), glm::vec3(1)));
    }
}

}  // namespace
