#pragma once
// The window, its input and the renderer, or in headless runs the null
// renderer: what the application opens once at start-up. Game code never needs
// this header; it sees rt::Input, rt::Screen, rt::GetCanvas() and the components.
//
// Frame hooks: window events are read in the input phase; the 3D scene is
// drawn in the render phase; the 2D layer (everything drawn on the canvas
// during the frame, in call order) is drawn over it and the frame is shown in
// the end-of-frame phase.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace rt {

class Engine;

// The shadow map's side in texels (--shadow-map). The map takes side² × 4
// bytes (1024: 4 MB; 2048 took 16 MB). The light's view is fitted to what the
// camera sees, so 1024 still gives fighters, crates and walls clean shadows.
struct ShadowMapSide {
    static constexpr int kDefault = 1024;
    static constexpr int kMin = 256;
    static constexpr int kMax = 4096;
};

struct DisplayOptions {
    bool headless = false;
    // Headless only: draw the interface into the unseen canvas anyway (by
    // default a headless run only lays it out; this shows that changes nothing).
    bool drawUnseen = false;
    int width = 540;   // window size in screen points (pixels on a normal-DPI screen)
    int height = 960;
    bool vsync = true;
    // An OpenGL ES 3.0 context (through EGL), as phones have, instead of
    // desktop OpenGL 3.3 core. The same renderer and shaders run on both.
    bool gles = false;
    int shadowMapSide = ShadowMapSide::kDefault;
    std::string title = "Arena";
    // Writes the frame of that number (Time::frameCount()) as a PNG.
    std::string screenshotPath;
    long long screenshotFrame = -1;
};

struct DisplayStats {
    double buildMs = 0;   // gathering the frame on the CPU
    double submitMs = 0;  // GL calls of the 3D scene and the 2D layer
    double frameMs = 0;   // whole render + present, including the swap
    int drawCalls = 0;
    int triangles = 0;
    std::size_t textureBytes = 0;
};

class Display {
public:
    virtual ~Display();

    // A window with an OpenGL context, or the null display when headless. On
    // failure (no display server, no GL 3.3 / ES 3.0) returns nullptr with a
    // message that says what the driver offered.
    static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);

    virtual bool headless() const = 0;
    // Hooks the display into the engine's frame (see above). Once.
    void Attach(Engine& engine);
    // Runs frames in real time until the engine quits: the swap waits for the
    // screen's refresh where it can, and frames are paced to at most
    // `framesPerSecond()` a second (asked before every frame; 60 without it).
    void RunRealtime(Engine& engine, const std::function<int()>& framesPerSecond = {});

    // Writes the frame being drawn as a PNG to `path` (input scripts' "shot").
    static void RequestScreenshot(const std::string& path);
    // False when a screenshot was asked for and not written (yet).
    bool screenshotWritten() const { return screenshotDone_; }
    const DisplayStats& stats() const { return stats_; }

protected:
    Display() = default;
    virtual void PollInput() = 0;
    virtual void RenderScene() = 0;
    virtual void Present() = 0;
    // The graphics context was lost: make a new one and everything the GPU
    // held (shaders, render targets, textures, meshes, font pages) again from
    // what the runtime keeps. False when that cannot be done.
    virtual bool RebuildGpu() { return true; }
    // Whether the graphics context is still there to draw with.
    virtual bool ContextUsable() { return true; }

    DisplayOptions options_;
    DisplayStats stats_;
    bool screenshotDone_ = false;

private:
    Engine* engine_ = nullptr;
    int systems_[3] = {0, 0, 0};
    int lifecycle_ = 0;
};

}  // namespace rt
