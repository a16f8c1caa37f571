/*
 * Offers a box for a watched video: InitViewFun reduces the text to one "code:count" entry,
 * AdBtnFun takes the box code from it and asks for the video, and the callback opens the box.
 */
#include "store/UIBoxFullView.h"

#include "data/Tool.h"
#include "platform/core/Json.h"

std::string DiscardBoxEntry(const std::string& discardText) {
    std::string entry;
    auto o = rt::ParseJsonObject(discardText);
    if (!o) return entry;
    // Each usable member replaces the one before, so {"13001":1,"13002":1} gives "13002:1".
    for (auto it = o->begin(); it != o->end(); ++it) {
        std::string count = rt::MemberText(*o, it.key());
        if (!it.key().empty() && !count.empty()) entry = it.key() + ":" + count;
    }
    return entry;
}

void UIBoxFullView::InitViewFun(const std::string& discardText) {
    rt::ui::Panel* root = MUIPlane();
    mBoxCenter = GetGcomp<rt::ui::Panel>(root, "BoxCenter");
    rt::ui::Panel* center = mBoxCenter.Get();
    mAdBtn = GetGcomp(center, "AdBtn");
    mCloseBtn = GetGcomp(center, "CloseBtn");
    mEntry = DiscardBoxEntry(discardText);
    if (!mEntry.empty()) SetConsume_entiies(mEntry, GetGcomp(center, "icon"), nullptr, "");
    if (rt::ui::Widget* b = mAdBtn.Get()) {
        b->data = mEntry;
        b->onClick.Set([this] { AdBtnFun(); });
    }
    if (rt::ui::Widget* b = mCloseBtn.Get()) b->onClick.Set([this] { CloseBtnFun(); });
    PlaneTweenScaleZeroToOne(center);
}

void UIBoxFullView::AdBtnFun() {
    if (mOpening || mEntry.empty()) return;
    RewardVideo_boxId = static_cast<int>(Tool::ToNumber(mEntry.substr(0, mEntry.find(':')), 0));
    // Only codes 13000 to 13999 divide to 13; the fallback 0 stops here, before any video is asked
    // for.
    if (RewardVideo_boxId / 1000 != 13) return;  // not a reward box's code
    ShowRewardVideoAd();
}

void UIBoxFullView::ShowRewardVideoAdCallBack(const std::string& text) {
    if (!RewardVideoAdWatched(text) || RewardVideo_boxId / 1000 != 13) return;
    // The remainder is the record id the backend call wants: 13002 gives 2.
    NET_box_openFun(RewardVideo_boxId % 13000, -1, "video");
}
