#pragma once
// One frame's worth of 3D drawing, gathered from the live components on the
// CPU: what the GL renderer submits. Kept apart from GL so the gathering can be
// measured and tested without a GPU.

#include "platform/render/ObjectPicture.h"
#include "platform/render/Render.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <memory>
#include <vector>

namespace rt::render {

struct DrawItem {
    const std::shared_ptr<const Mesh>* mesh;  // the renderer's own handle (lives through the frame)
    const Material* material;
    glm::mat4 model;
    glm::mat3 normalMatrix;
    float distance;  // from the camera, for sorting blended items
    bool visible;    // inside the camera's view (else it is only here to cast a shadow)
    bool castShadows;  // and inside the shadow map's box
    bool receiveShadows;
};

struct ParticleVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    Color color;
};

struct ParticleBatch {
    BlendMode blend;
    int first;
    int count;
};

struct DrawList {
    bool hasCamera = false;
    glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    glm::vec3 cameraPos{0.0f};
    Color clear{0.1f, 0.1f, 0.12f, 1.0f};

    bool hasLight = false;
    glm::vec3 toLight{0.0f, 1.0f, 0.0f};  // unit vector towards the light
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambient{0.4f};
    bool shadows = false;
    float shadowStrength = 0.7f;
    glm::mat4 lightViewProj{1.0f};

    std::vector<DrawItem> opaque;
    std::vector<DrawItem> blended;  // far to near
    std::vector<ParticleVertex> particles;
    std::vector<ParticleBatch> particleBatches;

    void Clear();
};

// Gathers the frame from the enabled cameras, lights, renderers and emitters.
void BuildDrawList(DrawList& out, int width, int height, int shadowMapSize);
// Only the mesh renderers under `root` (active ones, any layer), seen from
// `view`'s camera and lit by its light; no shadows, no particles, a clear
// colour of zero alpha.
void BuildObjectDrawList(DrawList& out, SceneObject& root, const PictureView& view, int width, int height);

}  // namespace rt::render
