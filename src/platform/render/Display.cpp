/*
 * Connects the engine's loop to a screen, which is either an SDL window drawn with OpenGL or a
 * headless display that shows nothing. Display::Open picks and builds one, Attach hooks its
 * PollInput, RenderScene and Present into the engine's phases, and RunRealtime steps the engine at
 * a steady pace. In a window, the scene is drawn first; Present then adds the canvas, saves any
 * screenshot, swaps the buffers and begins the next canvas frame. Both kinds fill in the global
 * Screen size and install their own canvas, which is taken back on destruction.
 */
#include "platform/render/Display.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawList.h"
#include "platform/render/GLRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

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
    static std::string path;
    return path;
}
}  // namespace

// Holds one path only, so a second request before the next present replaces the first. A headless
// display does not look at it.
void Display::RequestScreenshot(const std::string& path) { PendingShot() = path; }

Display::~Display() {
    // The callbacks capture this and must not outlive the display. The pointer is compared with
    // the current engine before use, because the engine may have gone first; an id of 0 means
    // nothing was added.
    if (engine_ && Engine::Current() == engine_) {
        for (int id : systems_)
            if (id) engine_->RemoveSystem(id);
    }
}

void Display::Attach(Engine& engine) {
    // A display serves one engine: later calls are ignored, so the systems can't be added twice.
    if (engine_) return;
    engine_ = &engine;
    systems_[0] = engine.AddSystem(Phase::Input, [this] { PollInput(); });
    systems_[1] = engine.AddSystem(Phase::Render, [this] { RenderScene(); });
    systems_[2] = engine.AddSystem(Phase::EndOfFrame, [this] { Present(); });
}

