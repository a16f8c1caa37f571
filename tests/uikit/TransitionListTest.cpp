// Transitions (timelines, completion, loops) and virtual lists (recycling,
// scrolling by drag with inertia, item clicks).

#include "platform/ui/List.h"
#include "platform/ui/Transition.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/Widgets.h"
#include "uikit/UiKitTestSupport.h"

#include <gmock/gmock.h>

#include <set>

using namespace rt::ui;
using uikit_test::UiKitTest;

namespace {

// Steps time in frames of known length to check timelines that change widget properties, and sends
// touches and scroll positions to lists that fill row widgets on demand. The transition tests
// create the tree straight from the package and own it through `root`, so a timeline plays without
// any panel on the stage. The list tests go through a panel, because drags and taps have to arrive
// by way of the stage. Their item renderer notes each index it is asked for, which shows which
// rows were filled and which were left alone.
const char* kAnim = R"({
  "name": "anim",
  "components": {
    "Main": { "size": [720, 1280],
      "children": [
        { "type": "Label", "name": "tip", "xy": [0, 100], "size": [200, 40], "text": "a" } ],
      "transitions": [
        { "name": "open", "items": [
          { "time": 0, "duration": 0.5, "target": "tip", "prop": "xy", "from": [0, 100], "to": [100, 100], "ease": "Linear" },
          { "time": 0.5, "target": "tip", "prop": "text", "value": "b" },
          { "time": 0.2, "duration": 0.8, "target": "tip", "prop": "alpha", "from": 1, "to": 0 } ] },
        { "name": "empty", "items": [] },
        { "name": "broken", "items": [ { "time": 0, "duration": 0.1, "target": "ghost", "prop": "alpha", "to": 0 } ] }
      ] } } })";

// The total is the latest end among the items: 0.2 + 0.8 = 1.0 s for the alpha item. At 0.25 s the
// linear 0.5 s move is halfway, x = 50. At 0.55 s it has ended and the text item at 0.5 s has
// fired. At 1.05 s the callback has run, and further frames must not run it again.
TEST_F(UiKitTest, TransitionRunsItsTimelineAndCompletesOnce) {
    AddPackage(kAnim);
    auto root = Packages::CreateObject("anim", "Main");
    auto* main = static_cast<Panel*>(root.get());
    Transition* t = main->GetTransition("open");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->totalDuration(), 1.0f);
    Widget* tip = main->GetChild("tip");
    int done = 0;
    t->Play([&] { ++done; });
    EXPECT_TRUE(t->playing());
    Frames(5, 0.05f);  // 0.25 s
    EXPECT_NEAR(tip->x(), 50.0f, 0.01f);
    EXPECT_EQ(tip->text(), "a");
    Frames(6, 0.05f);  // 0.55 s
    EXPECT_FLOAT_EQ(tip->x(), 100.0f);
    EXPECT_EQ(tip->text(), "b");
    EXPECT_EQ(done, 0);
    Frames(10, 0.05f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->playing());
    EXPECT_FLOAT_EQ(tip->alpha(), 0.0f);
    Frames(10, 0.05f);
    EXPECT_EQ(done, 1);
}

TEST_F(UiKitTest, TransitionRoundsLoopsAndStops) {
    AddPackage(kAnim);
    auto root = Packages::CreateObject("anim", "Main");
    auto* main = static_cast<Panel*>(root.get());
    Transition* t = main->GetTransition("open");
    int done = 0;
    // Two rounds of 1 s complete once, after the last: 1.5 s is still inside the second round and
    // 2.1 s is past it.
    t->Play([&] { ++done; }, 2);
    Frames(30, 0.05f);  // 1.5 s: in the second round
    EXPECT_EQ(done, 0);
    Frames(12, 0.05f);
    EXPECT_EQ(done, 1);

    // -1 rounds means looping without end; 100 frames are 5 s, or five full rounds.
    t->Play([&] { ++done; }, -1);
    Frames(100, 0.05f);
    EXPECT_TRUE(t->playing()) << "a loop never completes";
    EXPECT_EQ(done, 1);
    // The second argument decides whether the completion callback runs: false here leaves `done`
    // at 1, true further down calls it.
    t->Stop(true, false);
    EXPECT_FALSE(t->playing());
    EXPECT_EQ(done, 1);

    // Stop may run the completion; a restart drops the earlier one.
    t->Play([&] { done += 10; });
    // Playing again while already playing replaces the callback without calling it. Stop then adds
    // only 100, giving 1 + 100 = 101 and not 111.
    t->Play([&] { done += 100; });
    t->Stop(true, true);
    EXPECT_EQ(done, 101);

    // An empty timeline completes on the next frame; a missing target is skipped.
    bool emptyDone = false, brokenDone = false;
    main->GetTransition("empty")->Play([&] { emptyDone = true; });
    main->GetTransition("broken")->Play([&] { brokenDone = true; });
    Frames(3, 0.05f);
    EXPECT_TRUE(emptyDone);
    EXPECT_TRUE(brokenDone);
}

