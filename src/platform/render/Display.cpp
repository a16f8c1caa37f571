/*
 * Opens either an SDL window with an OpenGL context or a display that draws nothing, and ties it
 * to the engine's frame. Open picks the implementation; Attach registers callbacks for three
 * phases, which turn window events into touches, keys and lifecycle events, turn the scene into a
 * draw list for the GL renderer, and lay the canvas over it before the swap. The size and scale in
 * Screen and the current canvas are globals that both implementations set. After a lost context
 * the renderer is replaced, and while it is null the drawing steps do nothing.
 */
#include "platform/render/Display.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawList.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/RendererPictures.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace rt {

using Clock = std::chrono::steady_clock;

namespace {
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// A script's "shot": written by the next frame a window presents.
std::string& PendingShot() {
    // An empty path means that nothing is pending. There is one slot, so a second request made
    // before the next Present replaces the first.
    static std::string path;
    return path;
}
}  // namespace

void Display::RequestScreenshot(const std::string& path) { PendingShot() = path; }

Display::~Display() {
    // The derived destructor has already closed the window by now, so the callbacks, which capture
    // this, must go before the engine steps again. An id of 0 marks one that was never registered.
    // The engine pointer is only compared until it proves to be the current engine, so one that is
    // no longer current is never called.
    if (lifecycle_) Lifecycle::Unlisten(lifecycle_);
    if (engine_ && Engine::Current() == engine_) {
        for (int id : systems_)
            if (id) engine_->RemoveSystem(id);
    }
}

void Display::Attach(Engine& engine) {
    // A second call would register the callbacks twice and lose the first ids, so it does nothing,
    // even when given a different engine.
    if (engine_) return;
    engine_ = &engine;
    systems_[0] = engine.AddSystem(Phase::Input, [this] { PollInput(); });
    systems_[1] = engine.AddSystem(Phase::Render, [this] { RenderScene(); });
    systems_[2] = engine.AddSystem(Phase::EndOfFrame, [this] { Present(); });
    lifecycle_ = Lifecycle::Listen([this](AppEvent e) {
        // A phone may take the context while the app is away without saying
        // so; coming back, one that cannot be made current is lost.
        if (e == AppEvent::DidEnterForeground && ContextUsable()) return;
        // A reported loss rebuilds without asking ContextUsable. A return to the foreground gets
        // here only when that test failed, and the other lifecycle events stop here.
        if (e != AppEvent::ContextLost && e != AppEvent::DidEnterForeground) return;
        if (RebuildGpu()) return;
        // Nothing can be shown any more: the run ends here, before anything
        // else is sent or saved, so the account stays as the backend has it.
        LogError("the graphics context could not be rebuilt; the match ends here and the account is left as it was");
        engine_->RequestQuit(1);
    });
}

void Display::RunRealtime(Engine& engine, const std::function<int()>& framesPerSecond) {
    auto last = Clock::now();
    while (!engine.quitRequested()) {
        // The rate is asked again before each step, so a changed setting takes effect on the next
        // frame. The clamp also keeps a rate of 0 out of the division below: 60 gives 16666
        // microseconds, and 0 is treated as 1, a full second.
        const int fps = std::clamp(framesPerSecond ? framesPerSecond() : 60, 1, 240);
        const auto kFrame = std::chrono::microseconds(1000000 / fps);
        const auto start = Clock::now();
        // The step is the time between the starts of two frames, sleep included. The first one is
        // close to zero, because last was taken just before the loop.
        const float dt = static_cast<float>(std::chrono::duration<double>(start - last).count());
        last = start;
        engine.Step(dt);
        // A swap that waited for the refresh already took the frame's time; a
        // swap that did not (no vsync, virtual displays) is paced here.
        if (Clock::now() - start < kFrame - std::chrono::milliseconds(2)) std::this_thread::sleep_until(start + kFrame);
    }
}

