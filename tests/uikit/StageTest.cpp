// The stage: touches on the interface, clicks, draw order, content scale, tweens.

#include "platform/core/SceneObject.h"
#include "platform/ui/List.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/Widgets.h"
#include "uikit/UiKitTestSupport.h"

#include <gmock/gmock.h>

using namespace rt::ui;
using uikit_test::UiKitTest;

namespace {

// The face covers its whole button, so a touch on the button lands on the picture. The low and
// high images share only the square from (350, 1050) to (400, 1100), which lets a test touch
// either one alone or both at once.
const char* kHud = R"({
  "name": "hud",
  "components": {
    "Main": { "size": [720, 1280],
      "children": [
        { "type": "Graph", "name": "bg", "shape": "empty", "size": [720, 1280], "touchable": false },
        { "type": "Button", "name": "pauseBtn", "xy": [600, 20], "size": [100, 100],
          "children": [ { "type": "Image", "name": "face", "size": [100, 100] } ] },
        { "type": "Label", "name": "hidden", "xy": [0, 0], "size": [200, 200], "visible": false },
        { "name": "group", "xy": [0, 600], "size": [720, 200], "touchable": false,
          "children": [ { "type": "Image", "name": "blocked", "size": [720, 200] } ] },
        { "type": "Image", "name": "low", "xy": [300, 1000], "size": [100, 100], "sortingOrder": 0 },
        { "type": "Image", "name": "high", "xy": [350, 1050], "size": [100, 100], "sortingOrder": 5 }
      ] } } })";

class StageTest : public UiKitTest {
protected:
    // The base SetUp empties the stage and the package set, so the package can only be added after
    // it. The package name is set before ui() is asked for the tree.
    void SetUp() override {
        UiKitTest::SetUp();
        AddPackage(kHud);
        rt::SceneObject* o = rt::CreateObject("hud");
        panel = o->AddComponent<UIPanel>();
        panel->packageName = "hud";
        root = panel->ui();
    }
    // Both pointers are borrowed from the scene object made in SetUp, and a test that destroys
    // that object must not use them afterwards.
    UIPanel* panel = nullptr;
    Panel* root = nullptr;
};

TEST_F(StageTest, TouchOnInterfaceAndTouchedObject) {
    struct Case {
        float x, y;
        bool onUI;
        const char* target;  // nullptr: none
    };
    const Case cases[] = {
        {650, 70, true, "face"},      // a button's picture
        {100, 100, false, nullptr},   // an invisible label and a background that takes no touches
        {100, 700, false, nullptr},   // inside a group that takes no touches
        {360, 1060, true, "high"},    // overlap: the higher sorting order is on top
        {310, 1010, true, "low"},
        {10, 1270, false, nullptr},
    };
    std::vector<bool> seen;
    // The handler asks the stage during dispatch, so the hit test must be finished before the
    // handlers run. Asking only after the frame would not show that order.
    stage().onTouchBegin().Add([&](const StageTouch&) { seen.push_back(stage().isTouchOnUI()); });
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        Touch(rt::TouchPhase::Down, k.x, k.y);
        EXPECT_EQ(stage().isTouchOnUI(), k.onUI);
        Widget* t = stage().touchTarget();
        if (k.target) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->name(), k.target);
        } else {
            EXPECT_EQ(t, nullptr);
        }
        // Releasing ends the touch, so the next case starts with a fresh press.
        Touch(rt::TouchPhase::Up, k.x, k.y);
    }
    // The stage's own handlers already see the answer for their touch.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].onUI) << i;
}

