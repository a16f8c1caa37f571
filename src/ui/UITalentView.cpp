/*
 * Shows the talents as a list in which each row is locked, upgradable or at its maximum, and turns
 * presses on the row buttons into backend calls. Opening binds the money event, the layout and the
 * row renderer, then fills the list from the records of skin type 2001. Rows take their state from
 * the record's require_type and from a level kept as text in the account's client data. A press
 * runs two calls in order, a deduction and then the call that stores the result, and success
 * rebuilds the list. Unlock and upgrade share mRequestPending, so one purchase runs at a time.
 */
#include "ui/UITalentView.h"

#include "data/ConfigTexts.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Widgets.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

#include <charconv>

namespace {
const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

void Toast(const std::string& text) {
    if (UIManager* m = UIManager::Instance()) m->ShowText(text);
}

// Yields no value when there is no DataManager, so callers handle that case just like a level
// without a row.
std::optional<TalentUpgrade> Upgrade(int type, int level) {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->GetTalentUpgrade(static_cast<TalentType>(type), level) : std::nullopt;
}

// Entities other than "1000" and "2000" leave the icon and the controller as they were. Pass a
// null look when the controller's page already carries another meaning, as the locked row does.
void SetPriceIcon(UIViewBase& view, rt::ui::Widget* icon, rt::ui::Controller* look, const std::string& entity) {
    if (entity == "1000") {
        if (icon) icon->setIcon(view.GetItemURL("ThemeIcon_jinbi"));
        if (look) look->setSelectedIndex(2);
    } else if (entity == "2000") {
        if (icon) icon->setIcon(view.GetItemURL("ThemeIcon_zunshi"));
        if (look) look->setSelectedIndex(3);
    }
}
}  // namespace

std::string UITalentView::StatName(int talentType) {
    switch (talentType) {
        case 1: return Tr("talent.stat_1");
        case 2: return Tr("talent.stat_2");
        case 3: return Tr("talent.stat_3");
        case 4: return Tr("talent.stat_4");
        case 5: return Tr("talent.stat_5");
        default: return Tr("talent.stat");
    }
}

// The level is stored under the talent's prefab as decimal text. Missing, non-numeric, overflowing
// or negative text counts as 0. The stored number is one below the level shown: an owned talent
// with nothing stored is level 1, and a stored "3" is level 4.
int UITalentView::StoredLevel(const SkinData& talent) {
    std::string v = Account().GetUser_Client(talent.prefab);
    int a = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), a);
    return r.ec == std::errc() && a > 0 ? a : 0;
}

std::string UITalentView::EffectText(int talentType, float numValue) {
    return Tr("talent.effect", {StatName(talentType), NetManager::FloatText(numValue)});
}

// ---- lifecycle --------------------------------------------------------------------

void UITalentView::OnOpen(const UIViewClass*) {
    // Must be paired with the removal in OnHide, because the delegate carries a pointer to this
    // view.
    AddEvent();
    InitViewFun();
}

void UITalentView::OnHide(const UIViewClass*) { RemoveEvent(); }

void UITalentView::AddEvent() {
    EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, this,
                              EventDele::Of<&UITalentView::Update_AllSceneMoneyFun>(this));
}

void UITalentView::RemoveEvent() {
    // The delegate names the same method and object as in AddEvent, so that it identifies that
    // registration.
    EventManager::GameEventOff(GameEventType::Update_AllSceneMoney, this,
                               EventDele::Of<&UITalentView::Update_AllSceneMoneyFun>(this));
}

void UITalentView::Update_AllSceneMoneyFun(EventArg) {
    lobby::ShowMoney(GetGcomp(mTalentTop.Get(), "RoleJinBi"), GetGcomp(mTalentTop.Get(), "RoleZuanShi"));
}

void UITalentView::InitViewFun() {
    rt::ui::Panel* root = MUIPlane();
    mTalentTop = GetGcomp<rt::ui::Panel>(root, "TalentTop");
    mTalentBottom = GetGcomp<rt::ui::Panel>(root, "TalentBottom");
    mTalentList = GetGcomp<rt::ui::List>(root, "TalentList");
    rt::ui::Widget* listBg = GetGcomp(root, "TalentListBG");
    if (root) {
        // Root height divided by mSizeWeight gives the height used for the children's coordinates.
        // The list ends 60 units above the bottom bar and its background 35. With h 1300, a bar of
        // 100 and a list at y 200, the list becomes 940 high.
        const float h = root->height() / mSizeWeight;
        const float barH = mTalentBottom ? mTalentBottom->height() : 0.0f;
        if (mTalentBottom) mTalentBottom->setY(h - barH);
        if (rt::ui::List* l = mTalentList.Get()) l->setSize(l->width(), h - l->y() - barH - 60.0f);
        if (listBg) listBg->setSize(listBg->width(), h - listBg->y() - barH - 35.0f);
    }
    Update_AllSceneMoneyFun();
    lobby::BindMoneyButtons(*this, mTalentTop.Get(), lobby::OpenMallOn);
    // Index 2 is this view's own tab, so the third handler only shows a toast instead of opening a
    // view.
    lobby::BindTabBar(*this, mTalentBottom.Get(), 2,
                      {[] { UIManager::Instance()->ShowViewUI(UIViewType::UIShopView, nullptr); },
                       [] { UIManager::Instance()->ShowViewUI(UIViewType::UIMainView, nullptr); },
                       [] { Toast(Tr("toast.already_here")); },
                       [] { UIManager::Instance()->ShowViewUI(UIViewType::UIMallView, nullptr); }});
    // Set before the list is filled below, since filling it needs the renderer to draw the rows.
    if (rt::ui::List* l = mTalentList.Get())
        l->itemRenderer = [this](int i, rt::ui::Widget* item) { TalentList_Render(i, item); };
    SetGcomp_TalentList();
}

