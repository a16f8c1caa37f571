/*
 * Turns the achievement table and the account's claimed levels into list rows, and sends the
 * claims. SetGcomp_CJCenter works out every row's texts and state into mRows, and RenderRow copies
 * one of them into an item widget. A press goes through List_BtnFun, whose successful answer runs
 * SetGcomp_CJCenter again. ChengJiuTypeList and mRows are filled together, so an index means the
 * same kind in both.
 */
#include "store/UIChenJiusView.h"

#include "data/ConfigTexts.h"
#include "data/DataManager.h"
#include "frame/TextManager.h"
#include "net/NetAccount.h"
#include "net/NetManager.h"
#include "platform/core/Json.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "platform/ui/Widgets.h"
#include "store/RewardDialog.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <charconv>

namespace {

// The whole text has to be a number that fits an int: "12" gives 12, while "12a", an empty text or
// an overflowing one gives 0.
int IntMember(const rt::Json& o, const char* key) {
    std::string s = rt::MemberText(o, key);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

// The claimed level and the progress of `kind` in the user_achievement
// section (0 and 0 when the kind has no entry). An entry may arrive as an
// object or as its JSON text.
std::pair<int, int> ClaimedAndProgress(const Hashtable& section, int kind) {
    const rt::Json* v = section.Value(std::to_string(kind));
    if (!v) return {0, 0};
    // Declared outside the branch because v points into it until the return.
    rt::Json parsed;
    if (v->is_string()) {
        auto o = rt::ParseJsonObject(v->get<std::string>());
        if (!o) return {0, 0};
        parsed = std::move(*o);
        v = &parsed;
    }
    if (!v->is_object()) return {0, 0};
    return {IntMember(*v, "level"), IntMember(*v, "progress")};
}

}  // namespace

ChenJiuRowState ChenJiuRowOf(const OrderedIndex<int, AchievementConfig>& levels, int claimed, int progress) {
    ChenJiuRowState s;
    const int n = static_cast<int>(levels.size());
    if (n == 0) return s;
    // The level after the claimed one, held within 1..n. With 3 levels, claimed 1 shows level 2;
    // claimed 3 is clamped to 2 and shows level 3 again, so a finished kind keeps its last row.
    const int shown = std::clamp(claimed, 0, n - 1) + 1;
    s.record = levels.Find(shown);
    if (!s.record) {
        // Levels not numbered 1..n: the shown one by position instead.
        s.record = &levels.At(static_cast<size_t>(shown - 1)).second;
    }
    const int need = s.record->require_num;
    // 5 counted of 20 gives 25. A requirement of 0 would divide by zero, so its bar stays at 0
    // although the level counts as claimable below.
    s.bar = need > 0 ? 100.0 * progress / need : 0.0;
    // All claimed is tested first: the count is usually past the last requirement by then and
    // would otherwise show the row as claimable.
    s.state = claimed >= n ? 2 : (progress >= need ? 1 : 0);
    return s;
}

void UIChenJiusView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitViewFun();
}

void UIChenJiusView::InitViewFun() {
    mCJCenter = GetGcomp<rt::ui::Panel>(MUIPlane(), "CJCenter");
    rt::ui::Panel* center = mCJCenter.Get();
    if (rt::ui::Widget* b = GetGcomp(center, "CloseBtn")) b->onClick.Set([this] { CJC_CloseBtnFun(); });
    mList = GetGcomp<rt::ui::List>(center, "list");
    // Set before SetGcomp_CJCenter, whose setNumItems needs the renderer to fill the items.
    if (rt::ui::List* list = mList.Get()) list->itemRenderer = [this](int i, rt::ui::Widget* w) { RenderRow(i, w); };
    SetGcomp_CJCenter();
    PlaneTweenScaleZeroToOne(center);
}