// Both panels cover the full stage, so the sorting order (11 over 5) alone decides which one gets
// the touch. The dialog has no children, so its own opaque root is the target.
TEST_F(StageTest, RootsStackBySortingOrderAndLeaveWhenHidden) {
    AddPackage(R"({ "name": "dlg", "components": { "Main": { "size": [720, 1280], "opaque": true } } })");
    rt::SceneObject* o = rt::CreateObject("dlg");
    auto* dlg = o->AddComponent<UIPanel>();
    dlg->packageName = "dlg";
    dlg->ui();
    dlg->setSortingOrder(11);
    panel->setSortingOrder(5);
    Touch(rt::TouchPhase::Down, 650, 70);
    ASSERT_NE(stage().touchTarget(), nullptr);
    EXPECT_EQ(stage().touchTarget()->name(), "Main") << "the opaque dialog covers the HUD";
    Touch(rt::TouchPhase::Up, 650, 70);

    // No frame runs between switching the object and asking the stage, so the root must leave and
    // return at once.
    o->SetActive(false);
    EXPECT_FALSE(stage().HasRoot(dlg->ui()));
    Touch(rt::TouchPhase::Down, 650, 70);
    EXPECT_EQ(stage().touchTarget()->name(), "face");
    Touch(rt::TouchPhase::Up, 650, 70);
    o->SetActive(true);
    EXPECT_TRUE(stage().HasRoot(dlg->ui()));

    // Drawing follows the same order.
    uikit_test::FakeCanvas canvas;
    dlg->ui()->AddChild(std::make_unique<Label>())->setText("on top");
    root->GetChild<Button>("pauseBtn")->AddChild(std::make_unique<Label>())->setText("below");
    stage().Draw(canvas);
    // The calls are recorded in the order they are drawn, so a larger index means drawn later and
    // on top. The -1 marks a text that was not drawn; without the two ASSERTs a missing \"below\"
    // would pass the final comparison.
    int below = -1, above = -1;
    for (int i = 0; i < static_cast<int>(canvas.calls.size()); ++i) {
        if (canvas.calls[i].text == "below") below = i;
        if (canvas.calls[i].text == "on top") above = i;
    }
    ASSERT_GE(below, 0);
    ASSERT_GE(above, 0);
    EXPECT_LT(below, above);
}

TEST_F(StageTest, ClickNeedsDownAndUpOnTheSameButton) {
    auto* btn = root->GetChild<Button>("pauseBtn");
    int clicks = 0;
    btn->onClick.Add([&] { ++clicks; });
    Tap(650, 70);
    EXPECT_EQ(clicks, 1);
    // Pressed and then released elsewhere: no click.
    Touch(rt::TouchPhase::Down, 650, 70);
    EXPECT_LT(btn->pressScale, 1.0f) << "shown pressed";
    // The point (100, 900) lies below the group, which ends at y 800, so the release hits no
    // widget at all.
    Touch(rt::TouchPhase::Move, 100, 900);
    Touch(rt::TouchPhase::Up, 100, 900);
    EXPECT_EQ(clicks, 1);
    // The pressed look must end with the touch even when the release gives no click.
    EXPECT_FLOAT_EQ(btn->pressScale, 1.0f);
    // A hidden button takes no clicks.
    btn->setVisible(false);
    Tap(650, 70);
    EXPECT_EQ(clicks, 1);
}

// The button is part of the tree its own click handler tears down, so the stage must get through
// the rest of the dispatch without relying on it. After the tap neither btn nor root may be used
// here.
TEST_F(StageTest, ClickHandlerMayDestroyTheTree) {
    auto* btn = root->GetChild<Button>("pauseBtn");
    rt::SceneObject* o = &panel->object();
    // Deactivating first takes the root off the stage before the object is destroyed.
    btn->onClick.Add([&] { panel->object().SetActive(false); rt::Destroy(o); });
    Tap(650, 70);
    Frames(1);
    EXPECT_TRUE(stage().roots().empty());
}

// The scale is the width ratio 1080 / 720 = 1.5, not the height ratio 2340 / 1280 (about 1.83).
// The spare height becomes extra units instead: 2340 / 1.5 = 1560.
TEST_F(StageTest, ContentScaleMapsScreenPixelsToDesignUnits) {
    rt::Screen::width = 1080;
    rt::Screen::height = 2340;
    EXPECT_FLOAT_EQ(stage().contentScale(), 1.5f);
    EXPECT_FLOAT_EQ(stage().size().x, 720.0f);
    EXPECT_FLOAT_EQ(stage().size().y, 1560.0f);
    Frames(1);  // the panel follows the stage size
    EXPECT_FLOAT_EQ(root->height(), 1560.0f);
    // Touches arrive in screen pixels, so the design point (650, 70) is pressed at (975, 105).
    Touch(rt::TouchPhase::Down, 650 * 1.5f, 70 * 1.5f);
    ASSERT_NE(stage().touchTarget(), nullptr);
    EXPECT_EQ(stage().touchTarget()->name(), "face");
    Touch(rt::TouchPhase::Up, 650 * 1.5f, 70 * 1.5f);

    uikit_test::FakeCanvas canvas;
    root->GetChild<Button>("pauseBtn")->AddChild(std::make_unique<Label>())->setText("p");
    stage().Draw(canvas);
    const auto* t = canvas.FindText("p");
    ASSERT_NE(t, nullptr);
    // The label sits at the button's corner, (600, 20) in units, which is (900, 30) in pixels.
    EXPECT_FLOAT_EQ(t->rect.x, 900.0f);
    EXPECT_FLOAT_EQ(t->rect.y, 30.0f);
}

