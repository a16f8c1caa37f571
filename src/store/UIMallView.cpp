/*
 * Draws the mall page and carries its purchases. Opening the page binds its widgets, loads the
 * shelf's products and draws them through a list of one item, which holds all the product places.
 * A press goes from the click attached in BindBuy to NET_mall_buyFun, which sends the purchase or
 * first shows a video whose callback sends it. Purchases and refreshes share mBusy, so one request
 * runs at a time. A successful answer redraws the page from the account's texts, and the remaining
 * counts are worked out again on each drawing.
 */
#include "store/UIMallView.h"

#include "data/ConfigTexts.h"
#include "data/DataManager.h"
#include "schema/ConfigFields.h"
#include "frame/TextManager.h"
#include "data/Tool.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Json.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Stage.h"
#include "store/RewardDialog.h"
#include "ui/LobbyPieces.h"
#include "ui/PurchaseConfirm.h"
#include "ui/UIBoxSlot.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <any>

namespace {

const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

// A missing DataManager gives the same empty result as a product that is not found, so callers
// have one case to test.
std::optional<MallProductConfig> Product(int id) {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->GetMallProductConfig(id) : std::nullopt;
}

// The amount part of "code:amount".
std::string AmountOf(const std::string& entry) {
    // Splits at the first colon: "1000:50" gives "50", and a text without a colon gives an empty
    // amount. The text must hold a single entry, since a second one after a comma would stay in
    // the result.
    auto colon = entry.find(':');
    return colon == std::string::npos ? std::string() : entry.substr(colon + 1);
}

}  // namespace

// A text that is no array gives an empty offer. Order and duplicates are kept, because the
// position in the result is the row index DrawOffer receives.
std::vector<int> MallOfferOf(const std::string& text) {
    std::vector<int> ids;
    auto a = Tool::AnalayJsonStringToJArray(text);
    if (!a) return ids;
    for (const auto& v : *a) {
        // The fallback of -1 fails the same test as a zero or negative id, so an unreadable
        // element is dropped without shifting the order of the others.
        long long id = Tool::ToNumber(rt::TextForm(v), -1);
        if (id > 0) ids.push_back(static_cast<int>(id));
    }
    return ids;
}

std::map<int, int> MallBoughtOf(const std::string& text) {
    std::map<int, int> bought;
    auto o = rt::ParseJsonObject(text);
    if (!o) return bought;
    for (auto it = o->begin(); it != o->end(); ++it) {
        std::string value = rt::MemberText(*o, it.key());
        if (it.key().empty() || value.empty()) continue;
        // Both fallbacks are -1, but the limits differ: an id must be above 0, while a count of 0
        // is valid and kept.
        long long id = Tool::ToNumber(it.key(), -1), n = Tool::ToNumber(value, -1);
        if (id > 0 && n >= 0) bought[static_cast<int>(id)] = static_cast<int>(n);
    }
    return bought;
}

// A product that is not in the map counts as bought 0 times. With a limit of 5, 3 bought leaves 2,
// none bought leaves 5, and 6 bought gives -1, which is raised to 0.
int MallRemaining(const MallProductConfig& product, const std::map<int, int>& bought) {
    auto it = bought.find(product.id);
    return std::max(0, product.limit - (it == bought.end() ? 0 : it->second));
}

bool MallShelfPageClickable(int page) { return page >= 0 && page <= 2; }

bool MallGivesBox(const MallProductConfig& product) {
    for (std::string_view entry : cfg::SplitPieces(product.reward_entities, ',')) {
        // Without a colon, find gives npos and substr keeps the whole entry, so a bare code is
        // tested too. An unreadable code becomes 0 and does not match.
        const long long code = Tool::ToNumber(entry.substr(0, entry.find(':')), 0);
        // Integer division accepts the codes 13000 to 25999: 13004 / 13000 is 1, while 12999 gives
        // 0 and 26000 gives 2.
        if (code / 13000 == 1) return true;
    }
    return false;
}

