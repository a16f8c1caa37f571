/*
 * Shows granted rewards in up to two centred rows and holds the store's shared helpers for reading
 * an answer. OpenRewardDialog passes the rewards to the view as JSON text in DataStr; InitViewFun
 * parses them, splits codes 1000 and 2000 from the rest, fills and places the rows, then starts
 * the entry animation and the sound. The row data stays in mTop and mBottom because the lists'
 * renderers read it later.
 */
#include "store/UIMallBoxView.h"

#include "frame/SoundManager.h"
#include "frame/SoundType.h"
#include "platform/core/Json.h"
#include "platform/ui/List.h"
#include "store/RewardDialog.h"
#include "ui/LobbyPieces.h"
#include "ui/UIManager.h"

void OpenRewardDialog(const rt::Json& rewards) {
    if (!rewards.is_object() || rewards.empty()) return;
    UIViewClass c;
    c.DataStr = rewards.dump();
    UIManager::Instance()->OpenPopView(UIViewType::UIMallBoxView, &c);
}

void OpenRewardDialogOf(const CallResult& answer) {
    // An answer without a body or without "rewards" opens no dialog.
    const rt::Json* rewards = answer.body ? answer.body->Value("rewards") : nullptr;
    if (rewards) OpenRewardDialog(*rewards);
}

bool BoxOpenedAtOnce(const CallResult& answer, const std::string& entry) {
    const std::string code = entry.substr(0, entry.find(':'));
    // Only five-character codes starting with "13" count as boxes, so "1000:50" gives false at
    // once.
    if (code.size() != 5 || code.compare(0, 2, "13") != 0 || !answer.ok) return false;
    const rt::Json* rewards = answer.body ? answer.body->Value("rewards") : nullptr;
    // For "13001:1", rewards holding "13001" mean the box went to a slot (false), while rewards
    // holding only "1000" are its contents (true). An answer without a rewards object also gives
    // true.
    return !rewards || !rewards->is_object() || !rewards->contains(code);
}

void ToastStoreFailure(const CallResult& answer, const std::string& fallback) {
    lobby::ToastFailure(answer, fallback, fallback);
}

namespace {
// Between two entries starting to scale in.
constexpr float kEntryGapSeconds = 0.12f;
}  // namespace

void UIMallBoxView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitViewFun(viewClass ? viewClass->DataStr : std::string());
}

void UIMallBoxView::InitViewFun(const std::string& rewardsText) {
    rt::ui::Panel* root = MUIPlane();
    rt::ui::Panel* center = GetGcomp<rt::ui::Panel>(root, "BoxCenter");
    if (rt::ui::Widget* b = GetGcomp(center, "CloseBtn")) b->onClick.Set([this] { CloseBtnFun(); });
    mTopRow = GetGcomp<rt::ui::Panel>(center, "MallBoxTopCenter");
    mBottomRow = GetGcomp<rt::ui::Panel>(center, "MallBoxCenterBottom");
    // Cleared first, since a view opened again would otherwise add the new rewards to the old
    // ones.
    mTop.clear();
    mBottom.clear();
    if (auto o = rt::ParseJsonObject(rewardsText)) {
        for (auto it = o->begin(); it != o->end(); ++it) {
            std::string amount = rt::MemberText(*o, it.key());
            // Entries without an amount are dropped, so a row can end up empty and hidden even
            // when its code was sent.
            if (amount.empty() || amount == "0") continue;
            (it.key() == "1000" || it.key() == "2000" ? mTop : mBottom).emplace_back(it.key(), amount);
        }
    }
    auto fill = [this](rt::ui::Panel* row, const std::vector<std::pair<std::string, std::string>>& items) {
        auto* list = dynamic_cast<rt::ui::List*>(row ? row->GetChild("list") : nullptr);
        if (!row || !list) return;
        row->setVisible(!items.empty());
        // The renderer keeps a reference to items after this function returns. That holds for the
        // members mTop and mBottom; a local vector passed to fill would dangle.
        list->itemRenderer = [this, &items](int i, rt::ui::Widget* w) {
            auto* item = dynamic_cast<rt::ui::Panel*>(w);
            if (!item || i < 0 || static_cast<size_t>(i) >= items.size()) return;
            SetReward_item(items[static_cast<size_t>(i)].first, item->GetChild("icon"));
            if (rt::ui::Widget* t = item->GetChild("numText")) t->setText("x" + items[static_cast<size_t>(i)].second);
        };
        list->setNumItems(static_cast<int>(items.size()));
        // Centre the row's items on the row, by the items' own width.
        const float n = static_cast<float>(items.size());
        // Three items 100 wide with a gap of 10 take 320; in a row 500 wide the list starts at 90.
        // More items than fit give a negative x and stick out evenly on both sides.
        const float w = n * list->itemSize().x + (n > 0 ? n - 1 : 0) * list->columnGap;
        list->setX((row->width() - w) * 0.5f);
    };
    fill(mTopRow.Get(), mTop);
    fill(mBottomRow.Get(), mBottom);
    // Two rows at the top and bottom markers' heights; a single one at the centre marker's.
    auto markerY = [&](const char* name, rt::ui::Panel* row) {
        rt::ui::Widget* m = GetGcomp(center, name);
        return m ? m->y() : (row ? row->y() : 0.0f);
    };
    // Decided after both rows are filled, because a row's height depends on whether the other has
    // entries.
    const bool both = !mTop.empty() && !mBottom.empty();
    if (rt::ui::Panel* row = mTopRow.Get())
        row->setY(markerY(both ? "MallPosTop" : "MallPosCenter", row));
    if (rt::ui::Panel* row = mBottomRow.Get())
        row->setY(markerY(both ? "MallPosBottom" : "MallPosCenter", row));
    PlaneTweenScaleZeroToOne(center);
    // Once the dialog is up its entries scale in one by one, currencies first.
    const float dialogSeconds = PlaneTweenSeconds().value_or(0.0f);
    // Counts on across both rows: with two currencies and one item, the entries start 0, 0.12 and
    // 0.24 s after the dialog is up.
    int k = 0;
    for (auto [row, n] : {std::pair{mTopRow.Get(), mTop.size()}, std::pair{mBottomRow.Get(), mBottom.size()}}) {
        auto* list = dynamic_cast<rt::ui::List*>(row ? row->GetChild("list") : nullptr);
        for (int i = 0; list && i < static_cast<int>(n); ++i)
            PlaneTweenScaleInAfter(list->GetItem(i), dialogSeconds + kEntryGapSeconds * static_cast<float>(k++));
    }
    // The reward sound of the dialog.
    if (SoundManager* sm = SoundManager::Existing()) sm->PlaySound(SoundType::mGet_Grod, true);
}

void UIMallBoxView::CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UIMallBoxView); }