// Destroying the tree also drops its running transition, callback included. The 1.5 s of frames
// outlast the 1 s timeline, so a callback that survived would show up.
TEST_F(UiKitTest, TransitionOfADestroyedTreeStopsTicking) {
    AddPackage(kAnim);
    auto root = Packages::CreateObject("anim", "Main");
    bool done = false;
    static_cast<Panel*>(root.get())->GetTransition("open")->Play([&] { done = true; });
    root.reset();
    Frames(30, 0.05f);
    EXPECT_FALSE(done);
}

TEST_F(UiKitTest, TransitionSurvivesItsTargetBeingRemoved) {
    AddPackage(kAnim);
    auto root = Packages::CreateObject("anim", "Main");
    auto* main = static_cast<Panel*>(root.get());
    bool done = false;
    main->GetTransition("open")->Play([&] { done = true; });
    // At 0.1 s the move is under way, while the alpha item (0.2 s) and the text item (0.5 s) have
    // yet to start. Removing the target now covers both running and pending items.
    Frames(2, 0.05f);
    main->RemoveChild(main->GetChild("tip"));  // destroyed here
    Frames(30, 0.05f);
    EXPECT_TRUE(done) << "the timeline still ends";
}

const char* kList = R"({
  "name": "lst",
  "components": {
    "Row": { "extends": "Button", "size": [600, 100],
             "children": [ { "type": "Label", "name": "title", "size": [600, 100] } ] },
    "Main": { "size": [720, 1280],
      "children": [
        { "type": "List", "name": "list", "xy": [60, 200], "size": [600, 450], "defaultItem": "ui://lst/Row",
          "lineGap": 10 } ] } } })";

// Puts a list of 100-unit rows with a 10-unit gap in a 450-unit view. The renderer is installed
// before any test sets the item count, because setNumItems fills the visible rows during the call.
// If the list is not found, the fatal check in SetUp keeps the test body from running.
class ListTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        AddPackage(kList);
        rt::SceneObject* o = rt::CreateObject("lst");
        auto* panel = o->AddComponent<UIPanel>();
        panel->packageName = "lst";
        list = panel->ui()->GetChild<List>("list");
        ASSERT_NE(list, nullptr);
        list->itemRenderer = [this](int index, Widget* item) {
            rendered.push_back(index);
            item->setText("row " + std::to_string(index));
            item->data = index;
        };
    }
    List* list = nullptr;
    std::vector<int> rendered;
};

