/*
 * Breaks an object's meshes into loose fragment objects with their own collider and rigid body.
 * Shatter picks the largest renderer as the body, cuts it with random planes near the impact
 * point, then cuts the other renderers with the same planes and assigns each of their pieces to a
 * body piece. Geometry stays in world space until it is recentred on the owning piece's centroid.
 * The spent_ flag lets a tool split once, and it is set only after the fragments are built, so a
 * failed attempt changes nothing.
 */
#include "platform/shatter/ShatterTool.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/JsonRead.h"
#include "platform/render/Render.h"
#include "platform/shatter/MeshSplit.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rt {

namespace {

using render_json::CheckMembers;
using render_json::ReadColor;
using render_json::ReadFloat;

bool FiniteVec(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One renderer about to break, in world space.
struct Part {
    MeshRenderer* renderer = nullptr;
    glm::mat4 toWorld{1.0f};
    float volume = 0.0f;
};

// Transforms all eight corners, since a rotation can turn any of them into an extreme. The bits of
// i choose the corner: i = 5 (binary 101) takes b.x, a.y and b.z.
void Bounds(const Mesh& mesh, const glm::mat4& m, glm::vec3& lo, glm::vec3& hi) {
    const glm::vec3 a = mesh.boundsMin(), b = mesh.boundsMax();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
        const glm::vec3 p(m * glm::vec4(corner, 1.0f));
        // The first corner overwrites lo and hi, so callers may pass them uninitialised.
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
    }
}

void Append(Mesh& to, const Mesh& from, const glm::vec3& shift) {
    // Taken before any vertex is added, because the incoming indices count from zero: with 24
    // vertices already in `to`, index 5 becomes 29.
    const auto base = static_cast<std::uint32_t>(to.positions.size());
    for (const glm::vec3& p : from.positions) to.positions.push_back(p - shift);
    to.normals.insert(to.normals.end(), from.normals.begin(), from.normals.end());
    to.uvs.insert(to.uvs.end(), from.uvs.begin(), from.uvs.end());
    for (std::uint32_t i : from.indices) to.indices.push_back(base + i);
}

// The material is separate from `like` so that cut faces can take the body's shadow settings but a
// different look.
void AddRenderer(SceneObject& obj, std::shared_ptr<Mesh> mesh, const MeshRenderer& like, const Material& material) {
    auto* r = obj.AddComponent<MeshRenderer>();
    r->material() = material;
    r->setCastShadows(like.castShadows());
    r->setReceiveShadows(like.receiveShadows());
    r->SetMesh(std::move(mesh));
}

// Kinds a fragment gets fresh rather than copied.
bool MadeFresh(const Component& c) {
    // dynamic_cast also matches derived types, so a BoxCollider is caught by the Collider test.
    // Copying one would leave a fragment with the whole object's shape beside its own.
    return dynamic_cast<const MeshRenderer*>(&c) || dynamic_cast<const Collider*>(&c) ||
           dynamic_cast<const Rigidbody*>(&c) || dynamic_cast<const ParticleEmitter*>(&c) ||
           dynamic_cast<const ShatterTool*>(&c);
}

glm::vec3 RandomUnit(Random& rng) {
    for (int i = 0; i < 16; ++i) {
        const glm::vec3 d(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
        const float len = glm::length(d);
        // Keeping only points inside the unit ball makes directions even, where the full cube
        // would favour its corners. Very short vectors are dropped before the division, and
        // sixteen misses in a row fall back to straight up.
        if (len > 0.1f && len <= 1.0f) return d / len;
    }
    return glm::vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace

bool ShatterTool::Load(const Json& props, std::string& error) {
    if (!CheckMembers(props,
                      {"planes", "minVolume", "burstSpeed", "spin", "fragmentLifetime", "interiorColor",
                       "interiorTexture", "interiorTextureScale", "enabled"},
                      error))
        return false;
    // Keys that are absent keep the member defaults. minVolume stays below 0.5 because the two
    // sides of a cut cannot both hold more than half the volume.
    for (auto it = props.begin(); it != props.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        bool ok = true;
        if (k == "planes") {
            ok = v.is_number_integer() && v.get<int>() >= 1 && v.get<int>() <= 16;
            if (ok) planes = v.get<int>();
        } else if (k == "minVolume") ok = ReadFloat(v, minVolume) && minVolume >= 0.0f && minVolume < 0.5f;
        else if (k == "burstSpeed") ok = ReadFloat(v, burstSpeed) && burstSpeed >= 0.0f;
        else if (k == "spin") ok = ReadFloat(v, spin) && spin >= 0.0f;
        else if (k == "fragmentLifetime") ok = ReadFloat(v, fragmentLifetime) && fragmentLifetime >= 0.0f;
        else if (k == "interiorColor") ok = ReadColor(v, interiorColor);
        else if (k == "interiorTexture") {
            ok = v.is_string();
            if (ok) interiorTexture = v.get<std::string>();
        } else if (k == "interiorTextureScale") ok = ReadFloat(v, interiorTextureScale) && interiorTextureScale >= 0.0f;
        else if (k == "enabled") {
            ok = v.is_boolean();
            if (ok) setEnabled(v.get<bool>());
        }
        if (!ok) {
            error = "bad \"" + k + "\"";
            return false;
        }
    }
    return true;
}

// Must be started on the fragment's own tool, since it destroys whichever object owns the tool it
// runs on.
Routine ShatterTool::Expire(float seconds) {
    co_await WaitSeconds(seconds);
    Destroy(&object());
}

std::vector<SceneObject*> ShatterTool::Shatter(const glm::vec3& pointIn, const glm::vec3& pushIn) {
    std::vector<SceneObject*> fragments;
    if (spent_ || !isActiveAndEnabled()) return fragments;
    SceneObject& source = object();

    std::vector<MeshRenderer*> renderers;
    source.GetComponentsInChildren(renderers);
    std::vector<Part> parts;
    for (MeshRenderer* r : renderers) {
        if (!r->enabled() || !r->drawable()) continue;
        Part p;
        p.renderer = r;
        p.toWorld = r->transform().localToWorld() * r->meshMatrix();
        // The determinant turns mesh volume into world volume: a unit cube scaled by (2, 1, 1)
        // counts as 2. A mirroring transform makes it negative, hence the abs.
        p.volume = std::abs(MeshVolume(*r->mesh()) * glm::determinant(glm::mat3(p.toWorld)));
        parts.push_back(p);
    }
    if (parts.empty()) {
        LogWarn(Cat("ShatterTool: ", source.name(), " has no mesh to split"));
        return fragments;
    }
    // Stable, so between equal volumes the renderer found first becomes the body. `body` below
    // refers into this vector, which must not grow or be reordered afterwards.
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.volume > b.volume; });
    const Part& body = parts[0];
    const Mesh& bodyMesh = *body.renderer->mesh();

    glm::vec3 lo, hi;
    Bounds(bodyMesh, body.toWorld, lo, hi);
    const glm::vec3 point = FiniteVec(pointIn) ? pointIn : (lo + hi) * 0.5f;
    const glm::vec3 push = FiniteVec(pushIn) ? pushIn : glm::vec3(0.0f);
    Random& rng = Rng();
    const std::vector<CutPlane> cuts = ShatterPlanes(point, lo, hi, planes, rng);

    const Material& bodyMat = body.renderer->material();
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    SplitOptions options;
    // Turns the fraction into cubic world units: 0.02 of a body of volume 5 is 0.1.
    options.minVolume = minVolume * body.volume;
    // Without an explicit scale, the body's texture repeats are spread over its longest side: 2
    // repeats over 4 units give 0.5 uv per unit.
    options.cutUvScale = interiorTextureScale > 0.0f ? interiorTextureScale : bodyMat.mainTextureScale().x / extent;
    std::vector<MeshPiece> pieces = SplitConvexMesh(bodyMesh, body.toWorld, cuts, options);
    // Returns before spent_ is set, so a later call may try again with new random planes.
    if (pieces.size() < 2) {
        LogWarn(Cat("ShatterTool: ", source.name(), pieces.empty() ? " encloses no volume" : " did not split"));
        return fragments;
    }

    // Every piece's meshes, gathered per fragment, centred on the body piece.
    struct Build {
        std::vector<std::pair<std::shared_ptr<Mesh>, const MeshRenderer*>> surfaces;
        Mesh cut;
    };
    // builds[i] belongs to pieces[i] throughout, and both match fragment i.
    std::vector<Build> builds(pieces.size());
    auto shifted = [](const Mesh& m, const glm::vec3& by) {
        auto out = std::make_shared<Mesh>();
        Append(*out, m, by);
        return out;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        builds[i].surfaces.emplace_back(shifted(pieces[i].surface, pieces[i].centroid), body.renderer);
        Append(builds[i].cut, pieces[i].cut, pieces[i].centroid);
    }
    for (std::size_t k = 1; k < parts.size(); ++k) {
        SplitOptions partOptions = options;
        // The limit is relative to this renderer's own volume, so a small part is not held to the
        // body's larger threshold.
        partOptions.minVolume = minVolume * parts[k].volume;
        for (MeshPiece& piece : SplitConvexMesh(*parts[k].renderer->mesh(), parts[k].toWorld, cuts, partOptions)) {
            std::size_t owner = 0;
            // Negative means no distance has been measured yet, so the first piece is always
            // accepted as nearest.
            float best = -1.0f;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // The first piece that contains the centroid wins over any nearer one. The
                // tolerance, a thousandth of the body's longest side, catches centroids lying on a
                // cut.
                if (pieces[i].Contains(piece.centroid, extent * 1e-3f)) {
                    owner = i;
                    break;
                }
                const float d = glm::length(pieces[i].centroid - piece.centroid);
                if (best < 0.0f || d < best) best = d, owner = i;
            }
            const glm::vec3 at = pieces[owner].centroid;
            builds[owner].surfaces.emplace_back(shifted(piece.surface, at), parts[k].renderer);
            Append(builds[owner].cut, piece.cut, at);
        }
    }

