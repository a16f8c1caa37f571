/*
 * Draws the box of one lobby slot and sends its opening to the backend. InitViewFun parses the
 * slot entry, fills the icon and texts from the box's config record and leaves the raw entry on
 * the open button. AdBtnFun reads the entry back from that button, so the button's data is the one
 * source of what gets opened.
 */
#include "store/UIBoxGetView.h"

#include "data/ConfigTexts.h"
#include "data/DataManager.h"
#include "net/NetAccount.h"
#include "ui/UIBoxSlot.h"

#include <any>

void UIBoxGetView::InitViewFun(const std::string& entry) {
    rt::ui::Panel* root = MUIPlane();
    mBoxCenter = GetGcomp<rt::ui::Panel>(root, "BoxCenter");
    mAdBtn = GetGcomp(root, "AdBtn");
    mCloseBtn = GetGcomp(root, "CloseBtn");
    rt::ui::Panel* center = mBoxCenter.Get();
    BoxSlotEntry e = ParseBoxSlotEntry(entry);
    DataManager* dm = DataManager::Instance();
    auto box = dm && !e.empty ? dm->GetRewardBoxConfig(e.boxId) : std::nullopt;
    if (rt::ui::Widget* icon = GetGcomp(center, "icon")) {
        if (box) icon->setIcon(GetItemURL(box->icon));
    }
    if (rt::ui::Widget* t = center ? center->GetChild("nameText") : nullptr) t->setText(box ? config_text::Name(*box) : "");
    if (rt::ui::Widget* t = center ? center->GetChild("descText") : nullptr) t->setText(box ? config_text::Desc(*box) : "");
    if (rt::ui::Widget* b = mAdBtn.Get()) {
        b->data = entry;
        b->onClick.Set([this] { AdBtnFun(); });
    }
    if (rt::ui::Widget* b = mCloseBtn.Get()) b->onClick.Set([this] { CloseBtnFun(); });
    PlaneTweenScaleZeroToOne(center);
}

void UIBoxGetView::AdBtnFun() {
    rt::ui::Widget* b = mAdBtn.Get();
    // The pointer form of any_cast gives null instead of throwing when the button holds no
    // std::string.
    const auto* entry = b ? std::any_cast<std::string>(&b->data) : nullptr;
    BoxSlotEntry e = ParseBoxSlotEntry(entry ? *entry : std::string());
    if (e.empty) return;
    RewardVideo_index = e.slot;
    RewardVideo_boxId = e.boxId;
    // A box still counting down on the server's clock is here after a watched
    // video (the lobby's early opening); a ripe one opens plainly.
    const std::int64_t now = NetAccount::CurAccount().CurAccountData.ServerNow();
    const bool early = UIBoxSlot::SecondsLeft(*entry, now) > 0;
    // The channel defaults to "video", so a ripe box has to pass the empty text explicitly.
    NET_box_openFun(e.boxId, e.slot, early ? "video" : "");
}