// The empty text is a valid answer: ShowShelf takes it as a request to scroll to the start.
const char* MallShelfPlace(lobby::MallShelf shelf) {
    switch (shelf) {
        case lobby::MallShelf::Coins: return "MallBottom";
        case lobby::MallShelf::Diamonds: return "MallRight";
        case lobby::MallShelf::Top: break;
    }
    return "";
}

// ---- lifecycle --------------------------------------------------------------------

void UIMallView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    // Clears a flag left from an earlier opening, which would otherwise make every purchase and
    // refresh return at once.
    mBusy = false;
    EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, this,
                              EventDele::Of<&UIMallView::SetGcomp_MallTop_Update>(this));
    InitViewFun();
}

// Takes back the subscription made in OnOpen, naming the same event, owner and method. The two
// must stay paired, or money updates would still be aimed at a hidden page.
void UIMallView::OnHide(const UIViewClass* viewClass) {
    EventManager::GameEventOff(GameEventType::Update_AllSceneMoney, this,
                               EventDele::Of<&UIMallView::SetGcomp_MallTop_Update>(this));
    UIViewBase::OnHide(viewClass);
}

// The order of steps matters: mShelfProducts is loaded before the list is filled, because its
// renderer draws the shelf from it, and ShowShelf comes last because it looks for its place inside
// mItem.
void UIMallView::InitViewFun() {
    rt::ui::Panel* root = MUIPlane();
    mMallTop = GetGcomp<rt::ui::Panel>(root, "MallTop");
    mMallBottom = GetGcomp<rt::ui::Panel>(root, "MallBottom");
    mMallList = GetGcomp<rt::ui::List>(root, "MallList");
    // The list fills the page between its top and the tab bar, which sits at the bottom.
    if (root) {
        // The root's height is divided by mSizeWeight to match the units of the list and the bar.
        // For a height of 1920 and a weight of 1.5, h is 1280; a list at y 200 above a bar 120
        // high then gets 1280 - 200 - 120 - 35 = 925. It ends at 1125, 35 above the bar's top at
        // 1160.
        const float h = root->height() / mSizeWeight;
        rt::ui::Panel* bar = mMallBottom.Get();
        if (rt::ui::List* list = mMallList.Get())
            list->setSize({list->width(), h - list->y() - (bar ? bar->height() : 0.0f) - 35.0f});
        if (bar) bar->setY(h - bar->height());
    }
    SetGcomp_MallTop_Update();
    lobby::BindMoneyButtons(*this, mMallTop.Get(), [this](lobby::MallShelf shelf) { ShowShelf(shelf); });
    lobby::BindTabBar(*this, mMallBottom.Get(), 3,
                      {[] { UIManager::Instance()->ShowViewUI(UIViewType::UIShopView, nullptr); },
                       [] { UIManager::Instance()->ShowViewUI(UIViewType::UIMainView, nullptr); },
                       [] { UIManager::Instance()->ShowViewUI(UIViewType::UITalentView, nullptr); },
                       [] { UIManager::Instance()->ShowText(Tr("toast.already_here")); }});
    DataManager* dm = DataManager::Instance();
    mShelfProducts = dm ? dm->GetMallProductConfigListByMallId(3) : std::vector<MallProductConfig>{};
    UpdateMallData();
    if (rt::ui::List* list = mMallList.Get()) {
        // The index is ignored because the list has one item, the whole page. Each rendering
        // stores that item first, since Update_AllMallFun draws into mItem.
        list->itemRenderer = [this](int, rt::ui::Widget* item) {
            mItem = dynamic_cast<rt::ui::Panel*>(item);
            Update_AllMallFun();
        };
        list->setNumItems(1);
        // Takes the item from the list when no rendering has set it yet; with mItem null,
        // ShowShelf could not find any place and would only scroll to the start.
        if (!mItem) mItem = dynamic_cast<rt::ui::Panel*>(list->GetItem(0));
    }
    ShowShelf(lobby::TakeMallShelf());
}

