// The battle page: the roguelike choice, the kill feed and the kill-streak banner.

#include "ui/UIGameInView.h"

#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "data/ConfigTexts.h"
#include "data/DataManager.h"
#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "frame/TextManager.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Widgets.h"
#include "ui/Portraits.h"

#include <algorithm>

// ---- roguelike choice --------------------------------------------------------------------

void UIGameInView::GameIn_Roguelike(EventArg arg) {
    const RoguelikeEvent* o = arg.As<RoguelikeEvent>();
    if (!o) return;
    // The view stays visible until its close transition ends, so an offer arriving during the
    // close queues as well, and the closed callback in RoguelikeBtnFun shows it.
    if (mRoguelikeView && mRoguelikeView->visible()) {
        RoguelikeList.push_back(o->mRoguelike_level);
        return;
    }
    ShowRoguelike();
}

// Fills the buttons with a fresh draw on each call. It does not touch RoguelikeList: a caller
// showing a waiting offer takes its entry off first, otherwise the same offer would come up twice.
void UIGameInView::ShowRoguelike() {
    rt::ui::Panel* panel = mRoguelikeView.Get();
    if (!panel) return;
    if (mRoguelike_open) mRoguelike_open->Play();
    panel->setVisible(true);
    // Left uninitialised: only the entries below the returned count may be read, which the skip in
    // the loop takes care of.
    const RoguelikeConfigData* offer[3];
    const std::size_t offered = DataManager::Instance()->DrawRoguelikeConfigs(3, offer);
    for (std::size_t i = 0; i < 3; ++i) {
        rt::ui::Widget* btn = mRoguelikeBtn[i].Get();
        if (!btn) continue;
        // Fewer records than buttons (a short table): the spare buttons stay out of the way.
        btn->setVisible(i < offered);
        if (i >= offered) continue;
        const RoguelikeConfigData& rec = *offer[i];
        if (auto* p = dynamic_cast<rt::ui::Panel*>(btn)) {
            if (rt::ui::Widget* icon = p->GetChild("icon")) {
                // (the draw only offers types 1..5, each with its URL)
                if (rec._type > 0 && rec._type < static_cast<int>(std::size(mRoguelikeIconURL)))
                    icon->setIcon(mRoguelikeIconURL[rec._type]);
            }
            if (rt::ui::Widget* text = p->GetChild("text")) text->setText(config_text::Name(rec));
        }
        // Bound once, as the buttons outlive an offer. The handler reads the type from btn->data
        // at the tap, so a new offer only has to change the data.
        if (btn->onClick.empty()) btn->onClick.Set([this, btn] { RoguelikeBtnFun(btn); });
        // The offered type; the tap looks its record up.
        btn->data = rec._type;
    }
}

// Takes a card. The pointer form of any_cast gives null for empty data, so a button whose offer is
// already spent falls out at the first check.
void UIGameInView::RoguelikeBtnFun(rt::ui::Widget* btn) {
    const int* offered = std::any_cast<int>(&btn->data);
    if (!offered || !mRoguelikeView || !mRoguelikeView->visible()) return;
    // Copied before the reset, which destroys the int that offered points into.
    const int type = *offered;
    // One choice per offer: a second tap during the close does nothing.
    btn->data.reset();
    // The other cards are spent too, so none of them can be tapped during the close.
    // PutRoguelikeAway also reads empty data as a choice already made.
    for (auto& b : mRoguelikeBtn)
        if (b) b->data.reset();
    // Hides the view before showing the next waiting offer; the other way round, the new offer
    // would be hidden at once.
    auto closed = [this] {
        if (mRoguelikeView) mRoguelikeView->setVisible(false);
        // Over: the waiting choices keep for a revival.
        if (EventManager::CurGameStat() == GameStatType::EndGame) return;
        if (!RoguelikeList.empty()) {
            RoguelikeList.pop_front();
            ShowRoguelike();
        }
    };
    if (mRoguelike_close) {
        mRoguelike_close->Play(closed);
    } else {
        // With no transition the next offer may fill the buttons right here, before the upgrade
        // below is applied; the local type still holds the tapped card.
        closed();
    }
    // Applied here and not in the closed callback, so the upgrade does not depend on the
    // transition reaching its end.
    rt::SceneObject* hero = MapManager::Instance()->MMainRoleSp();
    if (hero && hero->activeInHierarchy()) {
        if (RoleBase* role = hero->GetComponent<RoleBase>()) role->AddNewRoguelike(static_cast<RoguelikeType>(type));
    }
}

// Hides the choice without losing it; ShowPutAwayRoguelike brings it back. A view caught in its
// close has empty data, so it is hidden and adds nothing to the list.
void UIGameInView::PutRoguelikeAway() {
    rt::ui::Panel* panel = mRoguelikeView.Get();
    if (!panel || !panel->visible()) return;
    // An offer still open (no card taken) waits with the others.
    bool open = false;
    for (auto& b : mRoguelikeBtn) {
        if (b && b->data.has_value()) open = true;
        if (b) b->data.reset();
    }
    // The functions here never read an entry's value, only how many wait, so 0 will do. The offer
    // comes back with newly drawn cards.
    if (open) RoguelikeList.push_back(0);
    if (mRoguelike_open) mRoguelike_open->Stop();
    if (mRoguelike_close) mRoguelike_close->Stop();
    panel->setVisible(false);
}

