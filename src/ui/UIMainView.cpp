/*
 * Fills the lobby page from the account data and the config tables, and sends its buttons on to
 * other views. OnOpen runs InitView, which looks up the panels and then calls one fill method per
 * panel; the money event later repeats the fills for the profile strip, the rank badge and the box
 * slots. OnUpdate does nothing but scroll the two background layers. Dialogs open over the lobby
 * through OpenPopView, while ShowViewUI replaces it. OnHide undoes the event subscription and
 * stops the box slots.
 */
#include "ui/UIMainView.h"

#include "data/DataManager.h"
#include "data/Tool.h"
#include "frame/SoundManager.h"
#include "data/ConfigTexts.h"
#include "frame/TextManager.h"
#include "net/KeptCalls.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Widgets.h"
#include "ui/Guide.h"
#include "ui/MatchStart.h"
#include "ui/UIManager.h"

#include <charconv>
#include <cmath>

namespace {
const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }

// The lobby package's button names (input scripts tap them by these names);
// each button's handler is named by what it does.
namespace button {
// These strings must match the child names in the package. The handlers are attached behind null
// checks, so a name that finds no widget leaves its button without an action and without an error.
constexpr const char* kProfile = "UserDataBtn";
constexpr const char* kLottery = "ChouJiangBtn";
constexpr const char* kSignIn = "SignBtn";
constexpr const char* kAchievements = "ChengJiuBtn";
constexpr const char* kStartMatch = "GameStartBtn";
constexpr const char* kLeaderboard = "PaiHangBtn";
}  // namespace button

// Where the hero stands inside "CameraIcon" (graph units, y up) and how big.
lobby::HeroModel::Framing LobbyFraming(const rt::ui::Graph* graph) {
    lobby::HeroModel::Framing f;
    // Without a graph a size of 500 by 640 is assumed, which gives x 250, y -570 and a scale of
    // 230.4. The y value is negative because the offset is measured downwards from the top while y
    // points up.
    float w = graph ? graph->width() : 500.0f, h = graph ? graph->height() : 640.0f;
    f.position = {w * 0.5f, -(h - 70.0f), 0.0f};
    f.scale = glm::vec3(h * 0.36f);
    return f;
}

// Succeeds just when the whole text, apart from spaces at the ends, is one number. When no number
// can be read, as with an empty string, out keeps the value the caller gave it; "12abc" returns
// false but has already written 12.
bool ParseFloat(std::string_view s, float& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// ---- lifecycle ------------------------------------------------------------------

void UIMainView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    // The panels have to be looked up before the event is on, since its handler fills them.
    InitView();
    AddEvent();
    // A match report or collect the backend missed goes again whenever the lobby opens.
    kept_calls::ResendKept();
}

void UIMainView::OnHide(const UIViewClass* viewClass) {
    // The event goes off first because its handler renders the box slots again, which would undo
    // the Stop calls that follow.
    RemoveEvent();
    for (UIBoxSlot& s : mSlots) s.Stop(*this);
    UIViewBase::OnHide(viewClass);
}

void UIMainView::AddEvent() {
    EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, this,
                              EventDele::Of<&UIMainView::SetGComp_MainTopBox_Update>(this));
}

void UIMainView::RemoveEvent() {
    // Must name the same event, owner and method as AddEvent.
    EventManager::GameEventOff(GameEventType::Update_AllSceneMoney, this,
                               EventDele::Of<&UIMainView::SetGComp_MainTopBox_Update>(this));
}

