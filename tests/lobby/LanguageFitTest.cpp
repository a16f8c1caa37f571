// Every view in each language on the smallest screen (360 x 640): every text
// a player sees stays inside its box as drawn (shrunk or wrapped to fit, see
// platform/ui/TextFit.h). A text that runs past its box would cross its
// neighbours; the list names each one with its language.

#include "LobbyTestSupport.h"

#include "frame/TextManager.h"
#include "platform/ui/Widgets.h"
#include "store/StoreComponents.h"
#include "ui/UIViewClass.h"

#include <gtest/gtest.h>

namespace {

using lobby_test::LobbyTest;
using lobby_test::kNow;

class LanguageFitTest : public LobbyTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        RegisterStoreComponents();
        rt::Screen::width = 360;
        rt::Screen::height = 640;
        const std::string t = std::to_string(kNow - 100);
        Account(R"("money":123456,"diamond":9876,"level":12,"exp":40,"items":{"1":3},)"
                R"("equip_themes":{"1":1,"1000":101},"get_themes":[1,2,101,901,902],)"
                R"("box":[[1,)" + std::to_string(kNow - 100000) + "],[1," + t + "],[2," + t + "]]");
    }
    // "path: text" of every shown label whose text, as drawn, leaves its box.
    void Walk(rt::ui::Widget& w, const std::string& path, std::vector<std::string>& out) {
        if (!w.visible() || w.alpha() <= 0.0f) return;
        if (auto* l = dynamic_cast<rt::ui::Label*>(&w); l && !l->text().empty() && !l->autoSize && l->width() > 0) {
            const rt::TextStyle& s = l->ShownStyle();
            const glm::vec2 m = rt::ui::MeasureText(l->text(), s, s.wrap ? l->width() : 0.0f);
            // Width is what the fit keeps; a wrapped text may also not grow past the box's height.
            const bool wide = m.x > l->width() * 1.04f + 1.0f;  // the headless measure runs a little wide
            const bool tall = s.wrap && m.y > std::max(l->height(), s.size * s.lineSpacing) + 1.0f;
            if (wide || tall)
                out.push_back(rt::Cat(path, " \"", l->text(), "\" at ", s.size, s.wrap ? " wrapped " : " ", m.x, "x",
                                      m.y, " in ", l->width(), "x", l->height()));
        }
        if (auto* p = dynamic_cast<rt::ui::Panel*>(&w))
            for (const auto& c : p->children()) Walk(*c, path + "/" + c->name(), out);
    }
};

TEST_P(LanguageFitTest, EveryShownTextStaysInItsBox) {
    EnsureManager();
    TextManager::Instance()->Load(GetParam());
    for (int i = 0; i < kUIViewTypeCount; ++i) {
        const auto type = static_cast<UIViewType>(i);
        UIViewBase* view = ui_test::OpenView(manager, type);
        Frames(40);
        ASSERT_NE(view, nullptr) << EnumName(type);
        std::vector<std::string> out;
        if (rt::ui::Panel* root = view->MUIPlane()) Walk(*root, EnumName(type), out);
        for (const std::string& line : out) ADD_FAILURE() << GetParam() << ": " << line;
        ui_test::CloseView(manager, type);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFitTest, testing::Values("zh", "en"));

}  // namespace
