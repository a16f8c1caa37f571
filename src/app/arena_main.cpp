// arena: the game.

#include "app/AppLifecycle.h"
#include "app/Backend.h"
#include "app/Boot.h"
#include "app/Components.h"
#include "app/GameManager.h"
#include "app/Options.h"
#include "app/PlatformSetup.h"
#include "app/QuickMatch.h"
#include "frame/Developer.h"
#include "frame/TextManager.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Locale.h"

#include <cstdio>

int main(int argc, char** argv) {
    AppOptions opt;
    std::string error;
    if (!ParseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "arena: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    rt::LogLevel level;
    if (!rt::ParseLogLevel(opt.logLevel, level)) {
        std::fprintf(stderr, "arena: unknown log level %s\n%s", opt.logLevel.c_str(), UsageText());
        return 2;
    }
    rt::SetLogLevel(level);
    TextManager::SetCommandLineLanguage(opt.language);
    if (!opt.headless) TextManager::SetSystemLanguages(rt::PreferredLanguages());
    if (!opt.dataDir.empty()) rt::Paths::SetData(opt.dataDir);
    if (rt::Paths::EnsureDir(rt::Paths::Data())) rt::SetLogFile(rt::Paths::Join(rt::Paths::Data(), "arena.log"));
    rt::LogInfo(rt::Cat("arena starting; data in ", rt::Paths::Data(), ", content in ", rt::Paths::Content()));

    // The backend must answer before the boot sequence logs in.
    Backend backend;
    if (!backend.Start(opt.netFlags, opt.frames >= 0, error)) {
        rt::ReportError("arena", error);
        return 1;
    }

    int exitCode = 0;
    {
        rt::Engine engine;
        RegisterAllComponents();
        Platform platform;
        if (int rc = StartPlatform(engine, opt, platform); rc >= 0) return rc;
        AppLifecycle lifecycle(engine);
        if (!engine.LoadScene(opt.scene.empty() ? "Boot" : opt.scene)) {
            rt::LogError("the boot scene could not be loaded; see the lines above");
            return 1;
        }
        // A scene with the boot object is the game: every manager, before the
        // first frame, so the boot sequence finds them. A scene without one (a
        // picture test) runs on the runtime alone.
        if (GameManager::Existing()) CreateManagers();
        Developer::SetDebugKeys(opt.debugKeys);
        if (opt.quickMatch) StartQuickMatch(opt.stage, opt.hero);
        // Counted runs (--frames N) are for tests and tools: as fast as the machine goes.
        RunFrames(engine, opt, platform);
        exitCode = engine.exitCode();
        exitCode = FinishPlatform(exitCode, opt, platform);
    }
    backend.Stop();
    rt::KeyValueStore::SetDefault(nullptr);
    rt::LogInfo(rt::Cat("arena exiting with code ", exitCode, " after ", rt::Time::frameCount(), " frames"));
    rt::CloseLogFile();
    return exitCode;
}
