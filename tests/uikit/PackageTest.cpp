// Packages: building widget trees, controllers switching what the package
// binds to their pages, and what happens with missing pieces.

#include "platform/core/Paths.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Widgets.h"
#include "uikit/UiKitTestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace rt::ui;
using uikit_test::UiKitTest;

namespace {

// One package shared by several tests. Its gears name pages either by index, as in "1", or by
// name, as in "max", and both forms must work. A page that a gear does not list falls back to the
// widget's plain value.
const char* kShop = R"({
  "name": "shop",
  "components": {
    "Btn": { "extends": "Button", "size": [200, 80],
             "children": [ { "type": "Label", "name": "title", "size": [200, 80] },
                           { "type": "Loader", "name": "icon", "size": [40, 40] } ] },
    "Main": { "extends": "Panel", "size": [720, 1280],
      "controllers": [ { "name": "c_state", "pages": ["locked", "open", "max"] } ],
      "children": [
        { "type": "Label", "name": "price", "text": "100", "xy": [10, 20], "size": [100, 30],
          "gears": { "c_state": { "visible": [0, 1], "xy": { "1": [50, 60] }, "text": { "max": "已满级" },
                                  "color": { "2": "#ff0000" } } } },
        { "type": "Loader", "name": "lock", "url": "ui://shop/lock",
          "gears": { "c_state": { "visible": ["locked"], "icon": { "1": "ui://shop/open" } } } },
        { "component": "Btn", "name": "buyBtn", "xy": [300, 400], "title": "购买", "icon": "ui://shop/coin" },
        { "name": "box", "xy": [0, 500], "size": [100, 100],
          "children": [ { "type": "Image", "name": "inner", "color": "#00ff00" } ] }
      ] } } })";

// The instance sets only position, title and icon; the size comes from the component. Title and
// icon have to arrive in the button's children of those names.
TEST_F(UiKitTest, BuildsNestedComponentsWithInstanceOverrides) {
    AddPackage(kShop);
    auto root = Packages::CreateObject("shop", "Main");
    ASSERT_TRUE(root);
    // The raw pointers taken from here on belong to the tree, so root has to outlive them.
    auto* main = dynamic_cast<Panel*>(root.get());
    ASSERT_NE(main, nullptr);
    auto* btn = main->GetChild<Button>("buyBtn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->xy(), glm::vec2(300, 400));
    EXPECT_EQ(btn->size(), glm::vec2(200, 80));
    EXPECT_EQ(btn->GetChild("title")->text(), "购买");
    EXPECT_EQ(btn->GetChild("icon")->icon(), "ui://shop/coin");
    // Paths walk down through components.
    ASSERT_NE(main->GetChild("box.inner"), nullptr);
    EXPECT_EQ(main->GetChild("box.missing"), nullptr);
    EXPECT_EQ(main->GetChild("nothing"), nullptr);
}

// Walks through the pages and compares each bound property with a table, so a value left over from
// the page before is noticed.
TEST_F(UiKitTest, ControllerPagesSwitchBoundProperties) {
    AddPackage(kShop);
    auto root = Packages::CreateObject("shop", "Main");
    auto* main = static_cast<Panel*>(root.get());
    Controller* c = main->GetController("c_state");
    ASSERT_NE(c, nullptr);
    Widget* price = main->GetChild("price");
    Widget* lock = main->GetChild("lock");

    struct Case {
        int page;
        bool priceVisible;
        glm::vec2 priceXY;
        std::string priceText;
        float red;
        bool lockVisible;
        std::string lockIcon;
    };
    // The order matters: the controller starts on page 0, so each row is a real change and the
    // last one has to restore the starting values. Page 2, for example, hides the price and
    // changes its text, but its position returns to 10, 20 because only page 1 lists another.
    const Case cases[] = {
        {1, true, {50, 60}, "100", 1.0f, false, "ui://shop/open"},
        {2, false, {10, 20}, "已满级", 1.0f, false, "ui://shop/lock"},
        {0, true, {10, 20}, "100", 1.0f, true, "ui://shop/lock"},
    };
    for (const Case& k : cases) {
        c->setSelectedIndex(k.page);
        SCOPED_TRACE(k.page);
        EXPECT_EQ(c->selectedIndex(), k.page);
        EXPECT_EQ(price->visible(), k.priceVisible);
        EXPECT_EQ(price->xy(), k.priceXY);
        EXPECT_EQ(price->text(), k.priceText);
        EXPECT_EQ(lock->visible(), k.lockVisible);
        EXPECT_EQ(lock->icon(), k.lockIcon);
    }
    c->setSelectedIndex(2);
    // Page 2 carries the colour #ff0000, hence full red and no green.
    EXPECT_FLOAT_EQ(price->color().r, 1.0f);
    EXPECT_FLOAT_EQ(price->color().g, 0.0f);

    // A page outside the controller is refused and logged; the page stays.
    rt::LogCapture cap;
    // Three pages make 0 to 2 the valid range.
    c->setSelectedIndex(5);
    EXPECT_EQ(c->selectedIndex(), 2);
    EXPECT_TRUE(cap.Contains("c_state"));

    // Code can still hide a widget the page shows: both must agree.
    c->setSelectedIndex(0);
    price->setVisible(false);
    EXPECT_FALSE(price->visible());
}

// Of the three calls only the first "max" changes anything: page 0 is already selected at the
// start, and the second "max" repeats the current page. That leaves one notification, with 0 as
// the previous index.
TEST_F(UiKitTest, ControllerChangeNotifiesOnlyOnRealChange) {
    AddPackage(kShop);
    auto root = Packages::CreateObject("shop", "Main");
    Controller* c = static_cast<Panel*>(root.get())->GetController("c_state");
    int calls = 0;
    c->onChanged.Add([&] { ++calls; });
    c->setSelectedIndex(0);
    c->setSelectedPage("max");
    c->setSelectedPage("max");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c->selectedPage(), "max");
    EXPECT_EQ(c->previousIndex(), 0);
}