namespace {

// ---- headless -----------------------------------------------------------------------

class NullDisplay final : public Display {
public:
    explicit NullDisplay(const DisplayOptions& o) : canvas_(false) {
        // Nothing here touches SDL or GL. Code that lays out by Screen or draws on the canvas
        // still finds both ready, because the first BeginFrame happens here and not in the first
        // Present. A font that fails to load is logged and the run goes on.
        options_ = o;
        Screen::width = o.width;
        Screen::height = o.height;
        Screen::dpiScale = 1.0f;
        std::string error;
        if (!canvas_.InitFont(error)) LogError(error);
        canvas_.setShown(o.drawUnseen);
        canvas_.BeginFrame(Screen::width, Screen::height);
        SetCanvas(&canvas_);
    }
    ~NullDisplay() override {
        // Another display may have installed its own canvas since, so the global is cleared only
        // while it still points at this one.
        if (GetCanvas() == &canvas_) SetCanvas(nullptr);
    }
    bool headless() const override { return true; }

protected:
    void PollInput() override {}
    void RenderScene() override {}
    // There is nothing to show, but the canvas still has to start afresh for the next frame.
    void Present() override { canvas_.BeginFrame(Screen::width, Screen::height); }

private:
    render::CanvasBatcher canvas_;
};

// ---- SDL window + GL ---------------------------------------------------------------------

class WindowDisplay final : public Display {
public:
    // The pictures object asks for the renderer through a callback, not a stored pointer, because
    // RebuildGpu replaces the renderer and can leave it null.
    WindowDisplay() : canvas_(true), pictures_([this] { return renderer_.get(); }) {}
    ~WindowDisplay() override {
        // The order matters: the globals are cleared before the objects they point to go, the
        // renderer goes while its context still exists, and the context goes before its window.
        // The null checks let this also clean up after an Open that stopped halfway.
        budget_.Log();
        if (GetCanvas() == &canvas_) SetCanvas(nullptr);
        if (GetObjectPictures() == &pictures_) SetObjectPictures(nullptr);
        renderer_.reset();
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool Open(const DisplayOptions& o, std::string& error) {
        // The options are kept because Present and RebuildGpu read them long after this call.
        options_ = o;
        // With both hints off, one press arrives as either a mouse event or a finger event, never
        // as both.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are read as fingers, not as a mouse
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = Cat("no display available (", SDL_GetError(),
                        "). Run with --headless, or under a virtual display: xvfb-run -a arena ...");
            return false;
        }
        // An ES context comes through EGL and the ES library, as on a phone,
        // not as a GLX profile of the desktop driver.
        gles_ = o.gles;
        shadowSide_ = o.shadowMapSide;
        if (gles_) {
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
            SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        }
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before either exists.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = Cat("cannot open a window (", SDL_GetError(),
                        "). Run with --headless, or under a virtual display: xvfb-run -a arena ...");
            return false;
        }
        gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) {
            // The error text is copied first because OfferedVersion makes more SDL calls, which
            // can overwrite it.
            const std::string why = SDL_GetError();
            error = Cat("cannot create an ", gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core", " context (", why,
                        "); this graphics driver offers ", OfferedVersion(), "; the game needs ",
                        gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core", ". Try --headless");
            return false;
        }
        // The version check, the swap interval and the renderer's set-up all act on the current
        // context, so this comes before them.
        SDL_GL_MakeCurrent(window_, gl_);
        if (!CheckVersion(error)) return false;
        // Counted runs (tests, screenshots) go as fast as they can.
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        renderer_ = std::make_unique<render::GLRenderer>();
        if (!renderer_->Init(gles_, shadowSide_, error)) return false;
        std::string fontError;
        if (!canvas_.InitFont(fontError)) LogError(fontError);
        // The window was requested in screen points, while Screen holds drawable pixels. The size
        // is read back here so that the first canvas frame already uses pixels.
        UpdateSize();
        canvas_.BeginFrame(Screen::width, Screen::height);
        SetCanvas(&canvas_);
        SetObjectPictures(&pictures_);
        LogInfo(Cat("window ", o.width, "x", o.height, " (", Screen::width, "x", Screen::height, " pixels), GL ",
                    reinterpret_cast<const char*>(glGetString(GL_VERSION)), ", ",
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
        return true;
    }

    bool headless() const override { return false; }

protected:
    void PollInput() override {
        SDL_Event ev;
        // The whole queue is emptied each frame, so input does not lag behind when several events
        // arrive between two frames.
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    Input::RequestQuit();
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // The left button stands in for a finger. Mouse events that SDL made from
                    // touches are dropped, since the finger cases below already report those.
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                    mouseDown_ = ev.type == SDL_MOUSEBUTTONDOWN;
                    Input::PushTouch({mouseDown_ ? TouchPhase::Down : TouchPhase::Up, 0, Point(ev.button.x, ev.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    // Movement counts only while the button is held, so hovering sends no Move
                    // without a Down before it.
                    if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                    Input::PushTouch({TouchPhase::Move, 0, Point(ev.motion.x, ev.motion.y)});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // SDL gives finger positions as fractions of the window, so they are
                    // multiplied by the pixel size and need no DPI scale: 0.5 across a width of
                    // 1080 is 540.
                    const glm::vec2 p{ev.tfinger.x * static_cast<float>(Screen::width),
                                      ev.tfinger.y * static_cast<float>(Screen::height)};
                    const TouchPhase ph = ev.type == SDL_FINGERDOWN   ? TouchPhase::Down
                                          : ev.type == SDL_FINGERUP ? TouchPhase::Up
                                                                    : TouchPhase::Move;
                    Input::PushFinger(ph, static_cast<long long>(ev.tfinger.fingerId), p);
                    break;
                }
                // Phones: the app goes to the background and comes back; the
                // graphics driver may lose everything it held meanwhile.
                case SDL_APP_WILLENTERBACKGROUND: Lifecycle::Post(AppEvent::WillEnterBackground); break;
                case SDL_APP_DIDENTERBACKGROUND: Lifecycle::Post(AppEvent::DidEnterBackground); break;
                case SDL_APP_WILLENTERFOREGROUND: Lifecycle::Post(AppEvent::WillEnterForeground); break;
                case SDL_APP_DIDENTERFOREGROUND: Lifecycle::Post(AppEvent::DidEnterForeground); break;
                case SDL_RENDER_DEVICE_RESET: Lifecycle::Post(AppEvent::ContextLost); break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    // Repeats from a held key are dropped, leaving one press and one release. A
                    // phone's back button is passed on as Escape, and a key for which SDL has no
                    // name is ignored.
                    if (ev.key.repeat) break;
                    std::string name = ev.key.keysym.sym == SDLK_AC_BACK ? "Escape" : SDL_GetKeyName(ev.key.keysym.sym);
                    if (!name.empty()) Input::PushKey({name, ev.type == SDL_KEYDOWN});
                    break;
                }
                case SDL_TEXTINPUT:
                    Input::PushText(ev.text.text);
                    break;
                default:
                    break;
            }
        }
    }

    void RenderScene() override {
        // The renderer is null after a failed rebuild. The engine may still finish its frame
        // before it quits, so both drawing steps check for this.
        if (!renderer_) return;
        const auto t0 = Clock::now();
        render::BuildDrawList(list_, Screen::width, Screen::height, renderer_->shadowMapSide());
        const auto t1 = Clock::now();
        renderer_->DrawScene(list_, Screen::width, Screen::height);
        stats_.buildMs = Ms(t1 - t0);
        // This assignment starts the frame's total and Present adds the canvas time to it, so the
        // scene has to be drawn first. Present also measures frameMs from frameStart_.
        stats_.submitMs = Ms(Clock::now() - t1);
        frameStart_ = t0;
    }

    void Present() override {
        if (!renderer_) return;
        const auto t0 = Clock::now();
        renderer_->DrawCanvas(canvas_, Screen::width, Screen::height);
        stats_.submitMs += Ms(Clock::now() - t0);
        stats_.drawCalls = renderer_->drawCalls();
        stats_.triangles = renderer_->triangles();
        stats_.textureBytes = renderer_->textureBytes();
        budget_.Add(stats_);
        // Screenshots are taken after the canvas is drawn and before the swap, because the back
        // buffer's content is undefined once it has been swapped. The flag is set only when the
        // file was really written.
        if (!options_.screenshotPath.empty() && !screenshotDone_ && Time::frameCount() == options_.screenshotFrame)
            screenshotDone_ = WriteScreenshot(options_.screenshotPath);
        if (!PendingShot().empty()) {
            WriteScreenshot(PendingShot());
            // The request is cleared even if writing failed, so a bad path is tried once and not
            // on every frame.
            PendingShot().clear();
        }
        SDL_GL_SwapWindow(window_);
        stats_.frameMs = Ms(Clock::now() - frameStart_);
        canvas_.BeginFrame(Screen::width, Screen::height);
    }

    // Making the context current is itself the test: SDL returns 0 when it worked, and the context
    // is then ready to draw with.
    bool ContextUsable() override { return gl_ && SDL_GL_MakeCurrent(window_, gl_) == 0; }

    bool RebuildGpu() override {
        // Every GL object went with the old context; the renderer's own
        // objects are made again by Init, textures and meshes on first use
        // from their files and CPU copies, canvas images from their pixels.
        renderer_.reset();
        // The texture numbers belong to the old context and could name something else in the new
        // one. Zero marks an image as not uploaded; the count is only for the log.
        std::size_t images = 0;
        for (auto& img : canvas_.images().all()) {
            if (img->gpuTexture) ++images;
            img->gpuTexture = 0;
        }
        SDL_GL_MakeCurrent(window_, nullptr);
        if (gl_) SDL_GL_DeleteContext(gl_);
        gl_ = SDL_GL_CreateContext(window_);
        std::string error;
        // Each step runs only if the one before it worked, and whichever fails leaves its reason
        // in error for the log line at the end.
        if (!gl_) error = SDL_GetError();
        else if (SDL_GL_MakeCurrent(window_, gl_) != 0) error = SDL_GetError();
        else if (CheckVersion(error)) {
            // The swap interval belongs to the context, so the new one has to be told again.
            SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
            renderer_ = std::make_unique<render::GLRenderer>();
            if (renderer_->Init(gles_, shadowSide_, error)) {
                LogInfo(Cat("graphics context rebuilt; ", images,
                            " interface images and every texture and mesh are uploaded again as they are drawn"));
                return true;
            }
            // A half-initialised renderer must not stay, since RenderScene and Present take any
            // non-null one as ready.
            renderer_.reset();
        }
        LogError(Cat("graphics context: ", error));
        return false;
    }

private:
    // What the driver gives when asked for any context of the same API, for
    // the message that says why the wanted one could not be made.
    std::string OfferedVersion() {
        // The request is lowered to ES 2.0, or to a 2.1 compatibility context on the desktop, so
        // that an old driver can still answer with its name. The attributes stay lowered
        // afterwards; Open fails right after this call.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 1);
        if (!gles_) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GLContext probe = SDL_GL_CreateContext(window_);
        if (!probe) return Cat("no context at all (", SDL_GetError(), ")");
        SDL_GL_MakeCurrent(window_, probe);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string offered = Cat(version ? version : "no version", " (", renderer ? renderer : "?", ")");
        // The probe is released before it is deleted, and gl_ stays null throughout.
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(probe);
        return offered;
    }

    // The context must be the API asked for, at the version the shaders are
    // written for; a driver that hands out something older is named.
    bool CheckVersion(std::string& error) const {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool desktop = epoxy_is_desktop_gl();
        // Epoxy reports ten times the major version plus the minor, so 3.3 is 33. On the desktop
        // 4.6 passes as 46 and 3.1 fails as 31. The API is compared too, because a desktop context
        // of a high enough version is still wrong when ES was asked for.
        const int v = epoxy_gl_version();
        const bool ok = gles_ ? (!desktop && v >= 30) : (desktop && v >= 33);
        if (ok) return true;
        error = Cat("this graphics driver offers ", version ? version : "no version", " (", renderer ? renderer : "?",
                    "); the game needs ", gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
        return false;
    }

    glm::vec2 Point(int x, int y) const {
        // SDL reports the mouse in window points, while the rest of the input uses pixels: at a
        // scale of 2, a click at (100, 50) becomes (200, 100).
        return {static_cast<float>(x) * Screen::dpiScale, static_cast<float>(y) * Screen::dpiScale};
    }

    void UpdateSize() {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
        SDL_GetWindowSize(window_, &ww, &wh);
        // An empty drawable keeps the last good size, so Screen never holds a zero that a later
        // aspect ratio would divide by.
        if (pw <= 0 || ph <= 0) return;
        Screen::width = pw;
        Screen::height = ph;
        // The scale is pixels per window point, taken from the widths: 1080 pixels over 540 points
        // gives 2.
        Screen::dpiScale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    }

    bool WriteScreenshot(const std::string& path) {
        std::vector<std::uint8_t> px;
        if (!renderer_->ReadPixels(Screen::width, Screen::height, px)) {
            LogError("screenshot: the frame could not be read back");
            return false;
        }
        // The pixels are four bytes each in rows without padding, so the stride is the width times
        // 4, or 4320 bytes for 1080 pixels.
        if (!stbi_write_png(path.c_str(), Screen::width, Screen::height, 4, px.data(), Screen::width * 4)) {
            LogError(Cat("screenshot: cannot write ", path));
            return false;
        }
        LogInfo(Cat("screenshot of frame ", Time::frameCount(), " written to ", path));
        return true;
    }

    // What the frames of the run cost, logged when the window closes.
    struct Budget {
        long long frames = 0;
        long long drawCalls = 0, triangles = 0;
        int maxDrawCalls = 0, maxTriangles = 0;
        double buildMs = 0;   // gathering the draw list: our own code
        double submitMs = 0;  // issuing the GL calls (with a software driver, its drawing too), without the swap
        std::size_t textureBytes = 0;
        void Add(const DisplayStats& s) {
            ++frames;
            drawCalls += s.drawCalls;
            triangles += s.triangles;
            maxDrawCalls = std::max(maxDrawCalls, s.drawCalls);
            maxTriangles = std::max(maxTriangles, s.triangles);
            buildMs += s.buildMs;
            submitMs += s.submitMs;
            // Memory is a level and not a cost per frame, so the last value is kept instead of a
            // sum.
            textureBytes = s.textureBytes;
        }
        void Log() const {
            // A window that never presented has nothing to report, and the averages below would
            // divide by zero. Two frames of 100 and 300 draw calls give an average of 200 and a
            // most of 300.
            if (frames == 0) return;
            const double n = static_cast<double>(frames);
            LogInfo(Cat("render budget over ", frames, " frames: draw calls ", static_cast<double>(drawCalls) / n,
                        " a frame (most ", maxDrawCalls, "), triangles ", static_cast<double>(triangles) / n, " (most ",
                        maxTriangles, "), draw list ", buildMs / n, " ms and GL calls ", submitMs / n,
                        " ms a frame, texture memory ",
                        static_cast<double>(textureBytes) / (1024.0 * 1024.0), " MB"));
        }
    } budget_;

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<render::GLRenderer> renderer_;
    render::CanvasBatcher canvas_;
    render::RendererPictures pictures_;
    // The list is kept between frames so that its vectors reuse their memory.
    render::DrawList list_;
    bool mouseDown_ = false;
    // The API and the shadow map size are remembered from Open, because RebuildGpu has to set up
    // the new renderer in the same way.
    bool gles_ = false;
    int shadowSide_ = ShadowMapSide::kDefault;
    Clock::time_point frameStart_{};
};

}  // namespace

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
    // The size is checked before the kind of display is chosen, so headless runs need a positive
    // one too.
    if (options.width <= 0 || options.height <= 0) {
        error = "the window size must be positive";
        return nullptr;
    }
    if (options.headless) return std::make_unique<NullDisplay>(options);
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as absent. An explicit SDL_VIDEODRIVER skips this
    // check, since the chosen driver may need neither server.
    if ((!x || !*x) && (!w || !*w) && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set). Run with --headless, or under a "
                "virtual display: xvfb-run -a arena ...";
        return nullptr;
    }
#endif
    auto d = std::make_unique<WindowDisplay>();
    // On failure the unique_ptr destroys the partly opened window, and error already holds the
    // message.
    if (!d->Open(options, error)) return nullptr;
    return d;
}

}  // namespace rt
