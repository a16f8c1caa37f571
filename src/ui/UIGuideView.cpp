/*
 * Runs the first-fight tutorial as a small state machine over the battle page. Touch and charge
 * events record what the player does; the charge handler ends the charge step, and OnUpdate ends
 * the others by polling times and the upgrade panel. Enter makes each step change and redraws the
 * card, while Close alone sets Done. Opponents are held from OnOpen until the fight step, and
 * closing, hiding or destroying the view also lets them go.
 */
#include "ui/UIGuideView.h"

#include "battle/BirthRoleData.h"
#include "battle/MapManager.h"
#include "battle/RoleBase.h"
#include "battle/RoleManager.h"
#include "data/DataManager.h"
#include "frame/DisplayEvents.h"
#include "frame/TextManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "ui/Guide.h"
#include "ui/UIGameInView.h"
#include "ui/UIManager.h"

#include <glm/geometric.hpp>

namespace {

// Experience enough for one level whatever the table asks (a write gives one level at most).
constexpr float kOneLevel = 1.0e6f;

// Null when there is no map, no hero object or no RoleBase on it, so callers must test the result.
RoleBase* MainHero() {
    MapManager* map = MapManager::Instance();
    rt::SceneObject* o = map ? map->MMainRoleSp() : nullptr;
    return o ? o->GetComponent<RoleBase>() : nullptr;
}

}  // namespace

void UIGuideView::OpenIfArmed() {
    if (!guide::TakeArmed()) return;
    rt::LogInfo("新手引导-->>>开始");
    UIManager::Instance()->OpenPopView(UIViewType::UIGuideView);
}

void UIGuideView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    rt::ui::Panel* root = MUIPlane();
    mCard = GetGcomp<rt::ui::Panel>(root, "GuideCard");
    mStepText = GetGcomp(mCard.Get(), "step");
    mText = GetGcomp(mCard.Get(), "text");
    mSkipBtn = GetGcomp(mCard.Get(), "SkipBtn");
    for (int i = 0; i < 3; ++i) mLevels[i] = GetGcomp<rt::ui::Panel>(mCard.Get(), "level_" + std::to_string(i + 1));
    if (rt::ui::Widget* b = mSkipBtn.Get()) b->onClick.Set([this] {
        rt::LogInfo("新手引导-->>>跳过");
        Finish();
    });
    // Each level shows the skill it fires: the hero's own icons.
    std::string prefab;
    if (RoleManager* rm = RoleManager::Instance()) {
        for (const auto& [id, obj] : rm->MBirthRoleIdAndDataList()) {
            (void)obj;
            auto rec = rm->GetBirthRoleDataById(id);
            // The hero is found by its record's main-role flag. Without such a record, or without
            // a skin for its roleKing, prefab stays empty and the level icons are left as they
            // are.
            if (!rec || !rec->_isMainRole) continue;
            if (DataManager* dm = DataManager::Instance())
                if (SkinDataPtr s = dm->GetSkinPrefabByRoleType(static_cast<int>(rec->roleKing))) prefab = s->prefab;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (rt::ui::Panel* l = mLevels[i].Get(); l && !prefab.empty())
            if (rt::ui::Widget* icon = l->GetChild("icon"))
                icon->setIcon(GetItemURL(prefab + "_skill_" + std::to_string(i + 1)));
    }
    // Guards against registering the handlers twice if the view is opened again without a hide
    // between.
    if (!mEventsOn) {
        mEventsOn = true;
        EventManager::GameEventOn(GameEventType::GameIn_touch, this, EventDele::Of<&UIGuideView::GameIn_touch>(this));
        EventManager::GameEventOn(GameEventType::GameIn_ChargeBar, this,
                                  EventDele::Of<&UIGuideView::GameIn_ChargeBarFun>(this));
        EventManager::GameOn(GameStatType::EndGame, EventDele::Of<&UIGuideView::EndGameFun>(this));
    }
    // The battle page it opened over; it leaves with it.
    UIManager* m = UIManager::Instance();
    // Empty when the current view is not a battle page; OnUpdate then skips its check for the page
    // having gone.
    mPage = m ? rt::Ref<UIViewBase>(dynamic_cast<UIGameInView*>(m->mCurView.Get())) : rt::Ref<UIViewBase>();
    // Cleared on each opening, so progress from an earlier run cannot end a step early.
    mWalked = mCharge = mBestCharge = 0;
    mUpgradeSeen = false;
    HoldOpponents(true);
    // Comes last, since it writes to the widgets looked up above and reads the charge just
    // cleared.
    Enter(Step::Walk);
}

