/*
 * Builds a process-wide lobby fixture whose constructor leaves `manager` ready for ShowViewUI or
 * OpenPopView. Frame steps the engine and then draws the stage, while Draw repeats only the
 * drawing, so a caller can time the interface without the engine. Canvas, stage and account are
 * reached through globals that the destructor clears, so one Lobby should live at a time.
 */
#pragma once
// The lobby benchmarks' set-up: the game's kinds, its templates and tables,
// an account with a hero, two skins, coins and four boxes, and the view
// manager of the boot scene (with a boot object that never boots). Frames
// draw through the real 2D batcher; nothing reaches a GPU.

#include "app/Boot.h"
#include "app/Components.h"
#include "app/GameManager.h"
#include "data/DataManager.h"
#include "frame/ResourcesManager.h"
#include "net/NetAccount.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/render/Canvas.h"
#include "platform/render/Render.h"
#include "platform/ui/Stage.h"
#include "ui/UIManager.h"

#include <memory>
#include <string>

namespace bench_support {

struct Lobby {
    std::unique_ptr<rt::Engine> engine;
    std::unique_ptr<rt::render::CanvasBatcher> canvas;
    // Not owned: it points into the engine's objects and stays null if the boot scene has no
    // object named UIManager.
    UIManager* manager = nullptr;

    Lobby() {
        rt::SetLogLevel(rt::LogLevel::Off);
        rt::SetLogToStderr(false);
        rt::AudioDevice::SetMode(rt::AudioDevice::Mode::Null);
        engine = std::make_unique<rt::Engine>();
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        RegisterAllComponents();
        CreateManagers(ManagerSet::Battle);
        ResourcesManager::Instance()->LoadAllNow();
        std::string text;
        rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "config/config.json"), text);
        DataManager::Instance()->SetDataManager(*rt::ParseJsonObject(text));
        // The adjacent literals join into one JSON document, so the comma ending a piece is part
        // of it.
        NetAccount::CurAccount().CreateAccountData(
            R"({"code":"0","token":"T","table_version":"V","app_setting":{"MainBgSp":"3;1"},)"
            R"("user":{"money":12000,"diamond":300,"level":7,"exp":40,"items":{"1":5},)"
            R"("equip_themes":{"1":1,"1000":102},"get_themes":[1,2,101,102,201],)"
            R"("box":[[1,1700000000],[2,1700000000],[3,1900000000],[4,1900000000]]},)"
            R"("user_base":{"nickname":"测试玩家","avatar":"headIcon_4"}})");
        canvas = std::make_unique<rt::render::CanvasBatcher>(true);
        std::string error;
        canvas->InitFont(error);
        rt::SetCanvas(canvas.get());
        rt::SceneObject* gm = rt::CreateObject("GameManager");
        // Deactivated before the component is added, so GameManager never sits on an active
        // object.
        gm->SetActive(false);
        gm->AddComponent<GameManager>();
        rt::ReadTextFile(rt::Paths::Join(rt::Paths::Content(), "scenes/Boot.json"), text);
        auto scene = rt::ParseJsonObject(text);
        for (const auto& o : (*scene)["objects"]) {
            // An object without a name yields "" and is skipped; only the UIManager node becomes a
            // template.
            if (o.value("name", "") != "UIManager") continue;
            rt::Template t;
            t.name = "UIManager";
            rt::ParseTemplateNode(o, t.root, error);
            manager = engine->Instantiate(t)->GetComponent<UIManager>();
        }
        CreateManagers();
        Frame();
    }
    ~Lobby() {
        // The global canvas pointer is cleared first, since `canvas` is freed after this body
        // ends. The engine goes next, while the canvas still exists.
        rt::SetCanvas(nullptr);
        engine.reset();
        rt::ui::Stage::Get().Reset();
        NetAccount::CurAccount().ResetForTests();
    }
    void Frame() {
        engine->Step(1.0f / 60.0f);
        Draw();
    }
    void Draw() {
        // Same size as rt::Screen in the constructor; change both together.
        canvas->BeginFrame(720, 1280);
        rt::ui::Stage::Get().Draw(*canvas);
    }
};

}  // namespace bench_support