// Each lookup is made twice and must give null both times, while the log mentions the missing name
// once. This keeps a view that retries from flooding the log.
TEST_F(UiKitTest, MissingPackageComponentAndResourceAreLoggedOnce) {
    AddPackage(kShop);
    rt::LogCapture cap;
    EXPECT_EQ(Packages::CreateObject("shop", "Nope"), nullptr);
    EXPECT_EQ(Packages::CreateObject("shop", "Nope"), nullptr);
    EXPECT_EQ(cap.Count("Nope"), 1);

    EXPECT_EQ(Packages::CreateObject("noSuchPackage", "Main"), nullptr);
    EXPECT_EQ(Packages::CreateObject("noSuchPackage", "Main"), nullptr);
    EXPECT_EQ(cap.Count("noSuchPackage"), 1);

    // A loader whose URL names nothing shows nothing and logs once, however often it is drawn.
    uikit_test::FakeCanvas canvas;
    rt::SetCanvas(&canvas);
    Loader loader;
    loader.setSize(50, 50);
    loader.setUrl("ui://shop/ghost");
    for (int i = 0; i < 3; ++i) loader.Draw(canvas, 1.0f);
    EXPECT_EQ(canvas.Count("image"), 0);
    EXPECT_EQ(cap.Count("ui://shop/ghost"), 1);
    EXPECT_EQ(loader.image(), 0);
}

