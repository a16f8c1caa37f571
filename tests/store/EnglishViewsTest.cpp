// Every lobby and store view with English chosen, opened the way the game
// opens it against the bundled backend: no text the player can see is still
// written in Chinese (the labels of the packages, the texts set in code and
// the names of the configuration tables alike). Only what players wrote
// themselves, their nicknames, may be in any script.

#ifdef ARENA_TEST_WITH_SERVER

#include "StoreViewsFixture.h"
#include "frame/TextManager.h"
#include "ui/UIMainView.h"

#include <functional>

namespace {

// Whether `s` (UTF-8) holds a CJK character or CJK punctuation.
bool HasChinese(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        unsigned cp = c & (n == 4 ? 0x07u : n == 3 ? 0x0Fu : 0x1Fu);
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
        i += static_cast<std::size_t>(n);
    }
    return false;
}

// "path: text" of every visible widget under `w` whose text is Chinese.
void ChineseShown(const rt::ui::Widget* w, const std::string& path, const std::string& allowed,
                  std::vector<std::string>& out) {
    if (!w || !w->visible()) return;
    const std::string here = path + "/" + w->name();
    const std::string t = w->text();
    if (HasChinese(t) && t != allowed) out.push_back(here + ": " + t);
    if (const auto* p = dynamic_cast<const rt::ui::Panel*>(w))
        for (const auto& child : p->children()) ChineseShown(child.get(), here, allowed, out);
}

class EnglishViews : public StoreTest::StoreViews {
protected:
    std::vector<std::string> Views() const override { return {}; }  // every template
    rt::ui::Panel* Page(UIViewType type) {
        manager->ShowViewUI(type, nullptr);
        Frames(2);
        return manager->mCurView ? manager->mCurView->MUIPlane() : nullptr;
    }
    rt::ui::Panel* Dialog(UIViewType type, const std::string& data = "") {
        auto* v = Open<UIViewBase>(type, data);
        return v ? v->MUIPlane() : nullptr;
    }
};

TEST_F(EnglishViews, NoViewShowsChineseOnceEnglishIsChosen) {
    ASSERT_TRUE(TextManager::Instance()->Switch("en"));
    Frames(1);
    const std::string nickname = Snapshot().GetUser_Base_NickName();
    struct Case {
        const char* view;
        std::function<rt::ui::Panel*()> open;
        UIViewType dialog;  // closed again after the look; UILoadView for a page
    };
    const Case cases[] = {
        {"lobby", [&] { return Page(UIViewType::UIMainView); }, UIViewType::UILoadView},
        {"shop", [&] { return Page(UIViewType::UIShopView); }, UIViewType::UILoadView},
        {"talents", [&] { return Page(UIViewType::UITalentView); }, UIViewType::UILoadView},
        {"mall", [&] { return Page(UIViewType::UIMallView); }, UIViewType::UILoadView},
        {"sign-in", [&] { return Dialog(UIViewType::UISignView); }, UIViewType::UISignView},
        {"wheel", [&] { return Dialog(UIViewType::UILotteryView); }, UIViewType::UILotteryView},
        {"achievements", [&] { return Dialog(UIViewType::UIChenJiusView); }, UIViewType::UIChenJiusView},
        {"tier reward", [&] { return Dialog(UIViewType::UIUserDuanWeiView); }, UIViewType::UIUserDuanWeiView},
        {"box", [&] { return Dialog(UIViewType::UIBoxGetView, "2&13&1700000000"); }, UIViewType::UIBoxGetView},
        {"profile", [&] { return Dialog(UIViewType::UIUserDataView); }, UIViewType::UIUserDataView},
        {"avatar", [&] { return Dialog(UIViewType::UIUserHeadView); }, UIViewType::UIUserHeadView},
        {"nickname", [&] { return Dialog(UIViewType::UIUserNickView); }, UIViewType::UIUserNickView},
        {"ranking",
         [&]() -> rt::ui::Panel* {
             Page(UIViewType::UIMainView);
             if (auto* lobby = dynamic_cast<UIMainView*>(manager->mCurView.Get())) lobby->OpenLeaderboard();
             if (!RunUntil([&] { return IsOpen(UIViewType::UIRankView); })) return nullptr;
             Frames(2);
             return Pop<UIViewBase>(UIViewType::UIRankView)->MUIPlane();
         },
         UIViewType::UIRankView},
    };
    for (const Case& c : cases) {
        rt::ui::Panel* root = c.open();
        ASSERT_NE(root, nullptr) << c.view;
        std::vector<std::string> chinese;
        ChineseShown(root, c.view, nickname, chinese);
        std::string listed;
        for (const std::string& line : chinese) listed += "\n  " + line;
        EXPECT_TRUE(chinese.empty()) << c.view << " still shows Chinese:" << listed;
        if (c.dialog != UIViewType::UILoadView) manager->ClosePopView(c.dialog);
        Frames(1);
    }
}

}  // namespace

#endif