TEST_F(ListTest, VirtualListRendersOnlyWhatIsInViewAndRecyclesItems) {
    list->setNumItems(50);
    // 450 units of view over 110-unit lines: rows 0..4 are (partly) in view.
    EXPECT_THAT(rendered, testing::ElementsAre(0, 1, 2, 3, 4));
    EXPECT_EQ(list->ItemsCreated(), 5);
    // There is no gap after the last row, hence the 10 taken off: 5500 - 10 - 450 = 5040.
    EXPECT_FLOAT_EQ(list->maxScroll(), 50 * 110 - 10 - 450.0f);

    std::set<Widget*> widgets;
    for (int i = 0; i < 5; ++i) widgets.insert(list->GetItem(i));
    rendered.clear();
    // The view now spans 230..680. Row 2 ends at 320 and row 6 starts at 660, so both are partly
    // visible. Rows 2..4 keep their widgets and are not rendered again; only 5 and 6 are, and rows
    // 0 and 1 have given theirs up.
    list->setScrollPos(230);  // rows 2..6
    EXPECT_THAT(rendered, testing::UnorderedElementsAre(5, 6));
    EXPECT_EQ(list->GetItem(0), nullptr);
    ASSERT_NE(list->GetItem(6), nullptr);
    EXPECT_EQ(list->GetItem(6)->text(), "row 6");
    EXPECT_FLOAT_EQ(list->GetItem(2)->y(), 2 * 110 - 230.0f);
    EXPECT_LE(list->ItemsCreated(), 6);

    // Scrolling the whole way reuses the same few widgets.
    for (float p = 0; p <= list->maxScroll(); p += 37) list->setScrollPos(p);
    // Steps of 37 stop at 5032, short of the 5040 maximum, so the end is set explicitly.
    list->setScrollPos(list->maxScroll());
    EXPECT_LE(list->ItemsCreated(), 6);
    ASSERT_NE(list->GetItem(49), nullptr);
    EXPECT_EQ(list->GetItem(49)->text(), "row 49");
    for (int i = 0; i < list->numChildren(); ++i) {
        Widget* w = list->GetChildAt(i);
        // Hidden widgets are spares waiting for reuse and may hold old text. A visible one must
        // show the text of the index it stands for now.
        if (!w->visible()) continue;
        EXPECT_EQ(w->text(), "row " + std::to_string(list->ItemIndexOf(w)));
    }

    // Fewer items than fit: the rest are hidden, nothing scrolls.
    rendered.clear();
    // The list shrinks while scrolled to its end, so the position has to be pulled back. Three
    // rows take 3 * 110 - 10 = 320 units, less than the view, and the maximum stops at 0 instead
    // of going to -130.
    list->setNumItems(3);
    EXPECT_THAT(rendered, testing::ElementsAre(0, 1, 2));
    EXPECT_FLOAT_EQ(list->scrollPos(), 0.0f);
    EXPECT_FLOAT_EQ(list->maxScroll(), 0.0f);
    int shown = 0;
    for (int i = 0; i < list->numChildren(); ++i) shown += list->GetChildAt(i)->visible();
    EXPECT_EQ(shown, 3);
}

// Virtual mode is switched off before the count is set. All 12 rows are then created and rendered
// at once, though only five fit in the view.
TEST_F(ListTest, NonVirtualListMakesEveryItem) {
    list->setVirtual(false);
    list->setNumItems(12);
    EXPECT_EQ(list->ItemsCreated(), 12);
    EXPECT_EQ(rendered.size(), 12u);
    EXPECT_NE(list->GetItem(11), nullptr);
}

TEST_F(ListTest, DragScrollsWithInertiaAndSwallowsTheClick) {
    list->setNumItems(50);
    int itemClicks = 0, buttonClicks = 0;
    list->onClickItem.Add([&](Widget*) { ++itemClicks; });
    // The handler belongs to the widget that shows row 1 now, not to the index; once scrolling
    // recycles that widget, it can stand for another row.
    list->GetItem(1)->onClick.Add([&] { ++buttonClicks; });

    // A tap on row 1 clicks it.
    Tap(300, 200 + 110 + 50);
    EXPECT_EQ(itemClicks, 1);
    EXPECT_EQ(buttonClicks, 1);

    // A fast upward drag scrolls, clicks nothing, and coasts after release.
    Touch(rt::TouchPhase::Down, 300, 600);
    for (int i = 1; i <= 6; ++i) Touch(rt::TouchPhase::Move, 300, 600 - 40.0f * i);
    EXPECT_TRUE(list->dragging());
    float atRelease = list->scrollPos();
    EXPECT_NEAR(atRelease, 240.0f, 0.5f) << "moves with the finger";
    Touch(rt::TouchPhase::Up, 300, 360);
    EXPECT_EQ(itemClicks, 1);
    EXPECT_EQ(buttonClicks, 1);
    Frames(10);
    EXPECT_GT(list->scrollPos(), atRelease);
    // These frames give the coasting time to die out; it must come to rest within the scroll
    // range.
    Frames(300);
    EXPECT_FALSE(list->moving());
    EXPECT_LE(list->scrollPos(), list->maxScroll());
}

// At 100 the view spans 100..550. Row 0 ends at 100 and row 5 starts at 550, right at the two
// edges, and both are still expected on the canvas; row 6 starts at 660. A single clip serves the
// whole list, not one per row.
TEST_F(ListTest, ClipsItemsToItsRectangle) {
    list->setNumItems(50);
    list->setScrollPos(100);
    uikit_test::FakeCanvas canvas;
    stage().Draw(canvas);
    EXPECT_EQ(canvas.clips, 1);
    // Rows 0..5 are drawn (row 0 half scrolled out), nothing else.
    EXPECT_NE(canvas.FindText("row 0"), nullptr);
    EXPECT_NE(canvas.FindText("row 5"), nullptr);
    EXPECT_EQ(canvas.FindText("row 6"), nullptr);
}

}  // namespace
