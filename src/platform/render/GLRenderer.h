#pragma once
// Draws a DrawList and the 2D batches with OpenGL 3.3 core (or GLES 3.0: the
// shaders stay inside the subset both understand). Needs a current context.
//
// One class over two files: GLRenderer.cpp (shaders, set-up, the scene and
// 2D passes) and GLRenderer_Readback.cpp (pictures read back: the screen and
// offscreen drawings).

#include "platform/render/Canvas.h"
#include "platform/render/Display.h"
#include "platform/render/DrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt::render {

class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // shadowMapSide outside rt::ShadowMapSide's range is taken as its nearest end.
    bool Init(bool gles, int shadowMapSide, std::string& error);
    int shadowMapSide() const;

    // The 3D scene into the default framebuffer of size w x h (clears it).
    void DrawScene(const DrawList& list, int w, int h);
    // The 2D layer over whatever is there.
    void DrawCanvas(CanvasBatcher& canvas, int w, int h);
    // The scene of `list` (no shadow pass) into a render target of its own,
    // read back as RGBA rows, top row first, alpha kept; the screen's
    // framebuffer is bound again afterwards. False with a reason.
    bool DrawOffscreen(const DrawList& list, int w, int h, std::vector<std::uint8_t>& rgba, std::string& error);
    // The framebuffer as RGBA rows, top row first.
    bool ReadPixels(int w, int h, std::vector<std::uint8_t>& rgba);

    // This frame's draw calls and triangles (3D scene, shadows and 2D layer).
    int drawCalls() const { return drawCalls_; }
    int triangles() const;
    // Bytes of every texture and render target made so far (mipmaps counted).
    std::size_t textureBytes() const;

private:
    // The colour pass after the shadow map: clear, opaque, blended, particles.
    void DrawPasses(const DrawList& list, int w, int h, bool shadowPass);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int drawCalls_ = 0;
};

}  // namespace rt::render