// Shows one waiting offer; any others follow one by one as each choice closes.
void UIGameInView::ShowPutAwayRoguelike() {
    if (RoguelikeList.empty() || (mRoguelikeView && mRoguelikeView->visible())) return;
    RoguelikeList.pop_front();
    ShowRoguelike();
}

// ---- kill feed ------------------------------------------------------------------------------

void UIGameInView::GameIn_SkillRole(EventArg arg) {
    const KillEvent* o = arg.As<KillEvent>();
    if (!o) return;
    KillEntry& e = mSkillRoleList.Back();
    e.killer = o->mKillRoleId;
    e.victim = o->mKillOtherRoleId;
    // ShowSkillRole takes its entry off at once, so the list does not hold the kill on screen: a
    // new kill replaces the names and icons without waiting for the close.
    if (mSkillRoleList.size() < 2) ShowSkillRole();
}

void UIGameInView::ShowSkillRole() {
    if (mSkillRoleList.empty()) return;
    RoleManager* rm = RoleManager::Instance();
    // The entry's slot stays as it is until the next kill comes in.
    const KillEntry& entry = mSkillRoleList.front();
    // Taken off before the checks below, so a kill whose fighters have no record is dropped and
    // cannot block the front of the list.
    mSkillRoleList.pop_front();
    auto killer = rm->GetBirthRoleDataById(entry.killer);
    auto victim = rm->GetBirthRoleDataById(entry.victim);
    if (!killer || !victim || !mGameInRight) return;
    if (rt::ui::Widget* w = mRoleName.Get()) w->setText(killer->_playerName);
    if (rt::ui::Widget* w = mRoleIcon.Get()) w->setIcon(HeadIconURL(killer->_id, killer->_icon_pck, killer->_icon_res));
    if (rt::ui::Widget* w = mOtherRoleName.Get()) w->setText(victim->_playerName);
    if (rt::ui::Widget* w = mOtherRoleIcon.Get()) w->setIcon(HeadIconURL(victim->_id, victim->_icon_pck, victim->_icon_res));
    mGameInRight->setVisible(true);
    if (!mGameInRight_open) return;
    // Open, close and hide are chained. The members are tested again inside the callbacks because
    // these run later.
    mGameInRight_open->Play([this] {
        if (!mGameInRight_close) return;
        mGameInRight_close->Play([this] {
            if (mGameInRight) mGameInRight->setVisible(false);
        }, 1, 3.0f);
    });
}

// Works the icon out once per fighter id and keeps it; later calls with the same id ignore pck and
// res. The reference points into the map's entry.
const std::string& UIGameInView::HeadIconURL(const std::string& id, const std::string& pck, const std::string& res) {
    auto it = mHeadIconURL.find(id);
    if (it == mHeadIconURL.end()) {
        // The hero and skin the fighter plays, when its model is a skin of the table; else its avatar.
        std::string portrait;
        if (auto rec = RoleManager::Instance()->GetBirthRoleDataById(id); rec && rec->_obj)
            portrait = portraits::SkinIconOfModel(rec->_obj->name());
        it = mHeadIconURL.emplace(id, portrait.empty() ? GetItemURL(pck, res) : GetItemURL("skin", portrait)).first;
    }
    return it->second;
}

// ---- kill-streak banner -----------------------------------------------------------------------

const char* UIGameInView::KillStreakName(int count) {
    // Counts outside 1 to 6 take the nearest name: 0 gives the first, 9 the sixth through default.
    switch (std::clamp(count, 1, 6)) {
        case 1: return TrKept("hud.streak_1");
        case 2: return TrKept("hud.streak_2");
        case 3: return TrKept("hud.streak_3");
        case 4: return TrKept("hud.streak_4");
        case 5: return TrKept("hud.streak_5");
        default: return TrKept("hud.streak_6");
    }
}

// Shows one streak at a time. The banner's visibility is the busy mark: a call while it is up
// returns, and hide calls again until the list is empty.
void UIGameInView::ShowKillBanner() {
    rt::ui::Panel* banner = mGameInCenter.Get();
    if (!banner || banner->visible() || SkillRoleNumberList.empty()) return;
    // Capped because n picks both the icon and the sound: a streak of 8 becomes 6, icon index 5.
    const int n = std::min(SkillRoleNumberList.front(), 6);
    SkillRoleNumberList.pop_front();
    // A count below one is skipped for the next. The recursion ends because each call has taken
    // one entry off.
    if (n < 1) return ShowKillBanner();
    if (rt::ui::Widget* icon = mCenterIcon.Get()) icon->setIcon(mKillIconURL[n - 1]);
    if (rt::ui::Widget* title = mCenterTitle.Get()) title->setText(KillStreakName(n));
    banner->setVisible(true);
    SoundManager::Instance()->PlaySound(SoundType::rolekill + std::to_string(n), true);
    // The banner leaves with its own close (the feed's close would cut the feed short).
    auto hide = [this] {
        // Must come before the call below, which returns at once while the banner is visible.
        if (mGameInCenter) mGameInCenter->setVisible(false);
        ShowKillBanner();
    };
    if (!mGameInCenter_open) return hide();
    // hide is captured by value, as the local is gone when the transition ends.
    mGameInCenter_open->Play([this, hide] {
        if (mGameInCenter_close) {
            mGameInCenter_close->Play(hide);
        } else {
            hide();
        }
    });
}
