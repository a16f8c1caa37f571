/*
 * Turns the ranking answer handed to the dialog into finished rows and shows them. Opening it
 * reads the entries, sorts them, builds one Row for each in display order and then fills the list,
 * whose renderer only copies from mRows. The player's entry is marked while reading, and its index
 * after sorting picks the row repeated in a panel of its own. No request is made here: everything
 * comes from the text passed on opening.
 */
#include "store/UIRankView.h"

#include "data/ConfigTexts.h"
#include "data/DataManager.h"
#include "frame/TextManager.h"
#include "net/NetAccount.h"
#include "platform/core/Json.h"
#include "platform/ui/Controller.h"
#include "platform/ui/List.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <charconv>

namespace {

// The whole text must be a number of type T: for an int, "12" gives 12, while "12a", "12.5" and a
// missing member give the fallback.
template <typename T>
T NumberOf(const rt::Json& o, const char* key, T fallback) {
    std::string s = rt::MemberText(o, key);
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

// A missing panel or controller is skipped, so layouts without one of the pages can share
// RenderRow.
void SetPage(rt::ui::Panel* owner, const char* controller, int page) {
    if (rt::ui::Controller* c = owner ? owner->GetController(controller) : nullptr) c->setSelectedIndex(page);
}

}  // namespace

std::optional<RankClass> RankClass::Read(const rt::Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    RankClass r;
    r.user_id = NumberOf<int>(entry, "user_id", 0);
    r.openid = rt::MemberText(entry, "openid");
    r.nickname = rt::MemberText(entry, "nickname");
    r.avatar = rt::MemberText(entry, "avatar");
    r.score = NumberOf<float>(entry, "score", 0.0f);
    r.rank = NumberOf<int>(entry, "rank", 0);
    return r;
}

std::vector<RankClass> SortRanking(const std::vector<RankClass>& received) {
    // Taking the highest score out again and again, scanning from the last
    // received entry and replacing only on a strictly higher score, is a
    // stable descending sort of the reversed list.
    std::vector<RankClass> out(received.rbegin(), received.rend());
    // The sort must be stable to keep the reversed order among equals: A 50, B 70, C 50 becomes C,
    // B, A and then B, C, A. As ReadRanking puts the player first, the player ends up behind
    // others with the same score.
    std::stable_sort(out.begin(), out.end(), [](const RankClass& a, const RankClass& b) { return a.score > b.score; });
    return out;
}

// Index 0 gives 1 and index 2 gives 3; index 3 and a negative index both give 4.
int RankPlaceStyle(int index) { return index >= 0 && index < 3 ? index + 1 : 4; }

std::string RankAvatar(const std::string& avatar) {
    // The mark may stand anywhere in the text, so a longer path that contains it is kept
    // unchanged.
    return avatar.find("headIcon_") != std::string::npos ? avatar : "headIcon_0";
}

std::optional<std::vector<RankClass>> ReadRanking(const std::string& answerText, int ownUserId) {
    auto o = rt::ParseJsonObject(answerText);
    if (!o) return std::nullopt;
    std::vector<RankClass> out;
    if (o->contains("user_rank")) {
        if (auto own = RankClass::Read((*o)["user_rank"])) {
            // Only this entry gets the mark. MakeRow and the search for mOwnIndex rely on it
            // instead of comparing ids.
            own->own = true;
            out.push_back(*own);
        }
    }
    if (!o->contains("rank_list")) return out;
    const rt::Json& list = (*o)["rank_list"];
    auto add = [&](const rt::Json& e) {
        auto r = RankClass::Read(e);
        // Entries that are not objects are dropped, and so is the player's id, which would
        // otherwise appear twice.
        if (r && r->user_id != ownUserId) out.push_back(*r);
    };
    if (list.is_array()) {
        for (const auto& e : list) add(e);
    } else if (list.is_object()) {
        for (auto it = list.begin(); it != list.end(); ++it) add(it.value());
    }
    return out;
}

void UIRankView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitViewFun(viewClass ? viewClass->DataStr : std::string());
}