void UIMainView::InitView() {
    if (SoundManager* s = SoundManager::Instance()) s->PlayBG();
    EventManager::GameRun(GameStatType::StartGame);
    rt::ui::Panel* root = MUIPlane();
    // All panel references are taken before the first fill, because the fills read these members
    // and not the root.
    mMainBg = GetGcomp<rt::ui::Panel>(root, "MainBg");
    mMainTopBox = GetGcomp<rt::ui::Panel>(root, "MainTopBox");
    mMainCenter = GetGcomp<rt::ui::Panel>(root, "MainCenter");
    mMainCenter_1 = GetGcomp<rt::ui::Panel>(root, "MainCenter_1");
    mMainCenter_2 = GetGcomp<rt::ui::Panel>(root, "MainCenter_2");
    mMainRight = GetGcomp<rt::ui::Panel>(root, "MainRight");
    mMainLeft = GetGcomp<rt::ui::Panel>(root, "MainLeft");
    mMainBottom_1 = GetGcomp<rt::ui::Panel>(root, "MainBottom_1");
    mMainBottom_2 = GetGcomp<rt::ui::Panel>(root, "MainBottom_2");
    if (rt::ui::Panel* bar = mMainBottom_2.Get(); bar && root)
        bar->setY(root->height() / mSizeWeight - bar->height());
    SetGcomp_MainTopBox();
    SetGcomp_MainRight();
    SetGcomp_MainLeft();
    SetGcomp_MainCenter();
    SetGcomp_MainCenter_1();
    SetGcomp_MainCenter_2();
    SetGcomp_MainBottom_1();
    SetGcomp_MainBottom_2();
    SetGcomp_MainBg();
}

// ---- profile strip and rank badge --------------------------------------------------

float UIMainView::ExpPercent(int level, float exp) {
    DataManager* dm = DataManager::Instance();
    auto row = dm ? dm->GetPlayerLevelConfig(level) : std::nullopt;
    // A level without a row, or a row that asks for no experience, counts as full; this also keeps
    // the division below from meeting a zero.
    if (!row || row->experience <= 0) return 100.0f;
    // 30 of 120 gives 25. The result is not capped, so 150 of 120 gives 125.
    return exp * 100.0f / static_cast<float>(row->experience);
}

int UIMainView::RankPage(int recordId) {
    // Ids repeat in groups of five: 5 stays 5, 6 becomes 1 and 12 becomes 2. An id of 0 or less
    // comes back unchanged.
    int v = recordId;
    while (v > 5) v -= 5;
    return v;
}

void UIMainView::SetGComp_MainTopBox_Update(EventArg) {
    SetGcomp_MainTopBox();
    SetGcomp_MainRight();
    SetGcomp_MainBottom_1();
}

void UIMainView::SetGcomp_MainTopBox() {
    rt::ui::Panel* box = mMainTopBox.Get();
    if (!box) return;
    if (rt::ui::Widget* w = GetGcomp(box, "RoleIcon")) w->setIcon(GetItemURL(Account().GetUser_Base_Avatar()));
    if (rt::ui::Widget* w = GetGcomp(box, "RoleName")) w->setText(Account().GetUser_Base_NickName());
    int level = lobby::AccountLevel();
    // Stays 0 when the account's text holds no number, so the bar then starts empty for a level
    // that has a row.
    float exp = 0;
    ParseFloat(Account().GetUser(Account_UserType::exp), exp);
    float p = ExpPercent(level, exp);
    if (rt::ui::Widget* w = GetGcomp(box, "RoleLevel")) w->setText("lv." + std::to_string(level));
    if (auto* bar = GetGcomp<rt::ui::ProgressBar>(box, "RoleBar")) bar->setValue(p);
    // The label is rounded down, so 99.9 reads 99% and 100% appears only when the level's
    // experience is reached; the bar itself gets the unrounded value.
    if (rt::ui::Widget* w = GetGcomp(box, "RoleBarText"))
        w->setText(std::to_string(static_cast<long long>(std::floor(p))) + "%");
    lobby::ShowMoney(GetGcomp(box, "RoleJinBi"), GetGcomp(box, "RoleZuanShi"));
    if (rt::ui::Widget* b = GetGcomp(box, button::kProfile)) b->onClick.Set([this] { OpenProfile(); });
}