    Material inside = bodyMat;
    const Color& base = bodyMat.color();
    // Tints above 1 brighten, so colour channels are capped: 0.9 * 1.3 = 1.17 becomes 1. Alpha is
    // not capped.
    inside.setColor({std::min(1.0f, base.r * interiorColor.r), std::min(1.0f, base.g * interiorColor.g),
                     std::min(1.0f, base.b * interiorColor.b), base.a * interiorColor.a});
    if (!interiorTexture.empty()) inside.setTexture(interiorTexture);
    // Cut uvs already include cutUvScale, so the body's own tiling and offset would be applied on
    // top if kept.
    inside.setMainTextureOffset(glm::vec2(0.0f));
    inside.setMainTextureScale(glm::vec2(1.0f));

    const Rigidbody* sourceBody = source.GetComponent<Rigidbody>();
    const float totalMass = sourceBody ? sourceBody->mass() : 1.0f;
    const glm::vec3 baseVelocity = (sourceBody ? sourceBody->velocity() : glm::vec3(0.0f)) + push;
    const glm::vec3 baseSpin = sourceBody ? sourceBody->angularVelocity() : glm::vec3(0.0f);
    float totalVolume = 0.0f;
    // Only body pieces count, so the mass shares add up to the source's mass whatever the other
    // renderers hold.
    for (const MeshPiece& p : pieces) totalVolume += p.volume;
    Transform* parent = source.transform().parent();

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const MeshPiece& piece = pieces[i];
        SceneObject* frag = CreateObject(Cat(source.name(), "_piece", static_cast<int>(i)), parent);
        frag->setLayer(source.layer());
        frag->transform().setPosition(piece.centroid);
        frag->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        frag->transform().setLocalScale(glm::vec3(1.0f));