// ---- list -----------------------------------------------------------------------------

void UITalentView::SetGcomp_TalentList() {
    AllTalentList.clear();
    DataManager* dm = DataManager::Instance();
    if (const SkinGroup* talents = dm ? dm->GetSkinDataBySkinType(2001) : nullptr) {
        for (const auto& [id, rec] : *talents) {
            // Ownership is written into the record itself, which the list shares by pointer;
            // TalentList_Render later takes a require_type of 1 as owned.
            if (Account().HasThemeById(rec->skinid)) rec->require_type = 1;
            AllTalentList.push_back(rec);
        }
    }
    if (rt::ui::List* l = mTalentList.Get()) {
        // With an unchanged count, as after an upgrade, the rows only need drawing again with the
        // new levels and prices.
        if (l->numItems() == static_cast<int>(AllTalentList.size())) {
            l->RefreshVirtualList();
        } else {
            l->setNumItems(static_cast<int>(AllTalentList.size()));
        }
    }
}

// Binds the click handler once per button, though the renderer runs again for the same widget. A
// filled data field marks the button as bound, so nothing else may store a value there. Later
// calls replace only the id, and the handler reads it at click time, so a widget reused for
// another talent acts on the talent it now shows.
void UITalentView::AttachOnce(rt::ui::Widget* button, int skinId, void (UITalentView::*fn)(int)) {
    if (!button) return;
    const bool fresh = !button->data.has_value();
    button->data = skinId;
    if (!fresh) return;
    rt::Ref<rt::ui::Widget> self(button);
    button->onClick.Set([this, self, fn] {
        if (const int* id = self ? std::any_cast<int>(&self->data) : nullptr) (this->*fn)(*id);
    });
}

void UITalentView::TalentList_Render(int index, rt::ui::Widget* widget) {
    auto* item = dynamic_cast<rt::ui::Panel*>(widget);
    if (!item || index < 0 || index >= static_cast<int>(AllTalentList.size())) return;
    const SkinData& t = *AllTalentList[static_cast<std::size_t>(index)];
    // Named after the talent, so scripts and tests can tap "TalentList/talent_<id>/…".
    item->setName("talent_" + std::to_string(t.skinid));
    const int type = t.role_type;
    const int a = StoredLevel(t);
    // The level 1 row supplies the unlock price and effect, and also level_max for the whole
    // talent.
    auto u1 = Upgrade(type, 1);
    rt::ui::Widget* cur = GetGcomp(item, "shuxinText");
    rt::ui::Widget* add = GetGcomp(item, "shuxinAddText");
    rt::ui::Widget* effect = item->GetChild("effectText");
    rt::ui::Widget* priceIcon = GetGcomp(item, "NumberIcon");
    rt::ui::Widget* priceText = GetGcomp(item, "NumberText");
    rt::ui::Controller* state = GetController(item, "c_state");
    rt::ui::Controller* look = GetController(item, "c_state_1");
    // A widget may still show its previous talent, so both texts start hidden and only the owned
    // branch brings them back.
    if (cur) cur->setVisible(false);
    if (add) add->setVisible(false);
    if (rt::ui::Widget* w = GetGcomp(item, "icon")) w->setIcon(GetItemURL(t.prefab));
    DataManager* dm = DataManager::Instance();
    auto cfg = dm ? dm->GetTalentConfig(static_cast<TalentType>(type)) : std::nullopt;
    if (rt::ui::Widget* w = GetGcomp(item, "iconText")) w->setText(cfg ? config_text::Name(*cfg) : std::string());
    if (t.require_type == 1) {
        if (cur) {
            cur->setVisible(true);
            cur->setText(Tr("talent.level", {std::to_string(a + 1)}));
        }
        auto c = Upgrade(type, a + 1);
        if (effect) effect->setText(c ? EffectText(type, c->numValue) : std::string());
        // The shown level is a + 1, so with level_max 10 a stored 9 is already the maximum. A
        // talent without a level 1 row is treated the same way. The early return skips the price
        // and the button binding.
        if (!u1 || a + 1 >= u1->level_max) {
            if (state) state->setSelectedIndex(static_cast<int>(TalentItemPage::Max));
            if (look) look->setSelectedIndex(0);
            return;
        }
        if (state) state->setSelectedIndex(static_cast<int>(TalentItemPage::Upgradable));
        if (look) look->setSelectedIndex(2);
        // The row for the next level holds both its value and the price of reaching it. With a
        // stored 3, the current effect comes from row 4, and the bonus and price from row 5;
        // values 10 and 12 give a bonus of 2.
        auto n = Upgrade(type, a + 2);
        if (n && c && add) {
            add->setVisible(true);
            add->setText("(+" + NetManager::FloatText(n->numValue - c->numValue) + ")");
        }
        if (n) {
            // May move the controller from page 2, set above, to page 3 when the price is in
            // entity "2000".
            SetPriceIcon(*this, priceIcon, look, n->consume_entity);
            if (priceText) priceText->setText(n->consume_amount);
        }
        AttachOnce(GetGcomp(item, "ShengJiBtn"), t.skinid, &UITalentView::TalentList_ShengJiBtnFun);
        return;
    }
    if (state) state->setSelectedIndex(static_cast<int>(TalentItemPage::Locked));
    // Owned talents have returned by now, so the page here is 0, 2 or 3; values outside 0 to 3
    // fall back to page 0.
    if (look) look->setSelectedIndex(t.require_type >= 0 && t.require_type <= 3 ? t.require_type : 0);
    if (effect) effect->setText(u1 ? Tr("talent.after_unlock", {EffectText(type, u1->numValue)}) : std::string());
    if (u1) {
        // The null controller keeps the page just chosen from require_type.
        SetPriceIcon(*this, priceIcon, nullptr, u1->consume_entity);
        if (priceText) priceText->setText(u1->consume_amount);
    }
    AttachOnce(GetGcomp(item, "JieSuoBtn"), t.skinid, &UITalentView::TalentList_JieSuoBtnFun);
}

