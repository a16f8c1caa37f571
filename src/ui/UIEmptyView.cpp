/*
 * Builds a plain page in code, a name label with one button under it, for a view kind that has no
 * layout of its own. The view kind and the dialog flag decide the button's look, its caption and
 * where it leads, so both must be set before OnOpen runs.
 */
#include "ui/UIEmptyView.h"

#include "battle/MapManager.h"
#include "frame/TextManager.h"
#include "platform/ui/Stage.h"
#include "platform/ui/Widgets.h"
#include "ui/MatchStart.h"
#include "ui/UIManager.h"

void UIEmptyView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    rt::LogDebug(rt::Cat("视图尚未实现-->>>", mViewName));
    rt::ui::Panel* root = MUIPlane();
    // Builds once only: a reopened view keeps its widgets, and a root that already has children is
    // left as it is.
    if (!root || mBuilt || root->numChildren() > 0) return;
    mBuilt = true;
    auto label = std::make_unique<rt::ui::Label>();
    label->setName("name");
    label->setSize(root->width(), 80);
    // The battle page stands over the arena: keep its stand-in out of the middle.
    const bool battle = mViewType == UIViewType::UIGameInView;
    // On a root 1000 high the label starts at 400 and the button at 520; for the battle page they
    // sit at 40 and 160.
    const float top = battle ? 40.0f : root->height() * 0.4f;
    label->setXY(0, top);
    label->mutableStyle().size = 40;
    label->mutableStyle().align = rt::TextAlign::Center;
    label->mutableStyle().valign = rt::TextVAlign::Middle;
    label->mutableStyle().outline = 2;
    label->setText(mViewName);
    root->AddChild(std::move(label));
    const bool lobby = mViewType == UIViewType::UIMainView;
    auto btn = std::make_unique<rt::ui::Button>();
    btn->setName(lobby ? "GameStartBtn" : "CloseBtn");
    btn->setSize(300, 90);
    // Centred: a root 750 wide puts the 300 wide button at x 225.
    btn->setXY((root->width() - 300) * 0.5f, top + 120);
    auto bg = std::make_unique<rt::ui::Graph>();
    bg->setSize(300, 90);
    bg->setColor(rt::Color::FromHex(lobby ? 0xf5b731ffu : 0x3a7bd5ffu));
    btn->AddChild(std::move(bg));
    auto title = std::make_unique<rt::ui::Label>();
    title->setName("title");
    title->setSize(300, 90);
    title->mutableStyle().size = 32;
    title->mutableStyle().align = rt::TextAlign::Center;
    title->mutableStyle().valign = rt::TextVAlign::Middle;
    btn->AddChild(std::move(title));
    btn->setTitle(lobby ? Tr("empty.quick_start") : mIsPop ? Tr("empty.close") : Tr("pause.lobby"));
    UIViewType type = mViewType;
    bool pop = mIsPop;
    // The handler captures copies, not the view, so it does not depend on this object when
    // clicked.
    btn->onClick.Set([type, pop, lobby] {
        UIManager* m = UIManager::Instance();
        if (lobby) {
            MatchStart::GameStart();
        } else if (pop) {
            m->ClosePopView(type);
        } else {
            // Leaving a match tears it down first, as the pause view's home does.
            if (type == UIViewType::UIGameInView) MapManager::Instance()->ClearMap();
            m->ShowViewUI(UIViewType::UIMainView, nullptr);
        }
    });
    root->AddChild(std::move(btn));
}