void UIMallView::ShowShelf(lobby::MallShelf shelf) {
    rt::ui::List* list = mMallList.Get();
    if (!list) return;
    const std::string place = MallShelfPlace(shelf);
    auto* p = place.empty() ? nullptr : GetGcomp<rt::ui::Panel>(mItem.Get(), place);
    // An unknown or missing place is handled like the top, so the page still ends at a defined
    // position.
    if (!p) {
        list->setScrollPos(0);
        return;
    }
    // The shelf's top a little below the list's, as far as the list scrolls.
    constexpr float kAbove = 16.0f;
    // The place's y inside the single item serves as the scroll offset. With maxScroll 700, a
    // place at 900 asks for 884 and gets 700, and one at 10 asks for -6 and gets 0.
    list->setScrollPos(std::clamp(p->y() - kAbove, 0.0f, list->maxScroll()));
    constexpr float kPulse = 1.06f, kPulseSeconds = 0.35f;
    // The centred pivot makes the pulse grow evenly to all sides. The scale is set to a fixed
    // value, not multiplied, so repeated calls do not add up.
    p->setPivot(0.5f, 0.5f);
    p->setScale(kPulse, kPulse);
    rt::ui::Stage::Get().TweenScale(p, {1.0f, 1.0f}, kPulseSeconds);
}

// Serves both as the money event's handler and as a plain call from InitViewFun, so the argument
// is left unused.
void UIMallView::SetGcomp_MallTop_Update(EventArg) {
    rt::ui::Panel* top = mMallTop.Get();
    lobby::ShowMoney(GetGcomp(top, "RoleJinBi"), GetGcomp(top, "RoleZuanShi"));
}

// Both members are replaced as a whole, so products gone from the account's texts do not linger.
// The shelf is not touched here: it comes from the configuration.
void UIMallView::UpdateMallData() {
    Mall_Suipian_ProductsList = MallOfferOf(Account().GetUser_Mall(Account_User_MallType::suipian_products));
    Mall_buyedDic = MallBoughtOf(Account().GetUser_Mall(Account_User_MallType::buyed));
}

// ---- drawing ----------------------------------------------------------------------

void UIMallView::Update_AllMallFun() {
    // Must come before the drawing: the buttons read Mall_buyedDic, and the offer list takes its
    // length from Mall_Suipian_ProductsList.
    UpdateMallData();
    rt::ui::Panel* item = mItem.Get();
    if (!item) return;
    DrawVideoProduct("MallLeft", 1);
    DrawVideoProduct("MallRight", 2);
    DrawPricedProduct("MallCenter", 3);
    auto* offerPlace = GetGcomp<rt::ui::Panel>(item, "MallCenterBottom");
    if (rt::ui::Widget* r = GetGcomp(offerPlace, "RefreshBtn")) r->onClick.Set([this] { NET_mall_refreshFun(""); });
    mOfferList = GetGcomp<rt::ui::List>(offerPlace, "list");
    if (rt::ui::List* l = mOfferList.Get()) {
        l->itemRenderer = [this](int i, rt::ui::Widget* w) { DrawOffer(i, w); };
        l->setNumItems(static_cast<int>(Mall_Suipian_ProductsList.size()));
        // After a purchase the number of rows can be the same while their remaining counts differ,
        // so the rows are refreshed explicitly.
        l->RefreshVirtualList();
    }
    mShelfList = GetGcomp<rt::ui::List>(GetGcomp<rt::ui::Panel>(item, "MallBottom"), "list");
    if (rt::ui::List* l = mShelfList.Get()) {
        l->itemRenderer = [this](int i, rt::ui::Widget* w) { DrawShelf(i, w); };
        l->setNumItems(static_cast<int>(mShelfProducts.size()));
        l->RefreshVirtualList();
    }
}

