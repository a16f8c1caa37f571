// Every view at every window shape the game supports (3:4 to 9:21, and a
// landscape window, which shows the portrait interface between side bands):
// every button on screen lies inside the stage and nothing covers it, no two
// buttons overlap, every text is on screen and none is laid out below the
// legible minimum (kMinTextPixels).

#include "LobbyTestSupport.h"

#include "platform/ui/Widgets.h"
#include "store/StoreComponents.h"
#include "ui/UIViewClass.h"

#include <gtest/gtest.h>

namespace {

using lobby_test::LobbyTest;
using lobby_test::kNow;

struct Window {
    int w, h;
};

std::string WindowName(const testing::TestParamInfo<Window>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

class ScreenShapeTest : public LobbyTest, public testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        RegisterStoreComponents();
        rt::Screen::width = GetParam().w;
        rt::Screen::height = GetParam().h;
        // An account with something in every place: coins, diamonds, a few
        // heroes and skins, boxes in three slots (ready, running, waiting).
        const std::string t = std::to_string(kNow - 100);
        Account(R"("money":123456,"diamond":9876,"level":12,"exp":40,"items":{"1":3},)"
                R"("equip_themes":{"1":1,"1000":101},"get_themes":[1,2,101,901,902],)"
                R"("box":[[1,)" + std::to_string(kNow - 100000) + "],[1," + t + "],[2," + t + "]]");
    }

    struct Seen {
        const rt::ui::Widget* widget;
        std::string path;
        rt::Rect rect;
    };
    // Walks what is on screen: buttons (their boxes in stage units, cut to the
    // lists and clipping panels they scroll in) and labels with text.
    void Walk(rt::ui::Widget& w, const std::string& path, rt::Rect clip) {
        if (!w.visible() || w.alpha() <= 0.0f) return;
        const rt::Rect box = Cut(w.GlobalRect(), clip);
        if (box.w <= 0 || box.h <= 0) return;  // scrolled out of its list
        if (dynamic_cast<const rt::ui::Button*>(&w) && w.touchable()) buttons.push_back({&w, path, box});
        if (auto* l = dynamic_cast<rt::ui::Label*>(&w); l && !l->text().empty()) {
            ++labels;
            texts.push_back({&w, path, box});
            // As fitted to its box in this language, before the draw's own floor.
            const float px = l->ShownStyle().size * l->PixelsPerUnit();
            if (px < rt::ui::kMinTextPixels - 0.01f)
                small.push_back(rt::Cat(path, " \"", l->text(), "\" at ", px, " px"));
        }
        if (const auto* p = dynamic_cast<const rt::ui::Panel*>(&w)) {
            if (p->clip) clip = Cut(w.GlobalRect(), clip);
            for (const auto& c : p->children()) Walk(*c, path + "/" + c->name(), clip);
        }
    }
    static rt::Rect Cut(const rt::Rect& a, const rt::Rect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    std::vector<Seen> buttons, texts;
    std::vector<std::string> small;
    int labels = 0;
};

bool Overlap(const rt::Rect& a, const rt::Rect& b) {
    constexpr float kSlack = 1.0f;  // buttons that only touch are fine
    return a.x + a.w > b.x + kSlack && b.x + b.w > a.x + kSlack && a.y + a.h > b.y + kSlack &&
           b.y + b.h > a.y + kSlack;
}

TEST_P(ScreenShapeTest, EveryViewFitsWithoutOverlapsOrTinyText) {
    const rt::ui::Stage& stage = rt::ui::Stage::Get();
    const glm::vec2 size = stage.size();
    // The stage keeps to the supported shapes and inside the window.
    const float aspect = size.x / size.y;
    EXPECT_GE(aspect, rt::ui::Stage::kTallestAspect - 1e-3f);
    EXPECT_LE(aspect, rt::ui::Stage::kWidestAspect + 1e-3f);
    const rt::Rect frame = stage.frame();
    EXPECT_GE(frame.x, -0.5f);
    EXPECT_GE(frame.y, -0.5f);
    EXPECT_LE(frame.x + frame.w, static_cast<float>(rt::Screen::width) + 0.5f);
    EXPECT_LE(frame.y + frame.h, static_cast<float>(rt::Screen::height) + 0.5f);

    EnsureManager();
    UIManager* m = manager;
    int allButtons = 0, allLabels = 0;
    for (int i = 0; i < kUIViewTypeCount; ++i) {
        const auto type = static_cast<UIViewType>(i);
        SCOPED_TRACE(EnumName(type));
        UIViewBase* view = ui_test::OpenView(m, type);
        Frames(40);  // open transitions and scale-ins done
        ASSERT_NE(view, nullptr);
        rt::ui::Panel* root = view->MUIPlane();
        ASSERT_NE(root, nullptr);
        buttons.clear();
        texts.clear();
        small.clear();
        labels = 0;
        Walk(*root, EnumName(type), {-1e6f, -1e6f, 2e6f, 2e6f});
        for (const auto& b : buttons) {
            const rt::Rect& r = b.rect;
            if (r.x < -1 || r.y < -1 || r.x + r.w > size.x + 1 || r.y + r.h > size.y + 1)
                ADD_FAILURE() << b.path << " reaches outside the screen: " << r.x << "," << r.y << " to "
                              << r.x + r.w << "," << r.y + r.h << " of " << size.x << "x" << size.y;
        }
        for (const auto& t : texts) {
            // A text box may be wider than its text; its middle must be on screen.
            const float cx = t.rect.x + t.rect.w * 0.5f, cy = t.rect.y + t.rect.h * 0.5f;
            if (cx < 0 || cy < 0 || cx > size.x || cy > size.y)
                ADD_FAILURE() << t.path << " is off the screen at " << cx << "," << cy;
        }
        for (const auto& b : buttons) {
            // Nothing lies over a button's middle: a touch there reaches it.
            const rt::Rect& r = b.rect;
            const rt::ui::Widget* hit = rt::ui::Stage::Get().HitTestStage({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
            if (hit != b.widget && !(hit && b.widget->IsAncestorOf(hit)))
                ADD_FAILURE() << b.path << " is covered by " << (hit ? hit->name() : std::string("nothing"));
        }
        for (std::size_t a = 0; a < buttons.size(); ++a) {
            for (std::size_t b = a + 1; b < buttons.size(); ++b) {
                if (buttons[a].widget->IsAncestorOf(buttons[b].widget) ||
                    buttons[b].widget->IsAncestorOf(buttons[a].widget))
                    continue;
                if (Overlap(buttons[a].rect, buttons[b].rect))
                    ADD_FAILURE() << buttons[a].path << " overlaps " << buttons[b].path;
            }
        }
        for (const auto& s : small) ADD_FAILURE() << s << " is below " << rt::ui::kMinTextPixels << " px";
        allButtons += static_cast<int>(buttons.size());
        allLabels += labels;
        ui_test::CloseView(m, type);
    }
    EXPECT_GT(allButtons, 60) << "the walk saw the views' buttons";
    EXPECT_GT(allLabels, 100) << "and their texts";
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenShapeTest,
                         testing::Values(Window{360, 640}, Window{540, 960}, Window{960, 540}, Window{1536, 2048},
                                         Window{1080, 2340}, Window{1080, 2520}, Window{720, 1280}),
                         WindowName);

}  // namespace