void Display::RunRealtime(Engine& engine) {
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto last = Clock::now();
    while (!engine.quitRequested()) {
        const auto start = Clock::now();
        // Measured from one frame's start to the next, so time spent in the swap or asleep counts
        // as well. The first step gets almost zero.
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
    // Installs a working canvas even though nothing is shown, so components that draw on it run as
    // they do in a window. A font that fails to load is logged and does not stop the display.
    explicit NullDisplay(const DisplayOptions& o) : canvas_(false) {
        options_ = o;
        Screen::width = o.width;
        Screen::height = o.height;
        Screen::dpiScale = 1.0f;
        std::string error;
        if (!canvas_.InitFont(error)) LogError(error);
        canvas_.BeginFrame(Screen::width, Screen::height);
        SetCanvas(&canvas_);
    }
    ~NullDisplay() override {
        // Cleared only if it is still this one, so a canvas installed later by someone else stays
        // in place.
        if (GetCanvas() == &canvas_) SetCanvas(nullptr);
    }
    bool headless() const override { return true; }

protected:
    void PollInput() override {}
    void RenderScene() override {}
    // Nothing is shown; the canvas just begins its next frame, as it does after a swap in a
    // window.
    void Present() override { canvas_.BeginFrame(Screen::width, Screen::height); }

private:
    render::CanvasBatcher canvas_;
};

// ---- SDL window + GL ---------------------------------------------------------------------

class WindowDisplay final : public Display {
public:
    WindowDisplay() : canvas_(true) {}
    // The order matters: the renderer goes while its GL context still exists, then the context,
    // then the window. The null checks are needed because this also runs after an Open that failed
    // halfway.
    ~WindowDisplay() override {
        if (GetCanvas() == &canvas_) SetCanvas(nullptr);
        renderer_.reset();
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // On false, error says why and the object is only fit to be destroyed; the destructor releases
    // whatever had been made by then.
    bool Open(const DisplayOptions& o, std::string& error) {
        options_ = o;
        // Translation is off in both directions, so one press does not arrive as both a mouse and
        // a finger event.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are read as fingers, not as a mouse
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = Cat("no display available (", SDL_GetError(),
                        "). Run with --headless, or under a virtual display: xvfb-run -a arena ...");
            return false;
        }
        // ARENA_GL=es asks for an OpenGL ES 3.0 context, as phones have: the same
        // renderer and shaders run on it, which keeps them inside the shared subset.
        const char* api = std::getenv("ARENA_GL");
        gles_ = api && std::string(api) == "es";
        // SDL applies these attributes to windows and contexts created afterwards, so they must
        // stay ahead of SDL_CreateWindow.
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
            error = Cat("cannot create an ", gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core", " context (", SDL_GetError(),
                        "); try --headless");
            return false;
        }
        SDL_GL_MakeCurrent(window_, gl_);
        // Counted runs (tests, screenshots) go as fast as they can.
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        renderer_ = std::make_unique<render::GLRenderer>();
        if (!renderer_->Init(gles_, error)) return false;
        // A missing font is not fatal: its message goes to the log through a separate string, and
        // the window still opens.
        std::string fontError;
        if (!canvas_.InitFont(fontError)) LogError(fontError);
        // Must come before BeginFrame: on a high-density screen the drawable has more pixels than
        // the requested window size.
        UpdateSize();
        canvas_.BeginFrame(Screen::width, Screen::height);
        SetCanvas(&canvas_);
        LogInfo(Cat("window ", o.width, "x", o.height, " (", Screen::width, "x", Screen::height, " pixels), GL ",
                    reinterpret_cast<const char*>(glGetString(GL_VERSION)), ", ",
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
        return true;
    }

    bool headless() const override { return false; }

protected:
    void PollInput() override {
        SDL_Event ev;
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
                    // Only the left button counts, and mouse events that SDL makes up from touches
                    // are dropped, since those fingers are handled below.
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                    mouseDown_ = ev.type == SDL_MOUSEBUTTONDOWN;
                    // The mouse acts as touch 0, which is why FingerSlot keeps that id from
                    // fingers while the button is held.
                    Input::PushTouch({mouseDown_ ? TouchPhase::Down : TouchPhase::Up, 0, Point(ev.button.x, ev.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    // Movement with no button held is not a touch and is dropped.
                    if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                    Input::PushTouch({TouchPhase::Move, 0, Point(ev.motion.x, ev.motion.y)});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // SDL gives finger positions as fractions of the window, so they are scaled by
                    // the pixel size directly, without Point: 0.5 on a width of 1080 is 540.
                    const glm::vec2 p{ev.tfinger.x * static_cast<float>(Screen::width),
                                      ev.tfinger.y * static_cast<float>(Screen::height)};
                    const int id = FingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                    if (id < 0) break;
                    const TouchPhase ph = ev.type == SDL_FINGERDOWN   ? TouchPhase::Down
                                          : ev.type == SDL_FINGERUP ? TouchPhase::Up
                                                                    : TouchPhase::Move;
                    Input::PushTouch({ph, id, p});
                    // The slot is freed only after the Up event has gone out under its id; the
                    // next finger down may then take it.
                    if (ph == TouchPhase::Up) fingers_[static_cast<std::size_t>(id)] = 0;
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    // A held key sends repeats; only the real press and release are passed on.
                    if (ev.key.repeat) break;
                    // Android's back button is reported under the name of the Escape key, so one
                    // binding covers both.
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
        const auto t0 = Clock::now();
        render::BuildDrawList(list_, Screen::width, Screen::height, render::GLRenderer::kShadowMapSize);
        const auto t1 = Clock::now();
        renderer_->DrawScene(list_, Screen::width, Screen::height);
        stats_.buildMs = Ms(t1 - t0);
        stats_.submitMs = Ms(Clock::now() - t1);
        // Present measures frameMs from here, so that figure covers drawing and the swap but not
        // input or the phases before rendering.
        frameStart_ = t0;
    }

    void Present() override {
        const auto t0 = Clock::now();
        // Drawn after the scene so that text and panels lie on top of it; its time is added to the
        // submit time from RenderScene.
        renderer_->DrawCanvas(canvas_, Screen::width, Screen::height);
        stats_.submitMs += Ms(Clock::now() - t0);
        stats_.drawCalls = renderer_->drawCalls();
        if (!options_.screenshotPath.empty() && !screenshotDone_ && Time::frameCount() == options_.screenshotFrame)
            screenshotDone_ = WriteScreenshot(options_.screenshotPath);
        // Both kinds of screenshot are read before the swap, because the back buffer's contents
        // are undefined afterwards. The path is cleared even when writing fails, so a bad path is
        // not tried again each frame.
        if (!PendingShot().empty()) {
            WriteScreenshot(PendingShot());
            PendingShot().clear();
        }
        SDL_GL_SwapWindow(window_);
        stats_.frameMs = Ms(Clock::now() - frameStart_);
        canvas_.BeginFrame(Screen::width, Screen::height);
    }

private:
    // SDL reports the mouse in window units, while the rest of the code counts pixels. With a
    // dpiScale of 2, (100, 50) becomes (200, 100).
    glm::vec2 Point(int x, int y) const {
        return {static_cast<float>(x) * Screen::dpiScale, static_cast<float>(y) * Screen::dpiScale};
    }

    void UpdateSize() {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
        SDL_GetWindowSize(window_, &ww, &wh);
        // A size of zero keeps the previous values, so later divisions by the screen size stay
        // valid.
        if (pw <= 0 || ph <= 0) return;
        Screen::width = pw;
        Screen::height = ph;
        // Pixels per window unit: 1600 pixels across an 800-unit window gives 2.
        Screen::dpiScale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    }

    // Fingers get the lowest free touch id (the first finger acts like the mouse).
    int FingerSlot(SDL_FingerID finger, bool down) {
        // A finger already down keeps its id until it lifts. Ids are stored plus one, so a finger
        // whose SDL id is 0 is not mistaken for a free slot.
        for (std::size_t i = 0; i < fingers_.size(); ++i)
            if (fingers_[i] == finger + 1) return static_cast<int>(i);
        // A move or release of a finger that holds no slot gives -1, and PollInput drops the
        // event.
        if (!down) return -1;
        for (std::size_t i = 0; i < fingers_.size(); ++i) {
            // While the mouse button is held, slot 0 is passed over and the first finger gets id
            // 1. A finger that finds no free slot is ignored until it is pressed again.
            if (fingers_[i] == 0 && !(i == 0 && mouseDown_)) {
                fingers_[i] = finger + 1;
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    bool WriteScreenshot(const std::string& path) {
        std::vector<std::uint8_t> px;
        if (!renderer_->ReadPixels(Screen::width, Screen::height, px)) {
            LogError("screenshot: the frame could not be read back");
            return false;
        }
        // Four bytes per pixel with no padding between rows, so at a width of 800 the row stride
        // is 3200 bytes.
        if (!stbi_write_png(path.c_str(), Screen::width, Screen::height, 4, px.data(), Screen::width * 4)) {
            LogError(Cat("screenshot: cannot write ", path));
            return false;
        }
        LogInfo(Cat("screenshot of frame ", Time::frameCount(), " written to ", path));
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<render::GLRenderer> renderer_;
    render::CanvasBatcher canvas_;
    render::DrawList list_;
    bool mouseDown_ = false;
    bool gles_ = false;
    std::array<SDL_FingerID, 10> fingers_{};  // finger id + 1, 0: free
    Clock::time_point frameStart_{};
};

}  // namespace

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "the window size must be positive";
        return nullptr;
    }
    // Comes before the environment check below, so a headless run works on a machine with no
    // display at all.
    if (options.headless) return std::make_unique<NullDisplay>(options);
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // Catches the usual case early with a clear message. An empty variable counts as unset, and
    // setting SDL_VIDEODRIVER skips the check, since SDL may then use a driver that needs neither
    // display.
    if ((!x || !*x) && (!w || !*w) && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set). Run with --headless, or under a "
                "virtual display: xvfb-run -a arena ...";
        return nullptr;
    }
#endif
    auto d = std::make_unique<WindowDisplay>();
    // Returning here destroys the half-opened window, which releases whatever SDL and GL objects
    // it had made.
    if (!d->Open(options, error)) return nullptr;
    return d;
}

}  // namespace rt