void UIMainView::SetGcomp_MainRight() {
    rt::ui::Panel* right = mMainRight.Get();
    if (!right) return;
    auto row = lobby::LevelRecordOrLast(lobby::AccountLevel());
    if (!row) return;
    // The page number is used directly as the controller index, so record 7 selects index 2.
    if (rt::ui::Controller* c = GetController(right, "c_state_level")) c->setSelectedIndex(RankPage(row->id));
    if (rt::ui::Widget* w = GetGcomp(right, "Icon")) w->setIcon(GetItemURL(row->rank));
    if (rt::ui::Widget* w = GetGcomp(right, "IconName")) w->setText(config_text::RankName(*row));
}

void UIMainView::SetGcomp_MainLeft() {
    rt::ui::Panel* left = mMainLeft.Get();
    if (rt::ui::Widget* b = GetGcomp(left, button::kLottery)) b->onClick.Set([this] { OpenLottery(); });
    if (rt::ui::Widget* b = GetGcomp(left, button::kSignIn)) b->onClick.Set([this] { OpenSignIn(); });
}

// ---- hero and skills ----------------------------------------------------------------

SkinDataPtr UIMainView::EquippedHero() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return nullptr;
    SkinDataPtr hero = dm->GetSkinDataById(Account().HasEquipThemeBySkinType(1));
    // The type is checked as well as the id, so an id that belongs to something other than a hero
    // falls through to the first hero.
    if (hero && hero->skintype == 1) return hero;
    // No hero in use (or one the tables lack): the first hero stands in.
    const SkinGroup* heroes = dm->GetSkinDataBySkinType(1);
    if (!heroes || heroes->empty()) return nullptr;
    rt::LogWarn(rt::Cat("账号未装备可用英雄,使用第一个英雄-->>>", Account().HasEquipThemeBySkinType(1)));
    return heroes->begin()->second;
}

SkinDataPtr UIMainView::EquippedSkinOf(const SkinData& hero) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return nullptr;
    // A hero's skins are filed under its role_type plus 1000, both in the account's equipment and
    // in the tables: role_type 3 looks under 1003.
    const int type = hero.role_type + 1000;
    int id = Account().HasEquipThemeBySkinType(type);
    // A negative id means nothing is equipped, so the table is not asked.
    SkinDataPtr skin = id >= 0 ? dm->GetSkinDataById(id) : nullptr;
    if (skin && skin->skintype == type) return skin;
    const SkinGroup* skins = dm->GetSkinDataBySkinType(type);
    if (!skins || skins->empty()) return nullptr;
    rt::LogWarn(rt::Cat("英雄未装备可用皮肤,使用第一个皮肤-->>>英雄:", hero.skinid, " 皮肤:", id));
    return skins->begin()->second;
}

void UIMainView::SetGcomp_MainCenter() {
    rt::ui::Panel* center = mMainCenter.Get();
    SkinDataPtr hero = EquippedHero();
    if (!center || !hero) return;
    SkinDataPtr skin = EquippedSkinOf(*hero);
    auto* graph = GetGcomp<rt::ui::Graph>(center, "CameraIcon");
    // A hero without any skin in the tables is shown with its own prefab. Without a hero the
    // method has already returned and the model is left as it was.
    mHeroModel.Show(*this, graph, skin ? skin->prefab : hero->prefab, LobbyFraming(graph));
    ShowHeroName(*hero, skin.get());
}

void UIMainView::ShowHeroName(const SkinData& hero, const SkinData* skin) {
    // The name label is a child of the root, not of the centre panel that holds the model.
    rt::ui::Panel* root = MUIPlane();
    if (rt::ui::Widget* name = root ? root->GetChild("RoleSkinName") : nullptr)
        name->setText(skin ? config_text::Name(hero) + " · " + config_text::Name(*skin) : config_text::Name(hero));
}

void UIMainView::ShowTexts() {
    // UIManager calls this after a language change. Only fills that write text are repeated, so
    // the hero model is not loaded again.
    SetGcomp_MainTopBox();
    SetGcomp_MainRight();
    if (SkinDataPtr hero = EquippedHero()) ShowHeroName(*hero, EquippedSkinOf(*hero).get());
}