TEST_F(StageTest, StageTouchEventsReachHandlersWhereverTheyLand) {
    std::vector<std::string> log;
    stage().onTouchBegin().Add([&](const StageTouch& t) { log.push_back("b" + std::to_string(int(t.stage.x))); });
    stage().onTouchMove().Add([&](const StageTouch& t) { log.push_back("m" + std::to_string(int(t.stage.x))); });
    // Add returns an id, and Remove takes that id to unhook this one handler.
    int endId = stage().onTouchEnd().Add([&](const StageTouch& t) { log.push_back("e" + std::to_string(int(t.stage.x))); });
    Touch(rt::TouchPhase::Down, 100, 900);
    Touch(rt::TouchPhase::Move, 120, 900);
    Touch(rt::TouchPhase::Up, 130, 900);
    stage().onTouchEnd().Remove(endId);
    Tap(650, 70);
    // The tap on the button still reaches the begin handler, so a widget under the finger does not
    // hide the touch from the stage. There is no \"e650\" because the end handler was removed, and
    // no \"m650\" because a tap sends no move.
    EXPECT_THAT(log, testing::ElementsAre("b100", "m120", "e130", "b650"));
}

TEST_F(StageTest, TweensScaleWidgetsAndMoveObjectsThenComplete) {
    Widget* w = root->GetChild("low");
    w->setScale(0, 0);
    bool scaled = false;
    stage().TweenScale(w, {1, 1}, 0.5f, [&] { scaled = true; });
    rt::SceneObject* o = rt::CreateObject("orb");
    bool moved = false;
    o->transform().setLocalPosition({0, 0, 0});
    stage().TweenMoveLocal(o, {2, 4, 6}, 0.25f, [&] { moved = true; });
    // At 0.3 s the 0.25 s move is over and the 0.5 s scale is still running; six more frames reach
    // 0.6 s and end that too.
    Frames(6, 0.05f);  // 0.3 s
    EXPECT_TRUE(moved);
    EXPECT_FALSE(scaled);
    // The comparison is exact, so the last step must set the target itself and not a value close
    // to it.
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(2, 4, 6));
    EXPECT_GT(w->scale().x, 0.5f);
    EXPECT_LT(w->scale().x, 1.0f);
    Frames(6, 0.05f);
    EXPECT_TRUE(scaled);
    EXPECT_EQ(w->scale(), glm::vec2(1, 1));
    EXPECT_EQ(stage().ActiveTweens(), 0);

    // A tween whose widget goes away just ends.
    bool late = false;
    Widget* high = root->GetChild("high");
    stage().TweenScale(high, {2, 2}, 1.0f, [&] { late = true; });
    root->RemoveChild(high);
    // The 1.5 s run past the tween's 1 s, so a callback that was still pending would have fired by
    // now.
    Frames(30, 0.05f);
    EXPECT_FALSE(late);
    EXPECT_EQ(stage().ActiveTweens(), 0);
}

// A canvas whose picture nobody sees (a headless run's).
class UnseenCanvas : public uikit_test::FakeCanvas {
public:
    // Only this answer differs from the fake canvas. Calls are still recorded, so an empty list
    // shows that nothing was drawn.
    bool shown() const override { return false; }
};