void UIChenJiusView::SetGcomp_CJCenter() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    const auto& kinds = dm->GetAchievement_Type_levelAndConfig();
    const Hashtable& section = NetAccount::CurAccount().CurAccountData.GetUser_Achievement();
    ChengJiuTypeList.clear();
    mRows.clear();
    for (const auto& [kind, levels] : kinds) {
        auto [claimed, progress] = ClaimedAndProgress(section, kind);
        ChenJiuRowState s = ChenJiuRowOf(levels, claimed, progress);
        // A kind without levels gets no row, so row numbers can differ from positions in the
        // table; go through Row::kind to get from a row to its kind.
        if (!s.record) continue;
        const AchievementConfig& r = *s.record;
        ChengJiuTypeList.push_back(kind);
        Row row;
        row.kind = kind;
        row.item = "kind_" + std::to_string(kind);
        row.state = s.state;
        row.bar = s.bar;
        row.name = config_text::Name(r);
        row.icon = r.icon.empty() ? std::string() : GetItemURL(r.icon);
        // The reward's own icon by its entity code (coins, diamonds, ...).
        std::string res = EntityIconResource(r.rewards);
        row.rewardIcon = res.empty() ? std::string() : GetItemURL(res);
        row.iconText = "x" + std::to_string(r.amount);
        row.barText = Tr("achievements.progress",
                         {config_text::Desc(r), std::to_string(progress), std::to_string(r.require_num)});
        mRows.push_back(std::move(row));
    }
    if (rt::ui::List* list = mList.Get()) {
        list->setNumItems(static_cast<int>(mRows.size()));  // every shown item is rendered again
    }
}

void UIChenJiusView::RenderRow(int index, rt::ui::Widget* w) {
    auto* item = dynamic_cast<rt::ui::Panel*>(w);
    // The list asks by index, so an index outside the current rows leaves the widget as it is.
    if (!item || index < 0 || static_cast<size_t>(index) >= mRows.size()) return;
    const Row& row = mRows[static_cast<size_t>(index)];
    item->setName(row.item);
    if (rt::ui::Widget* t = item->GetChild("name")) t->setText(row.name);
    if (rt::ui::Widget* t = item->GetChild("icon")) t->setIcon(row.icon);
    if (rt::ui::Widget* t = item->GetChild("rewardIcon")) t->setIcon(row.rewardIcon);
    if (rt::ui::Widget* t = item->GetChild("iconText")) t->setText(row.iconText);
    if (rt::ui::Widget* t = item->GetChild("barText")) t->setText(row.barText);
    if (auto* bar = dynamic_cast<rt::ui::ProgressBar*>(item->GetChild("bar"))) {
        bar->setMax(100);
        // Row::bar may pass 100 when more was counted than required; only the drawn value is
        // capped, and barText still shows the full count.
        bar->setValue(std::min(row.bar, 100.0));
    }
    if (rt::ui::Controller* c = item->GetController("c_state")) c->setSelectedIndex(row.state);
    // The handler is attached once per item widget; it claims the kind of the
    // row the widget shows when pressed.
    rt::ui::Widget* btn = item->GetChild("btn");
    if (btn && btn->onClick.empty()) {
        rt::Ref<rt::ui::Panel> ref(item);
        btn->onClick.Set([this, ref] {
            rt::ui::List* list = mList.Get();
            int i = list && ref ? list->ItemIndexOf(ref.Get()) : -1;
            if (i >= 0 && static_cast<size_t>(i) < mRows.size()) List_BtnFun(mRows[static_cast<size_t>(i)].kind);
        });
    }
}

void UIChenJiusView::CJC_CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UIChenJiusView); }

void UIChenJiusView::List_BtnFun(int kind) {
    if (mBusy) return;
    mBusy = true;
    // The answer can come after the dialog is gone, so the callback holds a Ref and checks it for
    // null before touching the view.
    rt::Ref<UIChenJiusView> self(this);
    NetManager::Instance()->Send<calls::AchievementRewards>(
        [self](const CallResult& answer) {
            if (!answer.ok) {
                UIChenJiusView* v = self.Get();
                if (!v) return;
                // Lowered on failure as well as on success, or no row could be claimed until the
                // dialog was made anew. The rows stay as they were, since nothing was claimed.
                v->mBusy = false;
                ToastStoreFailure(answer, Tr("toast.achievement_claim_failed"));
                return;
            }
            UIChenJiusView* v = self.Get();
            if (!v) return;
            v->mBusy = false;
            UIManager::Instance()->ShowText(Tr("toast.achievement_claimed"));
            v->SetGcomp_CJCenter();  // the answer is merged: the section again
        },
        kind);
}
