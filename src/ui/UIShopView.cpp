#include "ui/UIShopView.h"

#include "data/ConfigTexts.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"
#include "ui/PurchaseConfirm.h"
#include "ui/UIManager.h"

#include <charconv>

namespace {
const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

// Account numbers are stored as text. Text that does not start with a number leaves v at 0, so it
// counts as having nothing. A float holds whole numbers exactly up to 16777216; larger balances
// are rounded before they are compared with a price.
float AccountNumber(Account_UserType t) {
    std::string s = Account().GetUser(t);
    float v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Parsing stops at the first character that is not a digit, so "11005" and "11005:3" both give
// 11005, while "[]" gives 0.
int ParseCode(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Places the model at the middle of the graph's width and 40 above its bottom edge, with y
// negated. The fallback size of 420 x 500 gives position (210, -460) and scale 200.
lobby::HeroModel::Framing ShopFraming(const rt::ui::Graph* graph) {
    lobby::HeroModel::Framing f;
    float w = graph ? graph->width() : 420.0f, h = graph ? graph->height() : 500.0f;
    f.position = {w * 0.5f, -(h - 40.0f), 0.0f};
    f.scale = glm::vec3(h * 0.4f);
    return f;
}

void Toast(const std::string& text) {
    if (UIManager* m = UIManager::Instance()) m->ShowText(text);
}

// The price entry of a hero or skin as the purchase sends it ("2000:220").
std::string PriceEntry(const SkinData& rec) { return rec.items + ":" + NetManager::FloatText(rec.require_num); }
}  // namespace

// ---- rules --------------------------------------------------------------------------

bool UIShopView::Owned(int skinId) { return Account().HasThemeById(skinId); }

// Skins of a hero form the group 1000 + roleType, so role 3 looks in group 1003. With no such
// group the account's id is returned unchecked, so callers must cope with an id that has no
// record.
int UIShopView::EquippedSkinId(int roleType) {
    DataManager* dm = DataManager::Instance();
    const int type = 1000 + roleType;
    int id = Account().HasEquipThemeBySkinType(type);
    const SkinGroup* skins = dm ? dm->GetSkinDataBySkinType(type) : nullptr;
    if (!skins || skins->empty()) return id;
    // A negative id is turned away before the lookup, and an id from another hero's group fails
    // Contains; both fall through to the group's first entry.
    if (id >= 0 && skins->Contains(id)) return id;
    int first = skins->begin()->first;
    rt::LogWarn(rt::Cat("英雄未装备可用皮肤,使用第一个皮肤-->>>英雄:", roleType, " 皮肤:", id, " 改用:", first));
    return first;
}

bool UIShopView::Affordable(const SkinData& r) {
    switch (r.require_type) {
        // The item id is the code's remainder by 11000: "11005" asks the account for item 5.
        // Holding exactly require_num is enough.
        case 11:
            // No items at all ("[]" or "{}") reads as none of this one.
            return static_cast<float>(Account().GetUser_itemsById(ParseCode(r.items) % 11000)) >= r.require_num;
        case 3: return AccountNumber(Account_UserType::diamond) >= r.require_num;
        case 2: return AccountNumber(Account_UserType::money) >= r.require_num;
        // Other kinds give no hint. That includes kind 1, which MarkOwned writes into records the
        // account already owns.
        default: return false;
    }
}

std::string UIShopView::FragmentPrice(const SkinData& r) {
    const int have = Account().GetUser_itemsById(ParseCode(r.items) % 11000);
    return std::to_string(have) + "/" + NetManager::FloatText(r.require_num);
}

std::string UIShopView::BuyShortage(const SkinData& r) {
    switch (r.require_type) {
        case 11: {
            int have = Account().GetUser_itemsById(ParseCode(r.items) % 11000);
            return static_cast<float>(have) < r.require_num ? Tr("toast.not_enough_shards", {config_text::Name(r)}) : std::string();
        }
        case 3: return AccountNumber(Account_UserType::diamond) < r.require_num ? Tr("toast.not_enough_diamonds") : "";
        case 2: return AccountNumber(Account_UserType::money) < r.require_num ? Tr("toast.not_enough_coins") : "";
        default: return {};
    }
}

// ---- lifecycle --------------------------------------------------------------------------

void UIShopView::OnOpen(const UIViewClass*) {
    AddEvent();
    InitViewFun();
}

// Stopping the routines also ends a running skill pop wait, so the pop can still be visible here;
// InitViewFun hides it on the next open.
void UIShopView::OnHide(const UIViewClass*) {
    RemoveEvent();
    StopAllRoutines();
}

void UIShopView::AddEvent() {
    EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, this,
                              EventDele::Of<&UIShopView::Update_AllSceneMoneyFun>(this));
}

// Owner and delegate are the same pair that AddEvent passes; keep the two in step when either
// changes.
void UIShopView::RemoveEvent() {
    EventManager::GameEventOff(GameEventType::Update_AllSceneMoney, this,
                               EventDele::Of<&UIShopView::Update_AllSceneMoneyFun>(this));
}

// Serves both as the event handler and as a direct call from InitViewFun, which has to bind
// mShopTop first.
void UIShopView::Update_AllSceneMoneyFun(EventArg) {
    lobby::ShowMoney(GetGcomp(mShopTop.Get(), "RoleJinBi"), GetGcomp(mShopTop.Get(), "RoleZuanShi"));
}

void UIShopView::InitViewFun() {
    rt::ui::Panel* root = MUIPlane();
    mShopTop = GetGcomp<rt::ui::Panel>(root, "ShopTop");
    mShopBottom = GetGcomp<rt::ui::Panel>(root, "ShopBottom");
    mShopLeft = GetGcomp<rt::ui::Panel>(root, "ShopLeft");
    mShopRight = GetGcomp<rt::ui::Panel>(root, "ShopRight");
    mShopTopCenter = GetGcomp<rt::ui::Panel>(root, "ShopTopCenter");
    mShopCenter = GetGcomp<rt::ui::Panel>(root, "ShopCenter");
    mShopCenterBottom = GetGcomp<rt::ui::Panel>(root, "ShopCenterBottom");
    if (rt::ui::Panel* bar = mShopBottom.Get(); bar && root) bar->setY(root->height() / mSizeWeight - bar->height());
    Update_AllSceneMoneyFun();
    lobby::BindMoneyButtons(*this, mShopTop.Get(), lobby::OpenMallOn);
    lobby::BindTabBar(*this, mShopBottom.Get(), 0,
                      {[] { Toast(Tr("toast.already_here")); },
                       [] { UIManager::Instance()->ShowViewUI(UIViewType::UIMainView, nullptr); },
                       [] { UIManager::Instance()->ShowViewUI(UIViewType::UITalentView, nullptr); },
                       [] { UIManager::Instance()->ShowViewUI(UIViewType::UIMallView, nullptr); }});
    rt::ui::Panel* left = mShopLeft.Get();
    if (rt::ui::Widget* pop = GetGcomp(left, "skillPop")) pop->setVisible(false);
    for (int n = 1; n <= 3; ++n) {
        if (rt::ui::Widget* b = GetGcomp(left, "skill_" + std::to_string(n) + "IconBtn"))
            b->onClick.Set([this, n] { SkillBtnFun(n); });
    }
    mBtn = GetGcomp<rt::ui::Panel>(root, "Btn");
    if (rt::ui::Widget* b = mBtn.Get()) b->onClick.Set([this] { STC_BtnFun(); });
    SetBtnPage(ShopBtnPage::InUse);

    DataManager* dm = DataManager::Instance();
    int heroInUse = Account().HasEquipThemeBySkinType(1);
    SkinDataPtr hero = dm ? dm->GetSkinDataById(heroInUse) : nullptr;
    if (!hero || hero->skintype != 1) {
        const SkinGroup* heroes = dm ? dm->GetSkinDataBySkinType(1) : nullptr;
        hero = heroes && !heroes->empty() ? heroes->begin()->second : nullptr;
    }
    if (hero) {
        mRoleList_Id = PlayerSelectSkinId = hero->skinid;
        SkinDataPtr skin = dm->GetSkinDataById(EquippedSkinId(hero->role_type));
        Update_MC_SetRoleInUI(skin ? skin->prefab : hero->prefab);
    }
    mSkinList = GetGcomp<rt::ui::List>(mShopCenter.Get(), "skinList");
    mRoleList = GetGcomp<rt::ui::List>(mShopCenterBottom.Get(), "roleList");
    if (rt::ui::List* l = mRoleList.Get()) {
        l->itemRenderer = [this](int i, rt::ui::Widget* item) {
            if (i >= 0 && i < static_cast<int>(AllRoleList.size())) RenderItem(*AllRoleList[i], item, true);
        };
    }
    if (rt::ui::List* l = mSkinList.Get()) {
        l->itemRenderer = [this](int i, rt::ui::Widget* item) {
            if (i >= 0 && i < static_cast<int>(AllSkinList.size())) RenderItem(*AllSkinList[i], item, false);
        };
    }
    SetGcomp_RoleList();
    SetGcomp_SkinList();
    if (hero) ShowStats(hero->skinid);
}

// ---- lists -------------------------------------------------------------------------------

void UIShopView::MarkOwned(const std::vector<SkinDataPtr>& list) {
    for (const SkinDataPtr& r : list) {
        if (Owned(r->skinid)) r->require_type = 1;
    }
}

void UIShopView::SetGcomp_RoleList() {
    AllRoleList.clear();
    mRoleIconUrls.clear();
    DataManager* dm = DataManager::Instance();
    if (const SkinGroup* heroes = dm ? dm->GetSkinDataBySkinType(1) : nullptr) {
        for (const auto& [id, rec] : *heroes) AllRoleList.push_back(rec);
    }
    MarkOwned(AllRoleList);
    // Icon addresses are kept at the same index as their records, and RenderItem relies on that
    // pairing. Fill both before rendering.
    for (const SkinDataPtr& r : AllRoleList) mRoleIconUrls.push_back(GetItemURL(r->skinicon));
    RenderRoleList();
}

void UIShopView::SetGcomp_SkinList() {
    DataManager* dm = DataManager::Instance();
    SkinDataPtr hero = dm ? dm->GetSkinDataById(mRoleList_Id) : nullptr;
    std::vector<SkinDataPtr> skins;
    // Without a hero record the list is emptied, so no skins of the previous hero stay on the
    // page.
    if (!hero) return ShowSkins(std::move(skins));
    // The role is read from the record whose id is role_type + 1, with the hero's own role_type as
    // the fallback. For role_type 3 that is record 4; if it also carries role 3, the skins come
    // from group 1003.
    SkinDataPtr first = dm->GetSkinDataById(hero->role_type + 1);
    int r = first ? first->role_type : hero->role_type;
    if (const SkinGroup* group = dm->GetSkinDataBySkinType(1000 + r)) {
        for (const auto& [id, rec] : *group) skins.push_back(rec);
    }
    // This overwrites any skin selection with the skin in use. It runs before ShowSkins so that
    // the render marks the right item; PlayerSelectSkinId is left as it was.
    mSkinList_Id = EquippedSkinId(r);
    ShowSkins(std::move(skins));
}

void UIShopView::ShowSkins(std::vector<SkinDataPtr> skins) {
    AllSkinList = std::move(skins);
    MarkOwned(AllSkinList);
    mSkinIconUrls.clear();
    for (const SkinDataPtr& s : AllSkinList) mSkinIconUrls.push_back(GetItemURL(s->skinicon));
    RenderSkinList();
}

void UIShopView::RenderRoleList() {
    if (rt::ui::List* l = mRoleList.Get()) {
        // An unchanged count needs an explicit refresh to redraw changed records; a different
        // count goes through setNumItems instead.
        if (l->numItems() == static_cast<int>(AllRoleList.size())) {
            l->RefreshVirtualList();
        } else {
            l->setNumItems(static_cast<int>(AllRoleList.size()));
        }
    }
}

void UIShopView::RenderSkinList() {
    if (rt::ui::List* l = mSkinList.Get()) {
        if (l->numItems() == static_cast<int>(AllSkinList.size())) {
            l->RefreshVirtualList();
        } else {
            l->setNumItems(static_cast<int>(AllSkinList.size()));
        }
    }
}

void UIShopView::RenderItem(const SkinData& rec, rt::ui::Widget* widget, bool heroItem) {
    auto* item = dynamic_cast<rt::ui::Panel*>(widget);
    if (!item) return;
    const std::vector<SkinDataPtr>& list = heroItem ? AllRoleList : AllSkinList;
    const std::vector<std::string>& urls = heroItem ? mRoleIconUrls : mSkinIconUrls;
    for (std::size_t i = 0; i < list.size() && i < urls.size(); ++i) {
        if (list[i].get() == &rec) {
            if (rt::ui::Widget* icon = item->GetChild("icon")) icon->setIcon(urls[i]);
            break;
        }
    }
    if (heroItem) {
        if (rt::ui::Widget* t = item->GetChild("iconText")) t->setText(config_text::Name(rec));
        // Named after the hero, so scripts and tests can tap "roleList/hero_<id>/btn".
        item->setName("hero_" + std::to_string(rec.skinid));
    }
    int state = 0, tishi = 0;
    const bool owned = Owned(rec.skinid);
    if (heroItem) {
        if (owned) {
            state = rec.skinid == mRoleList_Id ? 2 : 1;
        } else {
            tishi = Affordable(rec) ? 1 : 0;
        }
    } else {
        const bool heroOwned = Owned(mRoleList_Id);
        if (owned && heroOwned) {
            state = rec.skinid == mSkinList_Id ? 2 : 1;
        } else if (heroOwned) {
            tishi = Affordable(rec) ? 1 : 0;
        }
    }
    if (rt::ui::Controller* c = item->GetController("c_state")) c->setSelectedIndex(state);
    // The selection the action button acts on, when no page of "c_state" shows it.
    if (rt::ui::Widget* pick = item->GetChild("pick"))
        pick->setVisible(state != 2 && rec.skinid == (heroItem ? mRoleList_Id : PlayerSelectSkinId));
    if (rt::ui::Controller* c = item->GetController("c_tishi")) c->setSelectedIndex(tishi);
    if (rt::ui::Widget* b = item->GetChild("btn")) {
        const bool fresh = !b->data.has_value();
        b->data = rec.skinid;
        if (fresh) {
            rt::Ref<rt::ui::Widget> self(b);
            b->onClick.Set([this, self, heroItem] {
                const int* id = self ? std::any_cast<int>(&self->data) : nullptr;
                if (!id) return;
                if (heroItem) {
                    RoleList_iconBtn(*id);
                } else {
                    SkinList_iconBtn(*id);
                }
            });
        }
    }
}

// ---- selection, stats, model --------------------------------------------------------------

void UIShopView::ShowStats(int skinId) {
    DataManager* dm = DataManager::Instance();
    SkinDataPtr rec = dm ? dm->GetSkinDataById(skinId) : nullptr;
    if (!rec) return;
    rt::ui::Panel* right = mShopRight.Get();
    if (rt::ui::Widget* w = GetGcomp(right, "roleName")) w->setText(config_text::Name(*rec));
    if (auto role = dm->GetRoleConfigData(rec->role_type)) {
        if (rt::ui::Widget* w = GetGcomp(right, "ZhiYeText")) w->setText(config_text::Profession(*role));
        if (rt::ui::Widget* w = GetGcomp(right, "LiftText")) w->setText(NetManager::FloatText(role->_Hp));
        if (rt::ui::Widget* w = GetGcomp(right, "AtkText")) w->setText(NetManager::FloatText(role->_atk));
        if (rt::ui::Widget* w = GetGcomp(right, "DefendText")) w->setText(NetManager::FloatText(role->_defense));
    }
    for (int n = 1; n <= 3; ++n) {
        auto skill = dm->GetRoleSkillConfigData(rec->role_type, n);
        if (rt::ui::Widget* w = GetGcomp(mShopLeft.Get(), "skill_" + std::to_string(n) + "Icon"); w && skill)
            w->setIcon(GetItemURL(skill->_skinIcon));
    }
}

void UIShopView::Update_MC_SetRoleInUI(const std::string& modelName) {
    auto* graph = GetGcomp<rt::ui::Graph>(mShopTopCenter.Get(), "CameraIcon");
    mHeroModel.Show(*this, graph, modelName, ShopFraming(graph));
}

void UIShopView::SetBtnPage(ShopBtnPage page) {
    if (rt::ui::Controller* c = GetController(mBtn.Get(), "c_state")) c->setSelectedIndex(static_cast<int>(page));
}

// Gives -1 when the button or its controller is missing, which matches no page, so a press then
// does nothing.
int UIShopView::BtnPage() const {
    rt::ui::Panel* b = mBtn.Get();
    rt::ui::Controller* c = b ? b->GetController("c_state") : nullptr;
    return c ? c->selectedIndex() : -1;
}

void UIShopView::RoleList_iconBtn(int skinId) {
    if (skinId == mRoleList_Id || mRequestPending) return;
    DataManager* dm = DataManager::Instance();
    SkinDataPtr hero = dm ? dm->GetSkinDataById(skinId) : nullptr;
    if (!hero) return;
    mRoleList_Id = PlayerSelectSkinId = skinId;
    SetGcomp_RoleList();
    SetGcomp_SkinList();  // also takes the hero's skin in use as the skin selection
    ShowStats(skinId);
    SkinDataPtr skin = dm->GetSkinDataById(mSkinList_Id);
    Update_MC_SetRoleInUI(skin ? skin->prefab : hero->prefab);
    if (Owned(skinId)) {
        mRequestPending = true;
        rt::Ref<UIShopView> self(this);
        NetManager::Instance()->Send<calls::ThemeEquip>(
            [self](const CallResult& answer) {
                if (!answer.ok) {
                    if (UIShopView* v = self.Get()) v->mRequestPending = false;
                    lobby::ToastFailure(answer, Tr("toast.switch_failed"));
                    return;
                }
                UIShopView* v = self.Get();
                if (!v) return;
                v->mRequestPending = false;
                v->SetBtnPage(Account().HasEquipThemeBySkinType(1) == v->mRoleList_Id ? ShopBtnPage::InUse
                                                                                       : ShopBtnPage::Equip);
                v->RenderRoleList();
            },
            skinId);
        return;
    }
    SetBtnPage(ShopBtnPage::BuyHero);
    rt::ui::Panel* btn = mBtn.Get();
    std::string price = NetManager::FloatText(hero->require_num);
    if (hero->require_type == 10) SetConsume_entiies("2000:" + price, GetGcomp(btn, "iconMoney"), GetGcomp(btn, "iconText"), "");
    if (hero->require_type == 2) SetConsume_entiies("1000:" + price, GetGcomp(btn, "iconMoney"), GetGcomp(btn, "iconText"), "");
}

void UIShopView::SkinList_iconBtn(int skinId) {
    if (mRequestPending) return;
    if (!Owned(mRoleList_Id)) {
        Toast(Tr("toast.hero_locked"));
        return;
    }
    DataManager* dm = DataManager::Instance();
    SkinDataPtr skin = dm ? dm->GetSkinDataById(skinId) : nullptr;
    if (!skin) return;
    mSkinList_Id = PlayerSelectSkinId = skinId;
    RenderSkinList();
    SetGcomp_SkinList();
    ShowStats(skinId);
    Update_MC_SetRoleInUI(skin->prefab);
    if (Owned(skinId)) {
        // In use when it is the hero's equipped skin (its group is 1000 + hero).
        SetBtnPage(PlayerSelectSkinId == EquippedSkinId(skin->role_type) ? ShopBtnPage::InUse : ShopBtnPage::Equip);
        return;
    }
    SetBtnPage(ShopBtnPage::BuySkin);
    if (skin->require_type == 11) {
        rt::ui::Panel* btn = mBtn.Get();
        if (rt::ui::Widget* w = GetGcomp(btn, "icon")) w->setIcon(GetItemURL(skin->skinicon));
        if (rt::ui::Widget* w = GetGcomp(btn, "iconText")) w->setText(FragmentPrice(*skin));
    }
}

void UIShopView::STC_BtnFun() {
    if (mRequestPending) return;
    int page = BtnPage();
    if (page == static_cast<int>(ShopBtnPage::Equip)) {
        NET_theme_EquipFun(PlayerSelectSkinId);
    } else if (page == static_cast<int>(ShopBtnPage::BuySkin) || page == static_cast<int>(ShopBtnPage::BuyHero)) {
        // A costly hero or skin asks first (price and balance after it).
        DataManager* dm = DataManager::Instance();
        SkinDataPtr rec = dm ? dm->GetSkinDataById(PlayerSelectSkinId) : nullptr;
        const std::string price = rec ? PriceEntry(*rec) : std::string();
        rt::Ref<UIShopView> self(this);
        purchase_confirm::Ask(MUIPlane(), price, [self, id = PlayerSelectSkinId] {
            if (UIShopView* v = self.Get()) v->NET_theme_BuyFun(id);
        });
    }
}

// ---- backend ------------------------------------------------------------------------------------

void UIShopView::NET_theme_BuyFun(int skinId) {
    DataManager* dm = DataManager::Instance();
    SkinDataPtr rec = dm ? dm->GetSkinDataById(skinId) : nullptr;
    if (!rec) return;
    std::string shortage = BuyShortage(*rec);
    if (!shortage.empty()) {
        Toast(shortage);
        return;
    }
    mRequestPending = true;
    rt::Ref<UIShopView> self(this);
    NetManager::Instance()->Send<calls::ThemeBuy>(
        [self, skinId](const CallResult& answer) {
            if (!answer.ok) {
                if (UIShopView* v = self.Get()) v->mRequestPending = false;
                lobby::ToastFailure(answer, Tr("toast.equip_failed"));
                return;
            }
            rt::LogInfo(rt::Cat("购买成功-->>>", skinId));
            UIShopView* v = self.Get();
            if (!v) return;
            v->mRequestPending = false;
            v->SetGcomp_RoleList();
            v->SetGcomp_SkinList();
            v->SetBtnPage(ShopBtnPage::Equip);
        },
        skinId, PriceEntry(*rec));
}

void UIShopView::NET_theme_EquipFun(int skinId) {
    mRequestPending = true;
    rt::Ref<UIShopView> self(this);
    NetManager::Instance()->Send<calls::ThemeEquip>(
        [self, skinId](const CallResult& answer) {
            if (!answer.ok) {
                if (UIShopView* v = self.Get()) v->mRequestPending = false;
                lobby::ToastFailure(answer, Tr("toast.equip_failed"));
                return;
            }
            rt::LogInfo(rt::Cat("装备成功-->>>", skinId));
            UIShopView* v = self.Get();
            if (!v) return;
            v->mRequestPending = false;
            DataManager* dm = DataManager::Instance();
            v->mRoleList_Id = Account().HasEquipThemeBySkinType(1);
            SkinDataPtr hero = dm ? dm->GetSkinDataById(v->mRoleList_Id) : nullptr;
            if (hero) v->mSkinList_Id = v->PlayerSelectSkinId = EquippedSkinId(hero->role_type);
            v->SetGcomp_RoleList();
            v->SetGcomp_SkinList();
            v->SetBtnPage(ShopBtnPage::InUse);
        },
        skinId);
}

// ---- skill pop --------------------------------------------------------------------------------------

void UIShopView::SkillBtnFun(int n) {
    rt::ui::Panel* left = mShopLeft.Get();
    rt::ui::Widget* pop = GetGcomp(left, "skillPop");
    rt::ui::Widget* icon = GetGcomp(left, "skill_" + std::to_string(n) + "Icon");
    if (!pop || !icon || pop->visible()) return;
    DataManager* dm = DataManager::Instance();
    SkinDataPtr rec = dm ? dm->GetSkinDataById(PlayerSelectSkinId) : nullptr;
    auto skill = rec ? dm->GetRoleSkillConfigData(rec->role_type, n) : std::nullopt;
    pop->setXY(icon->x(), icon->y() - (pop->height() - icon->height()) * 0.5f);
    if (auto* p = dynamic_cast<rt::ui::Panel*>(pop)) {
        if (rt::ui::Widget* t = p->GetChild("text"))
            t->setText(skill ? Tr("shop.skill_line", {config_text::SkillName(*skill), config_text::SkillExplain(*skill)})
                             : std::string());
    }
    pop->setVisible(true);
    pop->setAlpha(1.0f);
    rt::Ref<rt::ui::Widget> popRef(pop);
    rt::Ref<rt::ui::Panel> leftRef(left);
    rt::Ref<UIShopView> self(this);
    if (rt::ui::Transition* open = GetTransition(left, "skillPop_open")) {
        open->Play([self, popRef, leftRef] {
            UIShopView* v = self.Get();
            if (!v) return;
            v->StartRoutine([](rt::Ref<rt::ui::Widget> p, rt::Ref<rt::ui::Panel> l) -> rt::Routine {
                co_await rt::WaitSeconds(2.0f);
                rt::ui::Transition* close = l ? l->GetTransition("skillPop_close") : nullptr;
                if (!close) {
                    if (p) p->setVisible(false);
                    co_return;
                }
                close->Play([p] {
                    if (p) p->setVisible(false);
                });
            }(popRef, leftRef));
        });
    }
}