void UIGuideView::OnHide(const UIViewClass* viewClass) {
    UIViewBase::OnHide(viewClass);
    if (mEventsOn) {
        mEventsOn = false;
        EventManager::GameEventOff(GameEventType::GameIn_touch, this, EventDele::Of<&UIGuideView::GameIn_touch>(this));
        EventManager::GameEventOff(GameEventType::GameIn_ChargeBar, this,
                                   EventDele::Of<&UIGuideView::GameIn_ChargeBarFun>(this));
        EventManager::GameOff(GameStatType::EndGame, EventDele::Of<&UIGuideView::EndGameFun>(this));
    }
    // Covers a hide that did not come through Close. After Close it does nothing, because the hold
    // is already off.
    HoldOpponents(false);
}

void UIGuideView::OnDestroy() { HoldOpponents(false); }

void UIGuideView::Finish() { Close(true); }

// Done is set before anything else, so a further call, such as the match ending after a skip,
// returns at once and cannot change what was remembered.
void UIGuideView::Close(bool seen) {
    if (mStep == Step::Done) return;
    mStep = Step::Done;
    HoldOpponents(false);
    if (seen) guide::MarkDone();
    rt::LogInfo(seen ? "新手引导-->>>结束" : "新手引导-->>>离开比赛,下一场再播放");
    UIManager::Instance()->ClosePopView(UIViewType::UIGuideView);
}

void UIGuideView::EndGameFun(EventArg) { Finish(); }

// ---- steps -----------------------------------------------------------------------------------

void UIGuideView::Enter(Step s) {
    // Set first because ShowTexts and ShowLevels below read it.
    mStep = s;
    if (s == Step::Upgrade) {
        if (RoleBase* hero = MainHero()) hero->MRoleLevelExp(kOneLevel);
    }
    // A charge still held over from the walk does not count: with mCharge at 0.6 this is false
    // until an event reports 0.
    if (s == Step::Charge) mFreshPress = mCharge <= 0;
    if (s == Step::Fight) {
        mFightLeft = kFightSeconds;
        HoldOpponents(false);
    }
    ShowTexts();
    ShowLevels(mCharge);
}

std::string UIGuideView::StepText() const {
    switch (mStep) {
    case Step::Walk: return Tr("guide.walk");
    // Charged to a level: what letting go does now.
    case Step::Charge: return mCharge >= RoleBase::kChargeLevelOne ? Tr("guide.release") : Tr("guide.charge");
    case Step::Upgrade: return Tr("guide.upgrade");
    case Step::Fight: return Tr("guide.fight");
    case Step::Done: break;
    }
    return {};
}

void UIGuideView::ShowTexts() {
    // Relies on the enum's order: Walk is 0 and shows as step 1, Fight is 3 and shows as step 4.
    const int n = static_cast<int>(mStep);
    if (mStep == Step::Done) return;
    if (rt::ui::Widget* t = mStepText.Get()) t->setText(Tr("guide.step", {std::to_string(n + 1), "4"}));
    if (rt::ui::Widget* t = mText.Get()) t->setText(StepText());
    for (int i = 0; i < 3; ++i) {
        rt::ui::Panel* l = mLevels[i].Get();
        if (rt::ui::Widget* c = l ? l->GetChild("caption") : nullptr) c->setText(Tr("guide.level", {std::to_string(i + 1)}));
    }
}

void UIGuideView::ShowLevels(float charge) {
    const bool shown = mStep == Step::Charge;
    // The card ends under its text when the levels are not shown.
    if (rt::ui::Panel* card = mCard.Get()) card->setSize(card->width(), shown ? kCardTall : kCardShort);
    // A charge of 2.3 leaves the first two levels at full alpha and the third at 0.45.
    for (int i = 0; i < 3; ++i) {
        rt::ui::Panel* l = mLevels[i].Get();
        if (!l) continue;
        l->setVisible(shown);
        // A level lights once the charge has reached it.
        l->setAlpha(charge >= static_cast<float>(i + 1) ? 1.0f : 0.45f);
    }
}

void UIGuideView::GameIn_touch(EventArg arg) {
    const TouchEvent* o = arg.As<TouchEvent>();
    if (!o || !o->mIsMainRole || mStep != Step::Walk) return;
    // Each event that counts adds one frame's time. Drags of 0.3 or shorter are left out, and
    // OnUpdate compares the sum with kWalkSeconds.
    if (o->mIsTouch && glm::length(glm::vec2(o->mVect)) > 0.3f) mWalked += rt::Time::deltaTime();
}

