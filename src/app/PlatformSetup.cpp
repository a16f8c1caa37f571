#include "app/PlatformSetup.h"

#include "app/FrameCap.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/http/HttpClient.h"
#include "platform/render/InputRecorder.h"
#include "platform/render/InputScript.h"
#include "platform/core/Random.h"
#include "ui/RewardAdOverlay.h"
#include "ui/ViewScriptTargets.h"

#include <chrono>
#include <cstdio>
#include <thread>

Platform::Platform() = default;
Platform::~Platform() = default;

namespace {
int Fail(int code, const std::string& message) {
    rt::ReportError("arena", message);
    return code;
}
}  // namespace

int StartPlatform(rt::Engine& engine, const AppOptions& opt, Platform& platform) {
    if (!opt.screenshot.empty()) {
        if (opt.headless) return Fail(2, "--screenshot needs a window; drop --headless (use xvfb-run -a without a display)");
        if (opt.frames <= 0) return Fail(2, "--screenshot needs --frames N (the screenshot is of frame N)");
    }
    if (!opt.inputScript.empty()) {
        platform.script = std::make_unique<rt::InputScript>();
        std::string error;
        if (!platform.script->LoadFile(opt.inputScript, error)) return Fail(2, error);
        // A script's pixel touches and frame counts mean what they say only at the
        // window size and frame time it was written for.
        error = platform.script->CheckRun(opt.windowWidth, opt.windowHeight,
                                          opt.frameTimeGiven ? std::optional<float>(opt.frameTime) : std::nullopt);
        if (!error.empty()) return Fail(2, error);
        platform.script->SetTargets(ViewScriptTargets());
        // A recording's network answers arrive in the frames they did when recorded.
        if (!platform.script->netFrames().empty()) rt::HttpClient::Default().SetDeliverySchedule(platform.script->netFrames());
    }
    platform.seed = opt.seed                                        ? *opt.seed
                    : platform.script && platform.script->seed() ? *platform.script->seed()
                                                                    : static_cast<std::uint64_t>(
                                                                          std::chrono::steady_clock::now().time_since_epoch().count());
    rt::Rng().Seed(platform.seed);
    rt::LogInfo(rt::Cat("随机种子-->>>", platform.seed));
    if (!opt.recordFile.empty()) {
        platform.recorder = std::make_unique<rt::InputRecorder>();
        std::string error;
        if (!platform.recorder->Open(opt.recordFile, platform.seed, opt.windowWidth, opt.windowHeight, error))
            return Fail(2, error);
        platform.recorder->SetDeliveryCounter([] { return rt::HttpClient::Default().Delivered(); });
    }
    rt::DisplayOptions d;
    d.headless = opt.headless;
    d.drawUnseen = opt.drawUnseen;
    // Headless runs get the null audio device too: players keep their state, silently.
    rt::AudioDevice::SetMode(opt.headless ? rt::AudioDevice::Mode::Null : rt::AudioDevice::Mode::Auto);
    d.width = opt.windowWidth;
    d.height = opt.windowHeight;
    d.gles = opt.gles;
    if (opt.shadowMapSide > 0) d.shadowMapSide = opt.shadowMapSide;
    rt::Screen::safeArea = {opt.safeArea[0], opt.safeArea[1], opt.safeArea[2], opt.safeArea[3]};
    if (rt::Screen::safeArea != rt::Screen::Insets{})
        rt::LogInfo(rt::Cat("safe area insets (top, right, bottom, left): ", opt.safeArea[0], ",", opt.safeArea[1], ",",
                            opt.safeArea[2], ",", opt.safeArea[3]));
    // Counted runs (tests, screenshots) do not wait for the screen's refresh.
    d.vsync = opt.frames < 0;
    d.screenshotPath = opt.screenshot;
    d.screenshotFrame = opt.frames;
    std::string error;
    platform.display = rt::Display::Open(d, error);
    if (!platform.display) return Fail(1, error);
    // Scripted events go first, so a frame's script and window events keep that order.
    if (platform.script) platform.script->Attach(engine);
    platform.display->Attach(engine);
    if (platform.recorder) platform.recorder->Attach(engine);
    // A window shows a stand-in for the phone's rewarded video; headless runs are answered at once.
    if (!opt.headless) RewardAdOverlay::Install();
    return -1;
}

void RunFrames(rt::Engine& engine, const AppOptions& opt, Platform& platform) {
    const rt::InputScript* script = platform.script.get();
    if (script && script->hasFrameTimes()) {
        // A recording, or a script that states its frame time: every frame takes
        // the game time it took when recorded, or the stated one (paced to it
        // when the run is in real time).
        for (long long f = rt::Time::frameCount() + 1; !engine.quitRequested() && (opt.frames < 0 || f <= opt.frames); ++f) {
            const float dt = script->FrameTime(f, opt.frameTime);
            const auto start = std::chrono::steady_clock::now();
            engine.Step(dt);
            if (opt.frames < 0) std::this_thread::sleep_until(start + std::chrono::duration<float>(dt));
        }
    } else if (opt.frames >= 0) {
        engine.Run(opt.frames, opt.frameTime);
    } else {
        platform.display->RunRealtime(engine, FrameCap::Chooser());
    }
    if (platform.recorder) platform.recorder->Close();
}

int FinishPlatform(int exitCode, const AppOptions& opt, const Platform& platform) {
    // The script logged its failure; a quiet log (--log-level off) still says why, once.
    if (platform.script && !platform.script->failure().empty()) {
        if (!rt::LogShowsOnStderr(rt::LogLevel::Error)) std::fprintf(stderr, "arena: %s\n", platform.script->failure().c_str());
        return 2;
    }
    if (exitCode != 0) return exitCode;
    if (!opt.screenshot.empty() && platform.display && !platform.display->screenshotWritten())
        return Fail(1, "the screenshot " + opt.screenshot + " was not written (the run ended before frame " +
                           std::to_string(opt.frames) + ", or the file could not be written)");
    return 0;
}