// The package lists a folder instead of single resources, so "coin" has to be found through the
// file coin.png in it.
TEST_F(UiKitTest, ImageFoldersAnswerResourcesByFileAndLoaderDrawsThem) {
    std::string dir = dataDir->path() + "/icons";
    std::filesystem::create_directories(dir);
    // The canvas decides whether the bytes are an image; the package only needs the file.
    rt::WriteTextFileAtomic(dir + "/coin.png", "x");
    std::string json = R"({ "name": "skinny", "imageDirs": [")" + dir + R"("] })";
    auto j = rt::ParseJsonObject(json);
    Packages::AddPackageFromJson(*j, dataDir->path());

    uikit_test::FakeCanvas canvas;
    rt::SetCanvas(&canvas);
    Loader loader;
    loader.setSize(100, 50);
    loader.setUrl("ui://skinny/coin");
    loader.Draw(canvas, 1.0f);
    // A record proves the fake canvas was asked to draw; the file's content is no real image, and
    // the fake reports 64 by 64 for any id.
    ASSERT_EQ(canvas.Count("image"), 1);
    // Kept square inside the wider box.
    EXPECT_FLOAT_EQ(canvas.calls[0].rect.w, 50.0f);
    // The square image is limited by the height of 50, which leaves 100 - 50 = 50 spare in width,
    // half of it on each side: x is 25.
    EXPECT_FLOAT_EQ(canvas.calls[0].rect.x, 25.0f);
    ASSERT_EQ(canvas.loads.size(), 1u);
    loader.Draw(canvas, 1.0f);
    EXPECT_EQ(canvas.loads.size(), 1u) << "loaded once";
}

// Three kinds of bad child, and the parent is built regardless. An unknown type and a missing
// component still leave a widget that can be found by name, whereas a malformed URL leaves no
// child at all. Each one is named in the log.
TEST_F(UiKitTest, UnknownKindsAndBadUrlsDegradeToEmptyWidgets) {
    rt::LogCapture cap;
    AddPackage(R"({ "name": "odd", "components": { "Main": { "children": [
        { "type": "Sparkle", "name": "a" },
        { "url": "not-a-url", "name": "b" },
        { "url": "ui://odd/Missing", "name": "c" } ] } } })");
    auto root = Packages::CreateObject("odd", "Main");
    ASSERT_TRUE(root);
    auto* p = static_cast<Panel*>(root.get());
    EXPECT_NE(p->GetChild("a"), nullptr);
    EXPECT_EQ(p->GetChild("b"), nullptr);
    EXPECT_NE(p->GetChild("c"), nullptr);
    EXPECT_TRUE(cap.Contains("Sparkle"));
    EXPECT_TRUE(cap.Contains("not-a-url"));
    EXPECT_TRUE(cap.Contains("Missing"));
}

TEST_F(UiKitTest, ProgressBarSpansItsValue) {
    AddPackage(R"({ "name": "bars", "components": { "Bar": { "extends": "ProgressBar", "size": [200, 20],
        "children": [ { "type": "Image", "name": "bar", "size": [200, 20] }, { "type": "Label", "name": "title" } ] } } })");
    auto w = Packages::CreateObject("bars", "Bar");
    auto* bar = dynamic_cast<ProgressBar*>(w.get());
    ASSERT_NE(bar, nullptr);
    // The bar is 200 wide at the full value of 100, so 25 gives 50. Values outside the range are
    // held at its ends: 150 stays at 200 and -5 at 0.
    const std::pair<double, float> cases[] = {{0, 0}, {25, 50}, {100, 200}, {150, 200}, {-5, 0}};
    for (auto [value, width] : cases) {
        bar->setValue(value);
        EXPECT_FLOAT_EQ(bar->GetChild("bar")->width(), width) << value;
    }
    bar->setValue(37.5);
    // The title drops the fraction and does not round up to 38.
    EXPECT_EQ(bar->GetChild("title")->text(), "37%");
}

TEST_F(UiKitTest, ParsesColours) {
    rt::Color c;
    // Digits come in the order red, green, blue, alpha: 80 is 128 / 255, about 0.502, and 40 is 64
    // / 255, about 0.251, which is why these two allow a tolerance.
    ASSERT_TRUE(ParseColor("#ff800040", c));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 0.25f, 0.01f);
    ASSERT_TRUE(ParseColor("#000000", c));
    // Six digits carry no alpha, and the colour is then opaque.
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_FALSE(ParseColor("red", c));
    // The length is right here, but g is not a hex digit; the case before lacks the leading #.
    EXPECT_FALSE(ParseColor("#12345g", c));
}

}  // namespace
