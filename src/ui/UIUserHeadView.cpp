/*
 * Shows the configured avatars in a list, keeps the picked one in HeadStr and sends it to the
 * backend on confirm. HeadStr starts as the account's avatar, and a pick only changes it and
 * redraws the marks; BtnFun is what sends it. UserHeadsList is filled before the list is sized,
 * since rendering and presses both index into it. A successful answer closes the dialog, while a
 * failed one leaves it open for another try.
 */
#include "ui/UIUserHeadView.h"

#include "data/DataManager.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/ui/Controller.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

namespace {
const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }
}  // namespace

void UIUserHeadView::OnOpen(const UIViewClass*) { InitViewFun(); }

void UIUserHeadView::OnHide(const UIViewClass*) { StopAllRoutines(); }

void UIUserHeadView::InitViewFun() {
    mCenter = GetGcomp<rt::ui::Panel>(MUIPlane(), "Center");
    rt::ui::Panel* c = mCenter.Get();
    if (rt::ui::Widget* b = GetGcomp(c, "btn")) b->onClick.Set([this] { BtnFun(); });
    if (rt::ui::Widget* b = GetGcomp(c, "CloseBtn")) b->onClick.Set([this] { CloseBtnFun(); });
    HeadStr = Account().GetUser_Base_Avatar();
    if (rt::ui::Widget* w = GetGcomp(c, "icon")) w->setIcon(GetItemURL(HeadStr));
    DataManager* dm = DataManager::Instance();
    UserHeadsList = dm ? dm->GetUserHeadConfig() : std::vector<UserHeadConfig>{};
    mList = GetGcomp<rt::ui::List>(c, "list");
    SetGcomp_List();
    // Scrolls only after SetGcomp_List has given the list its items.
    if (rt::ui::List* l = mList.Get(); l && dm) l->ScrollToView(dm->GetUserHeadConfigIndex(HeadStr));
    PlaneTweenScaleZeroToOne(c);
}

void UIUserHeadView::SetGcomp_List() {
    rt::ui::List* l = mList.Get();
    if (!l) return;
    l->itemRenderer = [this](int i, rt::ui::Widget* item) { List_Render(i, item); };
    // After a pick the count is unchanged, so a refresh is enough to render the marks again. The
    // count is set only when it differs, as on the first fill.
    if (l->numItems() == static_cast<int>(UserHeadsList.size())) {
        l->RefreshVirtualList();
    } else {
        l->setNumItems(static_cast<int>(UserHeadsList.size()));
    }
}

void UIUserHeadView::List_Render(int index, rt::ui::Widget* widget) {
    auto* item = dynamic_cast<rt::ui::Panel*>(widget);
    if (!item || index < 0 || index >= static_cast<int>(UserHeadsList.size())) return;
    const UserHeadConfig& rec = UserHeadsList[static_cast<std::size_t>(index)];
    if (rt::ui::Widget* w = item->GetChild("icon")) w->setIcon(GetItemURL(rec.name));
    if (rt::ui::Controller* c = item->GetController("c_state")) c->setSelectedIndex(rec.name == HeadStr ? 1 : 0);
    if (rt::ui::Widget* b = item->GetChild("btn")) {
        // The list reuses its item widgets, so the handler is set once and reads the index from
        // data when pressed. A button first rendered for entry 2 and later for entry 9 picks 9.
        const bool fresh = !b->data.has_value();
        b->data = index;
        if (fresh) {
            rt::Ref<rt::ui::Widget> self(b);
            b->onClick.Set([this, self] {
                if (const int* i = self ? std::any_cast<int>(&self->data) : nullptr) List_BtnFun(*i);
            });
        }
    }
}

void UIUserHeadView::List_BtnFun(int index) {
    if (index < 0 || index >= static_cast<int>(UserHeadsList.size())) return;
    // The mark follows the name: List_Render compares each record's name with HeadStr, so the
    // redraw moves it.
    HeadStr = UserHeadsList[static_cast<std::size_t>(index)].name;
    SetGcomp_List();
}

void UIUserHeadView::BtnFun() {
    if (mRequestPending) return;
    mRequestPending = true;
    // The answer can arrive after the view has gone, so the callback holds a Ref and tests it.
    rt::Ref<UIUserHeadView> self(this);
    NetManager::Instance()->Send<calls::UserAuth>(
        [self](const CallResult& answer) {
            // Cleared before the result is looked at, so that a failure also lets the button work
            // again.
            if (UIUserHeadView* v = self.Get()) v->mRequestPending = false;
            if (!answer.ok) {
                lobby::ToastFailure(answer, lobby::NoAnswerToast());
                return;
            }
            UIManager::Instance()->ShowText(Tr("toast.avatar_changed"));
            UIManager::Instance()->ClosePopView(UIViewType::UIUserHeadView);
        },
        Account().GetUser_Base_NickName(), HeadStr, "0", "中国", "", "");
}

void UIUserHeadView::CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UIUserHeadView); }