// Follows the hero's charge and spots a release as a drop from above zero to zero. The value is
// stored in every step, because Enter needs it to tell whether a press is already under way when
// the charge step begins.
void UIGuideView::GameIn_ChargeBarFun(EventArg arg) {
    const ChargeBarEvent* o = arg.As<ChargeBarEvent>();
    if (!o || !o->mIsMainRole) return;
    const float before = mCharge;
    mCharge = o->mChargeBar;
    if (mStep != Step::Charge) return;
    // Only a press made in this step counts (a walk may have charged too).
    if (mCharge <= 0) mFreshPress = true;
    if (!mFreshPress) return;
    if (mCharge > 0) {
        // The release itself reports 0, so the peak has to be kept. Events of 0.4, 1.3 and 0 leave
        // 1.3 here, and that is what gets compared with kChargeLevelOne.
        mBestCharge = std::max(mBestCharge, mCharge);
    } else if (before > 0) {
        // Let go: a charge of a level or more fired its skill.
        const bool fired = mBestCharge >= RoleBase::kChargeLevelOne;
        // Each press is judged alone; the peak of one too short must not count for the next.
        mBestCharge = 0;
        if (fired) {
            Enter(Step::Upgrade);
            // Enter has already redrawn the card for the new step.
            return;
        }
    }
    // StepText changes only where the charge crosses level one, so the texts are rewritten just
    // then, while the levels follow each event.
    const bool wasLevel = before >= RoleBase::kChargeLevelOne, isLevel = mCharge >= RoleBase::kChargeLevelOne;
    if (wasLevel != isLevel) ShowTexts();
    ShowLevels(mCharge);
}

// The cards' panel stays visible through its close transition, and a waiting offer shows it again
// in the same callback. The upgrade step therefore lasts until the waiting offers are used up too.
bool UIGuideView::UpgradeOpen() const {
    UIManager* m = UIManager::Instance();
    auto* hud = m ? dynamic_cast<UIGameInView*>(m->mCurView.Get()) : nullptr;
    rt::ui::Panel* panel = hud ? hud->mRoguelikeView.Get() : nullptr;
    return panel && panel->visible();
}

void UIGuideView::OnUpdate() {
    if (mStep == Step::Done) return;
    // The battle page gone (home from the pause dialog): the guide goes with
    // it, not remembered as seen.
    UIManager* m = UIManager::Instance();
    if (mPage && (!m || m->mCurView.Get() != mPage.Get())) {
        Close(false);
        return;
    }
    // A pause and its continue let every fighter go; the guide holds them again.
    if (mHolding) HoldOpponents(true);
    switch (mStep) {
    case Step::Walk:
        if (mWalked >= kWalkSeconds) Enter(Step::Charge);
        break;
    case Step::Upgrade:
        // The level the guide gave opens the upgrade cards; a card picked closes them.
        if (UpgradeOpen()) {
            // Remembered because the cards may not be up yet in the step's first frames; without
            // it, a closed panel would end the step before the player saw one.
            mUpgradeSeen = true;
        } else if (mUpgradeSeen) {
            Enter(Step::Fight);
        }
        break;
    case Step::Fight:
        mFightLeft -= rt::Time::deltaTime();
        if (mFightLeft <= 0) Finish();
        break;
    // The charge step has no case here: GameIn_ChargeBarFun ends it on the release.
    default: break;
    }
}

void UIGuideView::HoldOpponents(bool hold) {
    // Lets go only what the guide itself holds, so the calls from OnHide and OnDestroy cannot
    // continue fighters paused for another reason. A repeated hold does pass, as OnUpdate relies
    // on it.
    if (!hold && !mHolding) return;
    mHolding = hold;
    RoleManager* rm = RoleManager::Instance();
    if (!rm) return;
    for (const auto& [id, obj] : rm->MBirthRoleIdAndDataList()) {
        rt::SceneObject* o = obj.Get();
        RoleBase* f = o ? o->GetComponent<RoleBase>() : nullptr;
        // The player's hero is never held, nor let go, by the guide.
        if (!f || f->MIsMainRole()) continue;
        if (hold) {
            f->PauseGameFun(nullptr);
        } else {
            f->ContinueGameFun(nullptr);
        }
    }
}
