// Fitting a root laid out for 1280 units to shorter and taller stages, and
// the smallest text the stage draws.

#include "FakeCanvas.h"
#include "UiKitTestSupport.h"

#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

namespace {

using namespace rt::ui;

class LayoutTest : public uikit_test::UiKitTest {};

// The root owns the box once AddChild has taken the pointer, so the returned pointer is only
// borrowed and lasts no longer than the root. The name matters because fitted regions refer to
// their neighbours by it.
Widget* AddBox(Panel& root, const std::string& name, Anchor a, glm::vec2 xy, glm::vec2 size) {
    auto w = std::make_unique<Panel>();
    w->setName(name);
    w->anchor = a;
    w->setXY(xy);
    w->setSize(size);
    return root.AddChild(std::move(w));
}

// Against 1280, a stage of 960 is 320 shorter: the bottom box moves up the full 320 (1100 to 780),
// the middle one half of that (500 to 340), and the spread one keeps its share of the height (640
// * 0.75 = 480). At 1680 the same rules give +400, +200 and a factor of 1.3125.
TEST_F(LayoutTest, EachAnchorFollowsTheHeightItsOwnWay) {
    struct Case {
        float height;
        float top, bottom, middle, spread;
    };
    // Children at y 100 (top), 1100 (bottom), 500 (middle), 640 (spread).
    const Case cases[] = {{1280, 100, 1100, 500, 640}, {960, 100, 780, 340, 480}, {1680, 100, 1500, 700, 840}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Panel root;
        root.setSize(720, c.height);
        Widget* top = AddBox(root, "top", Anchor::Top, {0, 100}, {720, 100});
        Widget* bottom = AddBox(root, "bottom", Anchor::Bottom, {0, 1100}, {720, 180});
        Widget* middle = AddBox(root, "middle", Anchor::Middle, {60, 500}, {600, 280});
        Widget* spread = AddBox(root, "spread", Anchor::Spread, {0, 640}, {720, 10});
        FitToHeight(root, 1280);
        EXPECT_FLOAT_EQ(top->y(), c.top);
        EXPECT_FLOAT_EQ(bottom->y(), c.bottom);
        EXPECT_FLOAT_EQ(middle->y(), c.middle);
        EXPECT_FLOAT_EQ(spread->y(), c.spread);
        // Again (a resize back and forth) starts from the package's positions.
        root.setSize(720, 1280);
        // A fit that worked from the current positions would see no height difference here and
        // leave the bottom box at 780 after the 960 case.
        FitToHeight(root, 1280);
        EXPECT_FLOAT_EQ(bottom->y(), 1100);
    }
}

// At 1280 the gap from 120 to 760 is exactly the region's 640, so the scale is 1. At 1680 the foot
// moves down to 1160 and the gap outgrows the region, yet the scale must stay at 1 or below.
TEST_F(LayoutTest, AFittedRegionShrinksIntoItsGapAndNeverGrows) {
    for (float height : {1280.0f, 960.0f, 1680.0f}) {
        SCOPED_TRACE(height);
        Panel root;
        root.setSize(720, height);
        AddBox(root, "head", Anchor::Top, {0, 0}, {720, 120});
        Widget* hero = AddBox(root, "hero", Anchor::Fit, {110, 120}, {500, 640});
        hero->fitAbove = "head";
        // The foot does not exist yet when it is named, so the name has to be looked up during the
        // fit.
        hero->fitBelow = "foot";
        Widget* foot = AddBox(root, "foot", Anchor::Bottom, {0, 760}, {720, 520});
        FitToHeight(root, 1280);
        const rt::Rect box = ScaledBox(*hero);
        EXPECT_GE(box.y, 120.0f - 1e-3f);
        EXPECT_LE(box.y + box.h, foot->y() + 1e-3f);
        EXPECT_NEAR(box.x + box.w * 0.5f, 360.0f, 1e-3f) << "centred where the package put it";
        EXPECT_LE(hero->scale().x, 1.0f);
        EXPECT_FLOAT_EQ(hero->scale().x, hero->scale().y);
        if (height < 1280) {
            // At 960 the foot moves from 760 to 440, which leaves 320 under the head: 320 / 640 =
            // 0.5.
            EXPECT_FLOAT_EQ(hero->scale().x, (760.0f - 320.0f - 120.0f) / 640.0f);
        }
    }
}

TEST_F(LayoutTest, ABlockMovesAsOneAndShrinksToTheHeightWithWhatHangsOverItsEdge) {
    Panel root;
    root.setSize(720, 960);
    auto* dialog = static_cast<Panel*>(AddBox(root, "dialog", Anchor::Block, {60, 150}, {600, 940}));
    // A close button hanging 40 units over the dialog's top edge.
    auto close = std::make_unique<Button>();
    // The position is relative to the dialog, so the button's top is at 150 - 40 = 110 in the
    // root. That makes it the top of the whole block.
    close->setXY(540, -40);
    close->setSize(80, 80);
    Widget* x = dialog->AddChild(std::move(close));
    Widget* button = AddBox(root, "button", Anchor::Block, {200, 1100}, {320, 100});
    FitToHeight(root, 1280);
    // The block ran from 110 to 1200: 1090 units into 960.
    const float k = 960.0f / 1090.0f;
    EXPECT_FLOAT_EQ(dialog->scale().x, k);
    EXPECT_FLOAT_EQ(button->scale().x, k);
    EXPECT_NEAR(x->GlobalRect().y, 0.0f, 1e-3f);
    EXPECT_NEAR(button->GlobalRect().y + button->GlobalRect().h, 960.0f, 1e-3f);
    // The dialog ends at 150 + 940 = 1090 and the button starts at 1100, so the 10 units between
    // them become about 8.8.
    EXPECT_NEAR(button->GlobalRect().y - (dialog->GlobalRect().y + dialog->GlobalRect().h), (1100.0f - 1090.0f) * k,
                1e-3f)
        << "the gap between them shrinks with them";
    // Where it fits, it keeps its distance to the centre.
    root.setSize(720, 1680);
    FitToHeight(root, 1280);
    EXPECT_FLOAT_EQ(dialog->scale().x, 1.0f);
    // With 400 spare units, half of them go above the block.
    EXPECT_FLOAT_EQ(dialog->y(), 150.0f + 200.0f);
}

// The size asked for is pixels per unit * inherited scale * font size, and 12 px is the floor. For
// example, 1.5 * 0.3 * 25 = 11.25 is raised to 12, while 1.5 * 0.5 * 25 = 18.75 is left alone.
TEST_F(LayoutTest, TextScaledDownIsStillDrawnAtTheMinimum) {
    struct Case {
        int w, h;
        float scale, font, pixels;
    };
    const Case cases[] = {
        {360, 640, 1.0f, 30, 15},      // 0.5 px a unit, large enough as it is
        {360, 640, 0.3f, 25, 12},      // a far fighter's name: 3.75 px asked, 12 drawn
        {1080, 1920, 0.3f, 25, 12},    // 11.25 px asked
        {1080, 1920, 0.5f, 25, 18.75f},
        {960, 540, 1.0f, 20, 12},      // a landscape window's stage: 0.5625 px a unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " scale " << c.scale);
        rt::Screen::width = c.w;
        rt::Screen::height = c.h;
        Panel root;
        // The stage size depends on the screen, so it is read after the screen has been set for
        // this case.
        root.setSize(stage().size());
        auto holder = std::make_unique<Panel>();
        // The scale sits on the parent, so the minimum has to take inherited scale into account
        // and not just the label's own.
        holder->setScale(c.scale, c.scale);
        holder->setSize(300, 60);
        auto* label = static_cast<Label*>(
            static_cast<Panel*>(root.AddChild(std::move(holder)))->AddChild(std::make_unique<Label>()));
        label->setSize(300, 60);
        label->setFontSize(c.font);
        label->setText("name");
        stage().AddRoot(&root);
        uikit_test::FakeCanvas canvas;
        stage().Draw(canvas);
        // The root lives on this iteration's stack, so it must leave the stage before the scope
        // ends. Doing so ahead of the ASSERT keeps an early return from leaving a dangling root
        // behind.
        stage().RemoveRoot(&root);
        const auto* t = canvas.FindText("name");
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->textPixels, c.pixels, 1e-3f);
    }
}

}  // namespace
