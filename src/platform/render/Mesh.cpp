/*
 * Builds the stock shapes in code and hands out meshes by name. Each shape maker appends vertices
 * and indices to its own Builder, mostly through a grid swept from a function of u and v, and
 * finishes with Done, which corrects the winding from the normals. The shape code can therefore
 * emit triangles in either order, but its normals must point outwards. A process-wide table behind
 * one mutex holds meshes the program registered and primitives built on first request, with
 * registered ones found first. The Mesh methods at the top work on any mesh, not just these
 * shapes.
 */
#include "platform/render/Render.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <map>
#include <mutex>

namespace rt {

// Uses the sum of the three vertex normals as the outward direction, so normals must be filled in,
// one per position, before this runs. Triangles with no area give a dot product of 0 and stay as
// they are.
void Mesh::FixWinding() {
    // Clockwise seen from outside means cross(b - a, c - a) points outwards.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3& b = positions[indices[i + 1]];
        const glm::vec3& c = positions[indices[i + 2]];
        glm::vec3 n = normals[indices[i]] + normals[indices[i + 1]] + normals[indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(indices[i + 1], indices[i + 2]);
    }
}

// The reverse dependency of FixWinding: here the index order decides which way the normals point,
// so the winding must already be right.
void Mesh::ComputeNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = positions[indices[i]];
        const glm::vec3& b = positions[indices[i + 1]];
        const glm::vec3& c = positions[indices[i + 2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        // The cross product is left unnormalised, its length being twice the triangle's area, so
        // large triangles weigh more in a shared vertex's normal.
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        // A vertex used by no triangle, or whose contributions cancel out, gets straight up
        // instead of a division by zero.
        n = l > 0.0f ? n / l : glm::vec3(0, 1, 0);
    }
}

glm::vec3 Mesh::boundsMin() const {
    glm::vec3 m(0.0f);
    if (positions.empty()) return m;
    m = positions[0];
    for (const auto& p : positions) m = glm::min(m, p);
    return m;
}

glm::vec3 Mesh::boundsMax() const {
    glm::vec3 m(0.0f);
    if (positions.empty()) return m;
    m = positions[0];
    for (const auto& p : positions) m = glm::max(m, p);
    return m;
}

// The sphere is cached against version, so code that changes positions must also change version or
// the old sphere is returned. It is centred on the bounding box, which is simple but not always
// the tightest fit: the unit box gives radius sqrt(0.75), about 0.866. An empty mesh gives the
// origin and 0.
void Mesh::BoundingSphere(glm::vec3& centre, float& radius) const {
    if (boundsVersion_ != version) {
        boundsCentre_ = (boundsMin() + boundsMax()) * 0.5f;
        float r2 = 0.0f;
        for (const auto& p : positions) r2 = std::max(r2, glm::dot(p - boundsCentre_, p - boundsCentre_));
        boundsRadius_ = std::sqrt(r2);
        boundsVersion_ = version;
    }
    centre = boundsCentre_;
    radius = boundsRadius_;
}

namespace {

constexpr float kPi = glm::pi<float>();

struct Builder {
    Mesh m;
    std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A grid of (rows+1) x (cols+1) vertices from f(u, v) -> (position, normal), u across, v along.
    template <typename F>
    void Grid(int cols, int rows, F f) {
        // Indices are offset by the vertices already present, so several grids and discs can share
        // one mesh. Both cols and rows must be at least 1, as they are divisors below.
        std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
        for (int r = 0; r <= rows; ++r) {
            // The last column repeats the first one's positions on a closed shape, so that u can
            // run to 1 at the seam instead of jumping back to 0.
            for (int c = 0; c <= cols; ++c) {
                float u = static_cast<float>(c) / static_cast<float>(cols);
                float v = static_cast<float>(r) / static_cast<float>(rows);
                auto [p, n] = f(u, v);
                Vertex(p, n, {u, v});
            }
        }
        const std::uint32_t stride = static_cast<std::uint32_t>(cols + 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
                // With cols = 2 the stride is 3, so the first cell of an empty mesh is Quad(0, 1,
                // 4, 3).
                Quad(a, a + 1, a + stride + 1, a + stride);
            }
        }
    }
    // A flat disc at height y facing `up` (+1 or -1).
    void Disc(float y, float r, int seg, float up) {
        // Here up sets only the normal; top and bottom discs emit the same triangle order, and
        // FixWinding later flips whichever faces the wrong way.
        std::uint32_t centre = Vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
        std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
        for (int i = 0; i <= seg; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(seg);
            Vertex({r * std::sin(a), y, r * std::cos(a)}, {0, up, 0},
                   {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < seg; ++i)
            Tri(centre, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>(i + 1));
    }
    // Moves the mesh out, so a Builder is finished after this call.
    std::shared_ptr<Mesh> Done() {
        m.FixWinding();
        return std::make_shared<Mesh>(std::move(m));
    }
};

std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    // Each face: normal n, two in-plane axes.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Corners are not shared between faces: 24 vertices in all, so each face keeps its own flat
    // normal and full 0 to 1 texture square.
    for (const auto& f : faces) {
        glm::vec3 n = f[0], u = f[1], v = f[2];
        glm::vec3 c = n * 0.5f;
        std::uint32_t a = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        std::uint32_t bb = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        std::uint32_t cc = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        std::uint32_t d = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.Quad(a, bb, cc, d);
    }
    return b.Done();
}

std::shared_ptr<Mesh> MakeSphere(int seg) {
    Builder b;
    const int rings = std::max(4, seg / 2);
    b.Grid(seg, rings, [](float u, float v) {
        // phi runs from the bottom pole (y = -0.5) to the top. Each pole is a whole row of
        // vertices at one point, which keeps the grid regular at the cost of triangles without
        // area there.
        float theta = u * 2.0f * kPi, phi = v * kPi;
        glm::vec3 n{std::sin(phi) * std::sin(theta), -std::cos(phi), std::sin(phi) * std::cos(theta)};
        return std::pair{n * 0.5f, n};
    });
    return b.Done();
}

std::shared_ptr<Mesh> MakeCapsule(int seg) {
    // Radius 0.5, total height 2: two hemispheres joined by a cylinder of height 1.
    Builder b;
    const int half = std::max(2, seg / 4);
    // With seg = 16, half is 4 and there are 9 rows of cells: vertex rows 0 to 4 form the lower
    // hemisphere and 5 to 9 the upper. Rows 4 and 5 both lie on the equator, one unit apart in
    // height, and the cells between them are the cylinder.
    const int rows = half * 2 + 1;
    b.Grid(seg, rows, [half](float u, float v) {
        float theta = u * 2.0f * kPi;
        // Grid passes only the fraction v, so the row number is recovered by rounding; truncating
        // could land one row low.
        int row = static_cast<int>(std::lround(v * static_cast<float>(half * 2 + 1)));
        float phi, yoff;
        if (row <= half) {
            phi = static_cast<float>(row) / static_cast<float>(half) * (kPi * 0.5f);
            yoff = -0.5f;
        } else {
            phi = kPi * 0.5f + static_cast<float>(row - half - 1) / static_cast<float>(half) * (kPi * 0.5f);
            yoff = 0.5f;
        }
        glm::vec3 n{std::sin(phi) * std::sin(theta), -std::cos(phi), std::sin(phi) * std::cos(theta)};
        return std::pair{n * 0.5f + glm::vec3(0, yoff, 0), n};
    });
    return b.Done();
}

std::shared_ptr<Mesh> MakeCylinder(int seg) {
    Builder b;
    b.Grid(seg, 1, [](float u, float v) {
        float theta = u * 2.0f * kPi;
        glm::vec3 n{std::sin(theta), 0, std::cos(theta)};
        return std::pair{n * 0.5f + glm::vec3(0, v - 0.5f, 0), n};
    });
    // The caps bring their own rim vertices with vertical normals, which keeps the edge sharp
    // against the side.
    b.Disc(0.5f, 0.5f, seg, 1.0f);
    b.Disc(-0.5f, 0.5f, seg, -1.0f);
    return b.Done();
}

std::shared_ptr<Mesh> MakeCone(int seg) {
    Builder b;
    const float slope = 0.5f;  // radius over height
    b.Grid(seg, 1, [slope](float u, float v) {
        float theta = u * 2.0f * kPi;
        // The side falls 1 while moving out 0.5, so a normal with y equal to radius over height is
        // perpendicular to it: 0.5 * 1 - 1 * 0.5 = 0.
        glm::vec3 n = glm::normalize(glm::vec3(std::sin(theta), slope, std::cos(theta)));
        float r = 0.5f * (1.0f - v);
        return std::pair{glm::vec3(r * std::sin(theta), v - 0.5f, r * std::cos(theta)), n};
    });
    b.Disc(-0.5f, 0.5f, seg, -1.0f);
    return b.Done();
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    b.Grid(10, 10, [](float u, float v) {
        return std::pair{glm::vec3(u * 10.0f - 5.0f, 0, v * 10.0f - 5.0f), glm::vec3(0, 1, 0)};
    });
    return b.Done();
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    glm::vec3 n{0, 0, -1};
    std::uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    std::uint32_t bb = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    std::uint32_t c = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    std::uint32_t d = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, bb, c, d);
    return b.Done();
}

std::shared_ptr<Mesh> MakeRing(int seg, float width) {
    Builder b;
    // Reduces to 0.5 - width: a width of 0.1 gives an inner radius of 0.4, and 0.5 closes the hole
    // into a disc.
    const float outer = 0.5f, inner = std::max(0.0f, 0.5f - 2.0f * width * 0.5f);
    b.Grid(seg, 1, [&](float u, float v) {
        float theta = u * 2.0f * kPi;
        float r = inner + (outer - inner) * v;
        return std::pair{glm::vec3(r * std::sin(theta), 0, r * std::cos(theta)), glm::vec3(0, 1, 0)};
    });
    return b.Done();
}

std::shared_ptr<Mesh> MakeTorus(int seg, float tube) {
    Builder b;
    const int around = std::max(6, seg / 2);
    b.Grid(seg, around, [tube](float u, float v) {
        float theta = u * 2.0f * kPi, phi = v * 2.0f * kPi;
        glm::vec3 dir{std::sin(theta), 0, std::cos(theta)};
        glm::vec3 n = dir * std::cos(phi) + glm::vec3(0, std::sin(phi), 0);
        // The tube's centre line has radius 0.5, so the torus reaches 0.5 + tube from the axis; a
        // tube of 0.1 makes it 1.2 across.
        return std::pair{dir * 0.5f + n * tube, n};
    });
    return b.Done();
}

// The mutex guards both maps. They are kept apart so that Clear can drop registered meshes without
// losing the built primitives.
struct MeshTable {
    std::mutex mu;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> registered;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> defaults;
};

// A function-local static is constructed on first use, so registering from another file's static
// initialiser works too.
MeshTable& Table() {
    static MeshTable t;
    return t;
}

}  // namespace