TEST_F(StageTest, AnUnseenCanvasGetsTheLayoutADrawWouldDoAndNoDrawing) {
    // Labels fitted to their text when drawn: one shown, one under a hidden
    // group, one under a transparent one (a draw passes both by).
    auto label = [](const char* name, Panel* parent) {
        auto l = std::make_unique<Label>();
        l->setName(name);
        l->autoSize = true;
        l->setText("12345");
        l->setFontSize(40.0f);  // the size is fitted again at the next draw
        return static_cast<Label*>(parent->AddChild(std::move(l)));
    };
    auto group = [this](const char* name) {
        auto g = std::make_unique<Panel>();
        g->setName(name);
        return static_cast<Panel*>(root->AddChild(std::move(g)));
    };
    Label* shown = label("shown", root);
    Panel* hidden = group("hiddenGroup");
    hidden->setVisible(false);
    Label* underHidden = label("underHidden", hidden);
    Panel* clear = group("clearGroup");
    clear->setAlpha(0.0f);
    Label* underClear = label("underClear", clear);

    struct Run {
        glm::vec2 shown, underHidden, underClear;
        std::size_t calls;
    };
    std::vector<Run> runs;
    for (bool seen : {true, false}) {
        uikit_test::FakeCanvas drawn;
        UnseenCanvas unseen;
        // Both passes go through the same code, and only the canvas installed for the frame
        // differs.
        uikit_test::FakeCanvas& canvas = seen ? drawn : unseen;
        rt::SetCanvas(&canvas);
        for (Label* l : {shown, underHidden, underClear}) {
            // Clearing the size keeps a result of the first pass from being taken for the second
            // one's.
            l->setSize(0, 0);
            l->setFontSize(40.0f);  // stale again: only a draw (or its layout) fits it
        }
        Frames(1);
        runs.push_back({shown->size(), underHidden->size(), underClear->size(), canvas.calls.size()});
        // Both canvases die at the end of this iteration, so the global pointer must be cleared
        // first.
        rt::SetCanvas(nullptr);
    }
    EXPECT_EQ(runs[0].shown, glm::vec2(100, 40)) << "5 characters of 40 px on the fake canvas";
    EXPECT_EQ(runs[1].shown, runs[0].shown);
    EXPECT_EQ(runs[0].underHidden, glm::vec2(0, 0)) << "a draw passes hidden and transparent groups by";
    EXPECT_EQ(runs[1].underHidden, runs[0].underHidden);
    EXPECT_EQ(runs[1].underClear, runs[0].underClear);
    // Without this check, the zero expected for the unseen canvas could hold simply because no
    // frame ever drew.
    EXPECT_GT(runs[0].calls, 0u);
    EXPECT_EQ(runs[1].calls, 0u) << "nothing drawn on a canvas nobody sees";
}

TEST_F(StageTest, TextInputTakesTypedTextWhileFocused) {
    auto input = std::make_unique<TextInput>();
    input->setName("nick");
    input->setXY(100, 300);
    input->setSize(300, 60);
    // The limit counts characters, not bytes: the first text is four characters but eight bytes in
    // UTF-8. It fills the field, so the \"cd\" that follows is dropped.
    input->maxLength = 4;
    // The raw pointer is taken before the move, which leaves the unique_ptr empty.
    TextInput* in = input.get();
    root->AddChild(std::move(input));
    Tap(150, 320);
    EXPECT_TRUE(in->focused());
    rt::Input::PushText("小明ab");
    rt::Input::PushText("cd");
    Frames(1);
    EXPECT_EQ(in->text(), "小明ab");
    rt::Input::PushKey({"Backspace", true});
    Frames(1);
    EXPECT_EQ(in->text(), "小明a");
    rt::Input::PushKey({"Backspace", true});
    rt::Input::PushKey({"Backspace", true});
    Frames(1);
    // Two key presses in one frame both count, and the second removes a whole three-byte
    // character.
    EXPECT_EQ(in->text(), "小");
    Tap(650, 1200);  // elsewhere
    EXPECT_FALSE(in->focused());
    rt::Input::PushText("x");
    Frames(1);
    EXPECT_EQ(in->text(), "小");
}

}  // namespace

namespace {

TEST_F(StageTest, AHostedObjectIsDrawnInsideItsGraphClippedAndOnlyWhileActive) {
    auto* host = static_cast<Graph*>(root->AddChild(std::make_unique<Graph>()));
    host->shape = GraphShape::Empty;
    host->setXY(100, 200);
    host->setSize(300, 400);
    rt::SceneObject* hero = rt::CreateObject("RoleParent");
    hero->transform().setLocalPosition({150, -200, -100});
    host->SetNativeObject(hero);

    uikit_test::FakeCanvas canvas;
    stage().Draw(canvas);
    // Exactly one call is required, which also makes sure the search below finds something before
    // the pointer is used.
    ASSERT_EQ(canvas.Count("object"), 1);
    const uikit_test::DrawCall* drawn = nullptr;
    for (const auto& c : canvas.calls) {
        if (c.kind == "object") drawn = &c;
    }
    EXPECT_EQ(drawn->text, "RoleParent");
    // Its local y is up, the interface's down: (150, -200) inside the graph is (150, 200) below its corner.
    const float s = stage().contentScale();
    // On the fixture's 720 x 1280 screen the scale is 1, so the object is expected at (250, 400).
    EXPECT_NEAR(drawn->rect.x, (100 + 150) * s, 1e-3f);
    EXPECT_NEAR(drawn->rect.y, (200 + 200) * s, 1e-3f);
    EXPECT_TRUE(canvas.clipRects.empty()) << "the clip is popped again";

    hero->SetActive(false);
    // The first draw's call has to be cleared, or it would be counted again below.
    canvas.Clear();
    stage().Draw(canvas);
    EXPECT_EQ(canvas.Count("object"), 0);
}

}  // namespace
