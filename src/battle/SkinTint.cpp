/*
 * Multiplies the material colours under a model by a tint and keeps the originals in a component
 * on that model, whose switch-off puts them back.
 */
#include "battle/SkinTint.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Render.h"

void SkinTint::Apply(rt::SceneObject& model, const rt::Color& tint) {
    // A second pass would save already tinted colours as the originals.
    if (model.GetComponent<SkinTint>()) return;
    std::vector<rt::MeshRenderer*> meshes;
    model.GetComponentsInChildren(meshes, true);
    SkinTint* kept = model.AddComponent<SkinTint>();
    for (rt::MeshRenderer* m : meshes) {
        const rt::Color c = m->material().color();
        kept->mKept.emplace_back(m, c);
        m->material().setColor({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a});
    }
}

void SkinTint::OnDisable() {
    for (auto& [mesh, color] : mKept) {
        if (rt::MeshRenderer* m = mesh.Get()) m->material().setColor(color);
    }
    mKept.clear();
    rt::Destroy(this);
}
