/*
 * Fills the profile dialog from the current account and turns its button presses into sound,
 * vibration, language and guide changes. Opening registers for the money event and then builds the
 * panel; hiding takes the registration back. InitViewFun finds mCenter, and the later lookups all
 * start from it. The three switches share Toggle, which carries a press from the member flag to
 * the button page, the SoundManager and the account's store.
 */
#include "ui/UIUserDataView.h"

#include "frame/SoundManager.h"
#include "frame/TextManager.h"
#include "battle/CameraManager.h"
#include "data/ConfigTexts.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/ui/Controller.h"
#include "ui/Guide.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace {
const AccountData& Account() { return NetAccount::CurAccount().CurAccountData; }
}  // namespace

void UIUserDataView::OnOpen(const UIViewClass*) {
    AddEvent();
    InitViewFun();
}

void UIUserDataView::OnHide(const UIViewClass*) {
    RemoveEvent();
    StopAllRoutines();
}

void UIUserDataView::AddEvent() {
    // The event redraws the avatar, name and rank. RemoveEvent names the same event, owner and
    // function, so change the two together.
    EventManager::GameEventOn(GameEventType::Update_AllSceneMoney, this,
                              EventDele::Of<&UIUserDataView::SetGcomp_Center>(this));
}

void UIUserDataView::RemoveEvent() {
    EventManager::GameEventOff(GameEventType::Update_AllSceneMoney, this,
                               EventDele::Of<&UIUserDataView::SetGcomp_Center>(this));
}

void UIUserDataView::InitViewFun() {
    mCenter = GetGcomp<rt::ui::Panel>(MUIPlane(), "Center");
    rt::ui::Panel* c = mCenter.Get();
    // Ties a named button to a method of this view. GetGcomp logs a button the layout lacks, and
    // the others are still bound.
    auto bind = [&](const char* name, void (UIUserDataView::*fn)()) {
        if (rt::ui::Widget* b = GetGcomp(c, name)) b->onClick.Set([this, fn] { (this->*fn)(); });
    };
    bind("iconBtn", &UIUserDataView::iconBtnFun);
    bind("iconNameBtn", &UIUserDataView::iconNameBtnFun);
    bind("CloseBtn", &UIUserDataView::CloseBtnFun);
    bind("musicBtn", &UIUserDataView::musicBtnFun);
    bind("soundBtn", &UIUserDataView::soundBtnFun);
    bind("shakeBtn", &UIUserDataView::shakeBtnFun);
    bind("languageBtn", &UIUserDataView::NextLanguage);
    bind("guideBtn", &UIUserDataView::ReplayGuide);
    // Without a SoundManager the members keep their values, which start as 1 (on).
    if (SoundManager* s = SoundManager::Instance()) {
        musicIsUse = s->MmusicIsUse();
        soundIsUse = s->MsoundIsUse();
        shakeIsUse = s->MshakeIsUse();
    }
    ShowSwitch("musicBtn", musicIsUse);
    ShowSwitch("soundBtn", soundIsUse);
    ShowSwitch("shakeBtn", shakeIsUse);
    SetGcomp_Center();
    PlaneTweenScaleZeroToOne(c);
}

// Runs at opening, on the money event and on a language change through ShowTexts, so it must stay
// repeatable.
void UIUserDataView::SetGcomp_Center(EventArg) {
    rt::ui::Panel* c = mCenter.Get();
    if (rt::ui::Widget* w = GetGcomp(c, "icon")) w->setIcon(GetItemURL(Account().GetUser_Base_Avatar()));
    if (rt::ui::Widget* w = GetGcomp(c, "iconName")) w->setText(Account().GetUser_Base_NickName());
    // A missing level record empties the label instead of leaving the previous rank standing.
    auto row = lobby::LevelRecordOrLast(lobby::AccountLevel());
    if (rt::ui::Widget* w = GetGcomp(c, "levelText")) w->setText(row ? config_text::RankName(*row) : std::string());
}

void UIUserDataView::ShowSwitch(const char* button, int on) {
    auto* b = GetGcomp<rt::ui::Panel>(mCenter.Get(), button);
    // Page 1 is on and page 0 is off, the reverse of the stored text, where "0" means on.
    if (rt::ui::Controller* ctl = GetController(b, "c_state")) ctl->setSelectedIndex(on ? 1 : 0);
}

void UIUserDataView::StoreSwitch(const std::string& key, int on) {
    // A failed store is not retried: the switch keeps its state for this run.
    NetManager::Instance()->Send<calls::ClientSet>([](const CallResult&) {}, key, SwitchText(on), "string");
}

void UIUserDataView::iconBtnFun() { UIManager::Instance()->OpenPopView(UIViewType::UIUserHeadView); }
void UIUserDataView::iconNameBtnFun() { UIManager::Instance()->OpenPopView(UIViewType::UIUserNickView); }
void UIUserDataView::ReplayGuide() {
    guide::AskReplay();
    UIManager::Instance()->ShowText(Tr("profile.guide_next_match"));
}

void UIUserDataView::CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UIUserDataView); }

void UIUserDataView::Toggle(const char* button, int& state, Setter apply, const char* key, bool sample) {
    // A press on a switch that is on takes state from 1 to 0: the button shows page 0, the manager
    // gets 0 and the store gets "1". The local changes come first, so the switch doesn't wait for
    // the backend.
    state = state ? 0 : 1;
    ShowSwitch(button, state);
    SoundManager* s = SoundManager::Instance();
    if (s) (s->*apply)(state);
    // Switching vibration on gives a sample (a hit's) at once.
    if (sample) {
        // Comes after the setter, so the new flag is already in place when the vibration is asked
        // for.
        if (CameraManager* cam = CameraManager::Instance()) cam->Vibrate(CameraManager::Vibration::Hit);
    }
    StoreSwitch(key, state);
}

void UIUserDataView::musicBtnFun() {
    // The name is overloaded as getter and setter; the cast picks the one that takes an int.
    Toggle("musicBtn", musicIsUse, static_cast<Setter>(&SoundManager::MmusicIsUse), "musicIsUse", false);
}
void UIUserDataView::soundBtnFun() {
    Toggle("soundBtn", soundIsUse, static_cast<Setter>(&SoundManager::MsoundIsUse), "soundIsUse", false);
}
void UIUserDataView::shakeBtnFun() {
    Toggle("shakeBtn", shakeIsUse, static_cast<Setter>(&SoundManager::MshakeIsUse), "shakeIsUse", true);
}

void UIUserDataView::NextLanguage() {
    TextManager* texts = TextManager::Instance();
    const std::vector<std::string>& all = text::Languages();
    auto at = std::find(all.begin(), all.end(), texts->Language());
    // Wraps round: of three languages, index 2 leads to (2 + 1) % 3 = 0. A current language not in
    // the list starts at 0 too. The list must hold at least one entry.
    std::size_t next = at == all.end() ? 0 : (static_cast<std::size_t>(at - all.begin()) + 1) % all.size();
    texts->Switch(all[next]);
}