void UIMainView::SetGcomp_MainCenter_1() {
    SkinDataPtr hero = EquippedHero();
    if (!hero) return;
    for (int n = 1; n <= 3; ++n) {
        std::string k = std::to_string(n);
        // Icon names are built from the hero's prefab and not the skin's, for example the prefab
        // name followed by "_skill_2", so changing the skin keeps the same icons.
        if (rt::ui::Widget* w = GetGcomp(mMainCenter_1.Get(), "SkillIcon_" + k))
            w->setIcon(GetItemURL(hero->prefab + "_skill_" + k));
    }
}

void UIMainView::SetGcomp_MainCenter_2() {
    rt::ui::Panel* c2 = mMainCenter_2.Get();
    if (rt::ui::Widget* b = GetGcomp(c2, button::kAchievements)) b->onClick.Set([this] { OpenAchievements(); });
    if (rt::ui::Widget* b = GetGcomp(c2, button::kStartMatch)) b->onClick.Set([this] { StartMatch(); });
    if (rt::ui::Widget* b = GetGcomp(c2, button::kLeaderboard)) b->onClick.Set([this] { OpenLeaderboard(); });
}

// ---- timed box slots -------------------------------------------------------------------

void UIMainView::SetGcomp_MainBottom_1() {
    // This is a reference to the account's own list, so the padding and cutting below change the
    // account data too. Missing slots become empty strings and entries past the last slot are
    // dropped.
    std::vector<std::string>& boxes = NetAccount::CurAccount().CurAccountData.GetUser_boxList();
    while (boxes.size() < kBoxSlotCount) boxes.emplace_back();
    if (boxes.size() > kBoxSlotCount) boxes.resize(kBoxSlotCount);
    // RenderBoxSlot reads this copy, so it has to be taken before the list draws anything.
    mBoxSlotEntries = boxes;
    auto* list = GetGcomp<rt::ui::List>(mMainBottom_1.Get(), "list");
    mBoxSlotList = list;
    if (!list) return;
    // The renderer is set before the count, because a list that does not have four items yet is
    // left to fill its rows through it. A list that already has four is drawn again directly, as
    // its count does not change.
    list->itemRenderer = [this](int index, rt::ui::Widget* item) { RenderBoxSlot(index, item); };
    if (list->numItems() == 4) {
        for (int i = 0; i < 4; ++i) RenderBoxSlot(i, list->GetItem(i));
    } else {
        list->setNumItems(4);
    }
}

void UIMainView::RenderBoxSlot(int index, rt::ui::Widget* item) {
    // The index has to fit both the four slot objects and the copied entries.
    if (index < 0 || index >= 4 || index >= static_cast<int>(mBoxSlotEntries.size())) return;
    mSlots[static_cast<std::size_t>(index)].Render(
        *this, item, mBoxSlotEntries[static_cast<std::size_t>(index)], Account().ServerNow(),
        [this](const std::string& e) { OpenBoxSlot(e); },
        [this](const std::string& e) { OpenBoxSlotEarly(e); });
}

void UIMainView::OpenBoxSlot(const std::string& entry) {
    // The record can live on the stack because OpenPopView copies it before it opens the view.
    UIViewClass record;
    record.DataStr = entry;
    UIManager::Instance()->OpenPopView(UIViewType::UIBoxGetView, &record);
}

void UIMainView::OpenBoxSlotEarly(const std::string& entry) {
    // The ad's callback receives just a result text, so the entry is kept here until
    // ShowRewardVideoAdCallBack picks it up. A later early opening overwrites it.
    RewardVideo_ItemStr = entry;
    ShowRewardVideoAd();
}

void UIMainView::ShowRewardVideoAdCallBack(const std::string& text) {
    // An ad that was not watched opens nothing; the slot's entry stays as it is.
    if (!RewardVideoAdWatched(text)) return;
    UIViewClass record;
    record.DataStr = RewardVideo_ItemStr;
    UIManager::Instance()->OpenPopView(UIViewType::UIBoxGetView, &record);
}

// ---- tabs and background -------------------------------------------------------------------

