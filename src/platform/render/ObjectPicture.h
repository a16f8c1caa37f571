#pragma once
// Pictures of one object tree drawn offscreen by the game's renderer: the same
// lit shader and materials as the scene, its own camera and light, into a
// render target of the asked size, read back as RGBA with a transparent
// background. What portraits and other generated pictures are made from.
//
// Only a window has a renderer: headless runs (and a context that cannot make
// a render target) have none, and GetObjectPictures() answers nullptr.

#include "platform/core/Canvas2D.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class SceneObject;

struct PictureView {
    glm::vec3 eye{0.0f, 1.5f, 3.0f};    // world position of the camera
    glm::vec3 target{0.0f, 1.0f, 0.0f}; // the point it looks at
    float fieldOfView = 30.0f;         // vertical, degrees
    float nearClip = 0.05f, farClip = 50.0f;
    glm::vec3 toLight{-0.4f, 0.7f, 0.6f};  // towards the key light (normalised when drawn)
    Color lightColor{1.0f, 0.96f, 0.9f, 1.0f};
    float lightIntensity = 1.0f;
    Color ambient{0.45f, 0.46f, 0.52f, 1.0f};
    // Every output pixel averages samples x samples drawn ones (smooth edges).
    int samples = 2;
};

class ObjectPictures {
public:
    virtual ~ObjectPictures() = default;
    // Draws the mesh renderers of `root` and its active descendants (whatever
    // their layer; nothing else in the world) as seen from `view` into a
    // width x height picture, rows top first. False with a reason when the
    // size is out of range or the target cannot be made or read.
    virtual bool Draw(SceneObject& root, const PictureView& view, int width, int height,
                      std::vector<std::uint8_t>& rgba, std::string& error) = 0;
    // The largest side Draw accepts.
    static constexpr int kMaxSide = 512;
};

// The renderer's pictures (nullptr without a window).
ObjectPictures* GetObjectPictures();
void SetObjectPictures(ObjectPictures* pictures);

// RGBA rows as a PNG file; false when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
// A PNG file as RGBA rows; false when it cannot be read.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace rt
