#pragma once
// A fresh engine and an empty stage and package set for each toolkit test;
// touches go through the real input path (pushed, then a frame runs).

#include "platform/core/Input.h"
#include "platform/core/Json.h"
#include "platform/ui/Package.h"
#include "platform/ui/Stage.h"
#include "support/TestEngine.h"
#include "uikit/FakeCanvas.h"

namespace uikit_test {

class UiKitTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedW_ = rt::Screen::width;
        savedH_ = rt::Screen::height;
        rt::Screen::width = 720;
        rt::Screen::height = 1280;
        rt::Input::Reset();
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        rt::ui::Packages::ForgetLogged();
    }
    void TearDown() override {
        rt::SetCanvas(nullptr);
        rt::ui::Stage::Get().Reset();
        rt::ui::Packages::RemoveAll();
        rt::ui::Packages::ForgetLogged();
        rt::Input::Reset();
        rt::Screen::width = savedW_;
        rt::Screen::height = savedH_;
        EngineTest::TearDown();
    }
    rt::ui::Package* AddPackage(const char* json) {
        auto j = rt::ParseJsonObject(json);
        EXPECT_TRUE(j.has_value()) << json;
        return j ? rt::ui::Packages::AddPackageFromJson(*j) : nullptr;
    }
    // One touch event in the next frame.
    void Touch(rt::TouchPhase phase, float x, float y, int id = 0) {
        rt::Input::PushTouch({phase, id, {x, y}});
        Frames(1);
    }
    void Tap(float x, float y) {
        Touch(rt::TouchPhase::Down, x, y);
        Touch(rt::TouchPhase::Up, x, y);
    }
    rt::ui::Stage& stage() { return rt::ui::Stage::Get(); }

private:
    int savedW_ = 0, savedH_ = 0;
};

}  // namespace uikit_test