void UIMallView::BindBuy(rt::ui::Widget* button, const MallProductConfig& product, bool isUseVideo) {
    if (!button) return;
    button->setVisible(MallRemaining(product, Mall_buyedDic) > 0);
    // Empty data marks a button that has no click yet, so nothing else may store data on these
    // buttons. A reused row only gets a new id: drawn with product 5 and later with 9, its first
    // click handler buys 9. isUseVideo stays as captured on the first drawing, so a button must
    // keep its way of paying.
    const bool fresh = !button->data.has_value();
    button->data = product.id;
    if (!fresh) return;
    rt::Ref<rt::ui::Widget> b(button);
    button->onClick.Set([this, b, isUseVideo] {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, and a
        // null id ends the click below.
        const int* id = b ? std::any_cast<int>(&b->data) : nullptr;
        auto p = id ? Product(*id) : std::nullopt;
        // Testing mBusy here keeps the confirmation from opening during a request. NET_mall_buyFun
        // tests it again, as a request may start while the question is open.
        if (!p || mBusy) return;
        if (isUseVideo) {
            NET_mall_buyFun(p->id, p->consume_entiies, true);
            return;
        }
        // A costly product asks first (price and balance after it); so does
        // a box with every slot taken, which opens at once instead.
        rt::Ref<UIMallView> self(this);
        const std::string note = MallGivesBox(*p) && BoxSlotsFull() ? Tr("purchase.box_opens_now") : std::string();
        // The answer may come after this click has ended, so the callback keeps its own copies of
        // the id and price and tests self before using the page.
        purchase_confirm::Ask(
            MUIPlane(), p->consume_entiies,
            [self, id = p->id, price = p->consume_entiies] {
                if (UIMallView* v = self.Get()) v->NET_mall_buyFun(id, price, false);
            },
            note);
    });
}

// A missing place or product leaves the place as it was. Once the limit is reached the text shows
// 0 and BindBuy hides the button.
void UIMallView::DrawVideoProduct(const char* place, int id) {
    auto* p = GetGcomp<rt::ui::Panel>(mItem.Get(), place);
    auto product = Product(id);
    if (!p || !product) return;
    if (rt::ui::Widget* t = GetGcomp(p, "iconText"))
        t->setText(Tr("mall.left_today", {std::to_string(MallRemaining(*product, Mall_buyedDic))}));
    if (rt::ui::Widget* n = p->GetChild("iconNum")) n->setVisible(false);
    if (rt::ui::Widget* t = p->GetChild("nameText")) t->setText(config_text::Name(*product));
    SetConsume_entiies(product->reward_entities, p->GetChild("icon"), p->GetChild("rewardText"), "x");
    BindBuy(GetGcomp(p, "btn"), *product, true);
}

void UIMallView::DrawPricedProduct(const char* place, int id) {
    auto* p = GetGcomp<rt::ui::Panel>(mItem.Get(), place);
    auto product = Product(id);
    if (!p || !product) return;
    auto* btn = GetGcomp<rt::ui::Panel>(p, "btn");
    if (btn) SetConsume_entiies(product->consume_entiies, GetGcomp(btn, "icon"), GetGcomp(btn, "text"), "");
    if (rt::ui::Widget* t = p->GetChild("nameText")) t->setText(config_text::Name(*product));
    if (rt::ui::Widget* t = p->GetChild("iconText"))
        t->setText(Tr("mall.left_today", {std::to_string(MallRemaining(*product, Mall_buyedDic))}));
    // The same helper fills the price on the button and the reward here; the null stands for the
    // reward's amount, which this place does not show.
    SetConsume_entiies(product->reward_entities, p->GetChild("icon"), nullptr, "");
    BindBuy(btn, *product, false);
}

void UIMallView::DrawOffer(int index, rt::ui::Widget* w) {
    auto* item = dynamic_cast<rt::ui::Panel*>(w);
    // The index is checked against the current offer, whose length can change with each refresh.
    if (!item || index < 0 || static_cast<size_t>(index) >= Mall_Suipian_ProductsList.size()) return;
    auto product = Product(Mall_Suipian_ProductsList[static_cast<size_t>(index)]);
    if (!product) {
        item->setVisible(false);
        return;
    }
    // Needed because a row hidden for an unknown product can later be drawn with a known one.
    item->setVisible(true);
    SetConsume_entiies(product->reward_entities, GetGcomp(item, "icon"), GetGcomp(item, "iconText"), "x");
    if (rt::ui::Widget* t = item->GetChild("nameText")) t->setText(config_text::Name(*product));
    BindBuy(GetGcomp(item, "btn"), *product, true);
    // A product bought up shows as sold out (the package's "soldOut" mark).
    if (rt::ui::Widget* s = item->GetChild("soldOut")) s->setVisible(MallRemaining(*product, Mall_buyedDic) == 0);
}