        for (auto& [mesh, like] : builds[i].surfaces) AddRenderer(*frag, mesh, *like, like->material());
        // Moves the cut mesh out of builds[i], which must not be read for it afterwards.
        AddRenderer(*frag, std::make_shared<Mesh>(std::move(builds[i].cut)), *body.renderer, inside);

        auto* box = frag->AddComponent<BoxCollider>();
        // The floor of 2% of the body's longest side keeps thin pieces from getting a box with
        // almost no thickness.
        box->setSize(glm::max(piece.InscribedBoxHalfExtents() * 2.0f, glm::vec3(extent * 0.02f)));
        auto* rb = frag->AddComponent<Rigidbody>();
        // A mass of 10 over pieces of volume 1 and 3 gives 2.5 and 7.5. The minimum keeps tiny
        // pieces from reaching zero mass.
        rb->setMass(std::max(totalMass * piece.volume / totalVolume, 1e-3f));
        if (sourceBody) {
            rb->setDrag(sourceBody->drag());
            rb->setAngularDrag(sourceBody->angularDrag());
        }
        glm::vec3 away = piece.centroid - point;
        const float len = glm::length(away);
        away = len > 1e-4f ? away / len : glm::vec3(0.0f, 1.0f, 0.0f);
        // The upward bias lifts fragments: (1, 0, 0) becomes about (0.89, 0.45, 0). It is half the
        // length of `away`, so the sum cannot cancel to zero and normalize is well defined.
        rb->setVelocity(baseVelocity + burstSpeed * glm::normalize(away + glm::vec3(0.0f, 0.5f, 0.0f)));
        // Speed falls between half and all of `spin`, so 6 gives 3 to 6 rad/s on top of the
        // source's own rotation.
        rb->setAngularVelocity(baseSpin + RandomUnit(rng) * (spin * rng.Range(0.5f, 1.0f)));

        for (const auto& c : source.components()) {
            if (MadeFresh(*c)) continue;
            // A null clone marks a component that cannot be copied, and it is left off the
            // fragment.
            if (std::unique_ptr<Component> copy = c->Clone()) frag->AddComponent(std::move(copy));
        }
        // Copies this tool's settings, which gives the fragment its own host for the Expire
        // routine.
        auto* tool = frag->AddComponent<ShatterTool>(*this);
        tool->spent_ = true;
        fragments.push_back(frag);
    }

    // Set before the messages go out, so a handler that calls Shatter on the source again gets an
    // empty result. Messages wait until every fragment is complete.
    spent_ = true;
    for (SceneObject* frag : fragments) {
        if (frag->SendMessage(kFragmentMessage)) continue;
        if (fragmentLifetime > 0.0f) {
            if (auto* tool = frag->GetComponent<ShatterTool>()) tool->StartRoutine(tool->Expire(fragmentLifetime));
        }
    }
    Destroy(&source);
    return fragments;
}

void RegisterShatterComponents() { ComponentRegistry::Register<ShatterTool>(ShatterTool::kTypeName); }

}  // namespace rt