void UIMainView::SetGcomp_MainBottom_2() {
    // The handlers are listed in tab order. The second only shows a toast, as its page is the one
    // already open.
    lobby::BindTabBar(*this, mMainBottom_2.Get(), 1,
                      {[this] { OpenShop(); }, [this] { StayOnLobby(); }, [this] { OpenTalents(); },
                       [this] { OpenMall(); }});
}

void UIMainView::SetGcomp_MainBg() {
    // Filling again without clearing would list each widget twice, and OnUpdate would then move it
    // twice per frame.
    MB_BG_1List.clear();
    MB_BG_2List.clear();
    rt::ui::Panel* bg = mMainBg.Get();
    auto collect = [&](const char* layer, std::vector<rt::Ref<rt::ui::Widget>>& out) {
        auto* p = GetGcomp<rt::ui::Panel>(bg, layer);
        if (!p) return;
        for (const auto& c : p->children()) out.emplace_back(c.get());
    };
    collect("BG_1", MB_BG_1List);
    collect("BG_2", MB_BG_2List);
    const RemoteTunables& t = Account().Tunables();
    MB_BG_1Sp = t.mainBgSp[0];
    MB_BG_2Sp = t.mainBgSp[1];
}

void UIMainView::OnUpdate() {
    for (const auto& r : MB_BG_1List) {
        if (rt::ui::Widget* w = r.Get()) {
            // The speed is a distance per call, not per second.
            w->setY(w->y() - MB_BG_1Sp);
            // A piece past the limit jumps ahead by a fixed length instead of to a fixed place:
            // -2446 becomes 814. The overshoot is kept, so the gaps between the pieces stay even.
            if (w->y() < -2445.0f) w->setY(w->y() + 3260.0f);
        }
    }
    for (const auto& r : MB_BG_2List) {
        if (rt::ui::Widget* w = r.Get()) {
            w->setY(w->y() - MB_BG_2Sp);
            if (w->y() < -2920.0f) w->setY(w->y() + 3886.0f);
        }
    }
}

// ---- buttons -----------------------------------------------------------------------------

void UIMainView::OpenProfile() { UIManager::Instance()->OpenPopView(UIViewType::UIUserDataView); }
void UIMainView::OpenLottery() { UIManager::Instance()->OpenPopView(UIViewType::UILotteryView); }
void UIMainView::OpenSignIn() { UIManager::Instance()->OpenPopView(UIViewType::UISignView); }
void UIMainView::OpenAchievements() { UIManager::Instance()->OpenPopView(UIViewType::UIChenJiusView); }
void UIMainView::OpenShop() { UIManager::Instance()->ShowViewUI(UIViewType::UIShopView, nullptr); }
void UIMainView::StayOnLobby() { UIManager::Instance()->ShowText(Tr("toast.already_here")); }
void UIMainView::OpenMall() { UIManager::Instance()->ShowViewUI(UIViewType::UIMallView, nullptr); }

void UIMainView::OpenTalents() {
    // The tab state is set first because ShowViewUI hides this page and destroys its object.
    if (rt::ui::Controller* c = GetController(mMainBottom_2.Get(), "btn_state")) c->setSelectedIndex(1);
    UIManager::Instance()->ShowViewUI(UIViewType::UITalentView, nullptr);
}

void UIMainView::OpenLeaderboard() {
    const int n = Account().Tunables().rankList;
    // The callback captures nothing from this view, so an answer that arrives after the lobby has
    // closed does not touch it. The answer's text goes to the rank view unparsed.
    NetManager::Instance()->Send<calls::RankingGet>(
        [](const CallResult& answer) {
            if (!answer.ok) {
                rt::LogInfo(rt::Cat("排行榜获取失败-->>>", answer.text));
                lobby::ToastFailure(answer, Tr("toast.ranking_failed"));
                return;
            }
            UIViewClass record;
            record.DataStr = answer.text;
            UIManager::Instance()->OpenPopView(UIViewType::UIRankView, &record);
        },
        "level", n);
}

void UIMainView::StartMatch() {
    // An account's first match (or one the settings asked to replay) plays the guide.
    guide::ArmIfDue();
    // The backend's game start, its play id kept, then the match (one start at a time).
    MatchStart::GameStart();
}