void UIMallView::DrawShelf(int index, rt::ui::Widget* w) {
    auto* item = dynamic_cast<rt::ui::Panel*>(w);
    if (!item || index < 0 || static_cast<size_t>(index) >= mShelfProducts.size()) return;
    const MallProductConfig& product = mShelfProducts[static_cast<size_t>(index)];
    // The icon field is read as a page number. An unreadable one becomes -1, which leaves the
    // controller's page unchanged and also makes the button untouchable below.
    const int page = static_cast<int>(Tool::ToNumber(product.icon, -1));
    if (rt::ui::Controller* c = GetController(item, "c_state"); c && page >= 0 && page < c->pageCount())
        c->setSelectedIndex(page);
    if (rt::ui::Widget* t = GetGcomp(item, "iconText")) t->setText("x" + AmountOf(product.reward_entities));
    auto* btn = GetGcomp<rt::ui::Panel>(item, "zuanshiBtn");
    if (!btn) return;
    if (rt::ui::Widget* t = GetGcomp(btn, "text")) t->setText(AmountOf(product.consume_entiies));
    BindBuy(btn, product, false);
    // Only the first three pages are products on sale; the others show but do nothing.
    btn->setTouchable(MallShelfPageClickable(page));
}

// ---- purchases ----------------------------------------------------------------------

void UIMallView::NET_mall_buyFun(int mallId, const std::string& consume_entities, bool isUseVideo) {
    if (mBusy) return;
    // Kept in members because the video's callback receives only a text. mBusy is set later, in
    // Send, so a video that was not watched to the end leaves no flag to clear.
    RewardVideo_mallId = mallId;
    RewardVideo_consume_entities = consume_entities;
    if (isUseVideo) {
        ShowRewardVideoAd();
        return;
    }
    Send(mallId, consume_entities);
}

void UIMallView::ShowRewardVideoAdCallBack(const std::string& text) {
    // mBusy is tested again because another request may have started while the video was running.
    if (!RewardVideoAdWatched(text) || mBusy) return;
    Send(RewardVideo_mallId, RewardVideo_consume_entities);
}

// Callers must have tested mBusy; from here on it stays set until the answer, and both outcomes
// clear it.
void UIMallView::Send(int mallId, const std::string& consume_entities) {
    mBusy = true;
    rt::Ref<UIMallView> self(this);
    NetManager::Instance()->Send<calls::MallBuy>(
        [self](const CallResult& answer) {
            if (!answer.ok) {
                if (UIMallView* v = self.Get()) v->mBusy = false;
                ToastStoreFailure(answer, Tr("toast.goods_failed"));
                return;
            }
            // The redraw rereads the account, so it relies on the new counts being there when the
            // answer arrives. The reward dialog below opens even when the page is gone.
            if (UIMallView* v = self.Get()) {
                v->mBusy = false;
                v->Update_AllMallFun();
            }
            OpenRewardDialogOf(answer);
        },
        mallId, consume_entities, "money");
}

void UIMallView::NET_mall_refreshFun(const std::string& consume_entities) {
    if (mBusy) return;
    mBusy = true;
    rt::Ref<UIMallView> self(this);
    NetManager::Instance()->Send<calls::MallRefresh>(
        [self](const CallResult& answer) {
            if (!answer.ok) {
                if (UIMallView* v = self.Get()) v->mBusy = false;
                ToastStoreFailure(answer, Tr("toast.refresh_failed"));
                return;
            }
            if (UIMallView* v = self.Get()) {
                v->mBusy = false;
                // Redrawing is enough to show the new offer, because Update_AllMallFun reads its
                // ids from the account again.
                v->Update_AllMallFun();
            }
        },
        consume_entities, "video");
}
