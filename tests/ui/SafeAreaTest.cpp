// Every view keeps its buttons inside the screen's safe area (a phone's
// notch, rounded corners and gesture bar): the interface stage covers only
// that area, and no view places a button beyond its root.

#include "UIViewTestSupport.h"

#include "platform/ui/Widgets.h"
#include "store/StoreComponents.h"
#include "ui/UIViewClass.h"

#include <gtest/gtest.h>

namespace {

using ui_test::UIViewTest;

class SafeAreaTest : public UIViewTest {
protected:
    void SetUp() override {
        UIViewTest::SetUp();
        RegisterStoreComponents();
        rt::Screen::width = 720;
        rt::Screen::height = 1560;  // a tall phone
        rt::Screen::safeArea = {110, 24, 66, 24};
    }
    void TearDown() override {
        rt::Screen::safeArea = {};
        UIViewTest::TearDown();
    }
    // Buttons on screen (shown, with their parents) that reach outside the safe area.
    void Outside(const rt::ui::Widget& w, const std::string& path, std::vector<std::string>& out) {
        if (!w.visible()) return;
        if (dynamic_cast<const rt::ui::Button*>(&w)) {
            ++buttons;
            const rt::Rect r = w.GlobalRect();
            const rt::ui::Stage& stage = rt::ui::Stage::Get();
            const glm::vec2 a = stage.ToScreen({r.x, r.y}), b = stage.ToScreen({r.x + r.w, r.y + r.h});
            const rt::Screen::Insets& in = rt::Screen::safeArea;
            constexpr float kSlack = 1.0f;
            if (a.x < in.left - kSlack || a.y < in.top - kSlack || b.x > rt::Screen::width - in.right + kSlack ||
                b.y > rt::Screen::height - in.bottom + kSlack)
                out.push_back(rt::Cat(path, " at ", a.x, ",", a.y, " to ", b.x, ",", b.y));
        }
        if (const auto* p = dynamic_cast<const rt::ui::Panel*>(&w))
            for (const auto& c : p->children()) Outside(*c, path + "/" + c->name(), out);
    }
    int buttons = 0;
};

TEST_F(SafeAreaTest, EveryViewKeepsItsButtonsInsideTheSafeArea) {
    const rt::ui::Stage& stage = rt::ui::Stage::Get();
    EXPECT_EQ(stage.ToScreen({0, 0}), glm::vec2(24, 110));
    EXPECT_FLOAT_EQ(stage.ToScreen(stage.size()).x, 720.0f - 24.0f);
    EXPECT_FLOAT_EQ(stage.ToScreen(stage.size()).y, 1560.0f - 66.0f);

    UIManager* m = MakeManager();
    Frames(1);
    for (int i = 0; i < kUIViewTypeCount; ++i) {
        const auto type = static_cast<UIViewType>(i);
        if (type == UIViewType::UIPopUpAdView) continue;  // toasts only, no buttons
        SCOPED_TRACE(EnumName(type));
        UIViewBase* view = ui_test::OpenView(m, type);
        Frames(2);
        ASSERT_NE(view, nullptr);
        rt::ui::Panel* root = view->MUIPlane();
        ASSERT_NE(root, nullptr);
        std::vector<std::string> outside;
        Outside(*root, EnumName(type), outside);
        for (const auto& o : outside) ADD_FAILURE() << o;
        ui_test::CloseView(m, type);
    }
    EXPECT_GT(buttons, 60) << "the walk saw the views' buttons";
}

}  // namespace