void UIRankView::InitViewFun(const std::string& dataStr) {
    rt::ui::Panel* root = MUIPlane();
    mRankCenter = GetGcomp<rt::ui::Panel>(root, "RankCenter");
    rt::ui::Panel* center = mRankCenter.Get();
    mList = GetGcomp<rt::ui::List>(center, "list");
    mMyRow = GetGcomp<rt::ui::Panel>(center, "MyRank");

    const AccountData& a = NetAccount::CurAccount().CurAccountData;
    int own = 0;
    std::string id = a.GetUser(Account_UserType::user_id);
    // A failed conversion leaves own at 0, because from_chars does not change the value on an
    // error.
    std::from_chars(id.data(), id.data() + id.size(), own);
    // The player's entry comes from "user_rank" alone; a copy in "rank_list" is skipped.
    auto received = ReadRanking(dataStr, own);
    if (!received) rt::LogError(rt::Cat("排行榜数据不是JSON对象-->>>", dataStr));
    User_id = own;
    RankGetList = received ? std::move(*received) : std::vector<RankClass>{};
    // Must be filled before the rows are made, since MakeRow compares the backend's place with its
    // size.
    RankingList = SortRanking(RankGetList);

    mRows.clear();
    mRows.reserve(RankingList.size());
    mOwnIndex = -1;
    for (size_t i = 0; i < RankingList.size(); ++i) {
        mRows.push_back(MakeRow(RankingList[i], static_cast<int>(i)));
        if (RankingList[i].own) mOwnIndex = static_cast<int>(i);
    }
    if (rt::ui::List* list = mList.Get()) {
        // The renderer reads mRows by index, so all rows are built before setNumItems. The range
        // check covers calls for an index the rows no longer have.
        list->itemRenderer = [this](int i, rt::ui::Widget* w) {
            if (i >= 0 && static_cast<size_t>(i) < mRows.size()) RenderRow(mRows[static_cast<size_t>(i)], w);
        };
        list->setNumItems(static_cast<int>(mRows.size()));
    }
    if (rt::ui::Panel* mine = mMyRow.Get()) {
        // Without an entry of the player's own, mOwnIndex stays -1 and the panel is hidden instead
        // of showing old values.
        mine->setVisible(mOwnIndex >= 0);
        if (mOwnIndex >= 0) RenderRow(mRows[static_cast<size_t>(mOwnIndex)], mine);
    }
    if (rt::ui::Widget* b = GetGcomp(center, "CloseBtn")) b->onClick.Set([this] { CloseBtnFun(); });
    PlaneTweenScaleZeroToOne(center);
}

UIRankView::Row UIRankView::MakeRow(const RankClass& e, int index) {
    Row r;
    const bool mine = e.own;
    // With 51 entries, the player at index 50 starts with place 51; a backend place of 340 is
    // above 51 and replaces it.
    int place = index + 1;
    // The player below the listed top sits last in the list; the backend's own
    // place for it is the true one (the list's position would understate it).
    if (mine && e.rank > static_cast<int>(RankingList.size())) place = e.rank;
    r.place = std::to_string(place);
    r.level = RankPlaceStyle(index);
    // State 0 overrides the place style for the player's row, while level keeps it: the player at
    // index 1 gets state 0 and level 2.
    r.state = mine ? 0 : r.level;
    r.avatar = GetItemURL(RankAvatar(e.avatar));
    r.name = e.nickname;
    // The cast cuts off the fraction, so 1234.9 is shown as 1234.
    r.score = Tr("ranking.exp", {std::to_string(static_cast<long long>(e.score))});
    if (DataManager* dm = DataManager::Instance()) {
        // When no level is found, the icon and name stay empty, and RenderRow still writes them.
        if (auto lv = dm->GetPlayerLevelConfigLastByExp(e.score)) {
            r.rankIcon = GetItemURL(lv->rank);
            r.rankName = config_text::RankName(*lv);
        }
    }
    return r;
}

// Writes every field, even empty ones, so a reused widget keeps nothing from its previous row.
// Children a layout lacks are skipped, which lets the list items and the player's panel share this
// method.
void UIRankView::RenderRow(const Row& row, rt::ui::Widget* w) {
    auto* item = dynamic_cast<rt::ui::Panel*>(w);
    if (!item) return;
    if (rt::ui::Widget* t = item->GetChild("rankText")) t->setText(row.place);
    if (rt::ui::Widget* t = item->GetChild("icon")) t->setIcon(row.avatar);
    if (rt::ui::Widget* t = item->GetChild("iconName")) t->setText(row.name);
    if (rt::ui::Widget* t = item->GetChild("scoreText")) t->setText(row.score);
    if (rt::ui::Widget* t = item->GetChild("rankIcon")) t->setIcon(row.rankIcon);
    if (rt::ui::Widget* t = item->GetChild("rankName")) t->setText(row.rankName);
    SetPage(item, "c_state", row.state);
    SetPage(item, "c_state_level", row.level);
}

void UIRankView::CloseBtnFun() { UIManager::Instance()->ClosePopView(UIViewType::UIRankView); }