// This list must be kept in step with the names MakePrimitive handles. Registered meshes are not
// considered.
bool IsPrimitiveName(std::string_view n) {
    return n == "box" || n == "cube" || n == "sphere" || n == "capsule" || n == "cylinder" || n == "cone" ||
           n == "plane" || n == "quad" || n == "ring" || n == "torus";
}

// Builds a new mesh on each call, bypassing the table; an unknown name gives null. For ring,
// params.radius is the band's width, and for torus the tube's radius.
std::shared_ptr<Mesh> MakePrimitive(std::string_view name, const PrimitiveParams& params) {
    const int seg = std::clamp(params.segments, 3, 256);
    if (name == "box" || name == "cube") return MakeBox();
    if (name == "sphere") return MakeSphere(seg);
    if (name == "capsule") return MakeCapsule(seg);
    if (name == "cylinder") return MakeCylinder(seg);
    if (name == "cone") return MakeCone(seg);
    if (name == "plane") return MakePlane();
    if (name == "quad") return MakeQuad();
    if (name == "ring") return MakeRing(seg, std::clamp(params.radius, 0.0f, 0.5f));
    if (name == "torus") return MakeTorus(seg, std::clamp(params.radius, 0.01f, 0.5f));
    return nullptr;
}

// Replaces an earlier mesh of that name, while holders of the old pointer keep it alive. A
// primitive's name may be used and then hides the primitive in Find.
void Meshes::Register(const std::string& name, std::shared_ptr<const Mesh> mesh) {
    auto& t = Table();
    std::lock_guard lock(t.mu);
    t.registered[name] = std::move(mesh);
}

std::shared_ptr<const Mesh> Meshes::Find(const std::string& name) {
    auto& t = Table();
    std::lock_guard lock(t.mu);
    if (auto it = t.registered.find(name); it != t.registered.end()) return it->second;
    if (auto it = t.defaults.find(name); it != t.defaults.end()) return it->second;
    // Built while the lock is held, so two threads asking at once get the same mesh. MakePrimitive
    // must not call back into Meshes, since the mutex is not recursive.
    auto m = MakePrimitive(name);
    if (!m) return nullptr;
    t.defaults[name] = m;
    return m;
}

void Meshes::Clear() {
    auto& t = Table();
    std::lock_guard lock(t.mu);
    t.registered.clear();
}

}  // namespace rt