// ---- backend ------------------------------------------------------------------------------

void UITalentView::TalentList_ShengJiBtnFun(int skinId) {
    DataManager* dm = DataManager::Instance();
    SkinDataPtr t = dm ? dm->GetSkinDataById(skinId) : nullptr;
    if (!t || mRequestPending) return;
    auto n = Upgrade(t->role_type, StoredLevel(*t) + 2);
    if (!n) return;
    mRequestPending = true;
    rt::Ref<UITalentView> self(this);
    NetManager* net = NetManager::Instance();
    net->Send<calls::FissionDeduct>(
        [self, t, net](const CallResult& answer) {
            if (!answer.ok) {
                // Each path that ends the purchase must clear the flag, or both buttons stay dead
                // for this view.
                if (UITalentView* v = self.Get()) v->mRequestPending = false;
                lobby::ToastFailure(answer, Tr("toast.not_enough_money"));
                return;
            }
            // Sent only once the deduction has succeeded, so a refused payment leaves the level
            // unchanged.
            net->Send<calls::ClientSet>(
                [self, t](const CallResult& stored) {
                    if (!stored.ok) {
                        if (UITalentView* v = self.Get()) v->mRequestPending = false;
                        lobby::ToastFailure(stored, Tr("toast.upgrade_failed"));
                        return;
                    }
                    rt::LogInfo(rt::Cat("天赋升级成功-->>>", t->skinid, " 等级:", StoredLevel(*t) + 1));
                    if (UITalentView* v = self.Get()) {
                        v->mRequestPending = false;
                        v->SetGcomp_TalentList();
                    }
                },
                t->prefab, std::to_string(StoredLevel(*t) + 1), "string");
        },
        n->consume_entity, n->consume_amount);
}

// Follows the same two steps as the upgrade, but pays the level 1 price and then records ownership
// with ThemeBuy instead of writing a level. The talent therefore starts at level 1 if nothing is
// stored for it.
void UITalentView::TalentList_JieSuoBtnFun(int skinId) {
    DataManager* dm = DataManager::Instance();
    SkinDataPtr t = dm ? dm->GetSkinDataById(skinId) : nullptr;
    if (!t || mRequestPending) return;
    auto u1 = Upgrade(t->role_type, 1);
    if (!u1) return;
    mRequestPending = true;
    rt::Ref<UITalentView> self(this);
    NetManager* net = NetManager::Instance();
    net->Send<calls::FissionDeduct>(
        [self, skinId, net](const CallResult& answer) {
            if (!answer.ok) {
                if (UITalentView* v = self.Get()) v->mRequestPending = false;
                lobby::ToastFailure(answer, Tr("toast.not_enough_money"));
                return;
            }
            net->Send<calls::ThemeBuy>(
                [self, skinId](const CallResult& stored) {
                    if (!stored.ok) {
                        if (UITalentView* v = self.Get()) v->mRequestPending = false;
                        lobby::ToastFailure(stored, Tr("toast.unlock_failed"));
                        return;
                    }
                    rt::LogInfo(rt::Cat("天赋解锁成功-->>>", skinId));
                    if (UITalentView* v = self.Get()) {
                        v->mRequestPending = false;
                        // Rebuilding checks ownership again, which is what turns the row from
                        // locked to upgradable once the account lists the talent.
                        v->SetGcomp_TalentList();
                    }
                },
                skinId, "1000:0");
        },
        u1->consume_entity, u1->consume_amount);
}
