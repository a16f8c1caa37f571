#include "ui/UIMatchView.h"

#include "battle/MapManager.h"
#include "battle/RoleManager.h"
#include "frame/TextManager.h"
#include "net/NetAccount.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Widgets.h"
#include "ui/Portraits.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <charconv>

bool UIMatchView::ReadMatchTime(int& min, int& max) {
    const RemoteTunables& t = NetAccount::CurAccount().CurAccountData.Tunables();
    if (t.Given(tunables::Key::matchTime) != tunables::Given::Read) {
        rt::LogWarn(rt::Cat("应用设置缺失或无效-->>>MatckTime 值:\"", t.Text(tunables::Key::matchTime), "\" 使用默认-->>>",
                            kDefaultMatchMin, ":", kDefaultMatchMax));
        return false;
    }
    min = t.matchTime.min;
    max = t.matchTime.max;
    return true;
}

void UIMatchView::OnOpen(const UIViewClass* viewClass) {
    UIViewBase::OnOpen(viewClass);
    InitViewFun();
}

void UIMatchView::InitViewFun() {
    MapManager::Instance()->ClearMap();
    ReadMatchTime(matchMin, matchMax);
    rt::ui::Panel* root = MUIPlane();
    mMatchTop = GetGcomp<rt::ui::Panel>(root, "MatchTop");
    mMT_c_stage = GetController(mMatchTop.Get(), "c_stage_macth");
    mPlayerName = GetGcomp(mMatchTop.Get(), "PlayerName");
    mTimeText = GetGcomp(mMatchTop.Get(), "TimeText");
    mMatchBottom = GetGcomp<rt::ui::Panel>(root, "MatchBottom");
    MB_GCList.clear();
    if (rt::ui::Panel* bottom = mMatchBottom.Get()) {
        for (int i = 0; i < bottom->numChildren(); ++i) {
            if (auto* slot = dynamic_cast<rt::ui::Panel*>(bottom->GetChildAt(i))) MB_GCList.emplace_back(slot);
        }
    }
    SetStage(0);
    StageOpponents();
}

void UIMatchView::SetStage(int stage) {
    mMT_c_stage_macth = stage;
    // The stage number is also the controller's page index, so the two numberings have to stay the
    // same.
    if (mMT_c_stage) mMT_c_stage->setSelectedIndex(stage);
    if (stage == 0) {
        mTimeTextNumber = 0;
        ShowTime();
        StartRoutine(CountSeconds());
    } else if (stage == 1) {
        StartRoutine(OpenBattle());
    }
}

void UIMatchView::ShowTime() {
    if (rt::ui::Widget* t = mTimeText.Get()) t->setText(Tr("match.waiting", {std::to_string(mTimeTextNumber)}));
}

rt::Routine UIMatchView::CountSeconds() {
    // The tick pending when stage 1 begins still counts; then the counter stops.
    do {
        // If the last opponent is found at 3.4 seconds, the tick at 4 is still shown and then the
        // loop ends, shortly before the battle opens at 4.4.
        co_await rt::WaitSeconds(1.0f);
        ++mTimeTextNumber;
        ShowTime();
    } while (mMT_c_stage_macth != 1);
}

void UIMatchView::StageOpponents() {
    RoleManager* rm = RoleManager::Instance();
    rm->SetRoleData();
    if (rt::ui::Widget* n = mPlayerName.Get()) n->setText(rm->MainRoleNameConfig()._name);
    // The player's own portrait is the package's extra.
    if (rt::ui::Widget* icon = mMatchTop ? mMatchTop->GetChild("PlayerIcon") : nullptr) {
        const AiNameConfig& me = rm->MainRoleNameConfig();
        if (!me._icon_resName.empty()) icon->setIcon(GetItemURL(me._icon_pkgName.empty() ? "skin" : me._icon_pkgName, me._icon_resName));
    }
    mAiNameConfigList = rm->MAiNameConfigList();
    mItems.clear();
    for (const AiNameConfig& c : mAiNameConfigList) {
        MatchItemClass item{c._name, c._icon_pkgName, c._icon_resName,
                            rt::Rng().Range(static_cast<float>(matchMin), static_cast<float>(matchMax))};
        mItems.push_back(item);
    }
    mLoadOkNumber = static_cast<int>(mItems.size());
    if (mItems.size() > MB_GCList.size())
        rt::LogError(rt::Cat("匹配界面槽位不足-->>>对手:", mItems.size(), " 槽位:", MB_GCList.size()));
    LayoutSlots(static_cast<int>(mItems.size()));
    for (std::size_t i = 0; i < MB_GCList.size() && i < mItems.size(); ++i) {
        rt::ui::Panel* slot = MB_GCList[i].Get();
        if (!slot) continue;
        if (rt::ui::Widget* n = GetGcomp(slot, "otherName")) n->setText(mItems[i]._name);
        StartRoutine(FindOpponent(i, mItems[i]._matchTime));
    }
    // Slots the package lacks still count as found, so the match cannot stall.
    for (std::size_t i = MB_GCList.size(); i < mItems.size(); ++i) --mLoadOkNumber;
    if (mLoadOkNumber <= 0 && !mItems.empty() && mMT_c_stage_macth != 1) SetStage(1);
}

void UIMatchView::LayoutSlots(int n) {
    if (MB_GCList.empty() || !MB_GCList[0] || !mMatchBottom) return;
    // The first slot's width stands for all of them. A row of n slots is n * step - kSlotGap wide,
    // as no gap follows the last one.
    const float w = MB_GCList[0]->width();
    const float W = mMatchBottom->width();
    const float step = w + kSlotGap;
    for (int i = 0; i < static_cast<int>(MB_GCList.size()); ++i) {
        rt::ui::Panel* slot = MB_GCList[static_cast<std::size_t>(i)].Get();
        if (!slot) continue;
        const bool shown = i < n;
        slot->setVisible(shown);
        if (!shown) continue;
        if (n < 6) {
            // With W 700, slot width 100 and n 3, step is 110 and the row is 320 wide, so the
            // slots start at 190, 300 and 410.
            slot->setXY((W - (step * static_cast<float>(n) - kSlotGap)) * 0.5f + step * static_cast<float>(i), 0);
        } else if (i < 5) {
            slot->setXY(step * static_cast<float>(i), 0);
        } else {
            const int j = i - 5;
            // With the same widths and n 7, two slots go to the second row: it is 210 wide and
            // they start at 245 and 355. The full first row starts at 0 and is not centred.
            slot->setXY((W - (step * static_cast<float>(n - 5) - kSlotGap)) * 0.5f + step * static_cast<float>(j),
                        kSecondRowY);
        }
    }
}

std::string UIMatchView::OpponentPortrait(std::size_t i) {
    RoleManager* rm = RoleManager::Instance();
    // The opponents in the order they were placed: the roster numbers them as it makes them.
    std::vector<std::pair<long, std::string>> placed;
    for (const auto& [id, obj] : rm->MBirthRoleIdAndDataList()) {
        auto rec = rm->GetBirthRoleDataById(id);
        if (!rec || rec->_isMainRole || !obj) continue;
        const std::size_t cut = id.find_last_of('_');
        long n = -1;
        if (cut != std::string::npos) std::from_chars(id.data() + cut + 1, id.data() + id.size(), n);
        placed.emplace_back(n, obj->name());
    }
    if (placed.size() != mItems.size() || i >= placed.size()) return {};
    std::sort(placed.begin(), placed.end());
    return portraits::SkinIconOfModel(placed[i].second);
}

rt::Routine UIMatchView::FindOpponent(std::size_t i, float seconds) {
    co_await rt::WaitSeconds(seconds);
    rt::ui::Panel* slot = MB_GCList[i].Get();
    if (slot) {
        // A found opponent shows the hero and skin it plays; its avatar when the roster does not say.
        const std::string portrait = OpponentPortrait(i);
        if (rt::ui::Widget* icon = GetGcomp(slot, "Icon"))
            icon->setIcon(portrait.empty() ? GetItemURL(mItems[i]._pkgName, mItems[i]._resName) : GetItemURL("skin", portrait));
        if (rt::ui::Widget* spin = GetGcomp(slot, "RotateImg")) spin->setVisible(false);
    }
    if (--mLoadOkNumber == 0) SetStage(1);
}

rt::Routine UIMatchView::OpenBattle() {
    co_await rt::WaitSeconds(1.0f);
    rt::LogInfo(rt::Cat("匹配完成-->>>对局开始, 角色数-->>>", RoleManager::Instance()->MBirthRoleIdAndDataList().size()));
    UIManager::Instance()->ShowViewUI(UIViewType::UIGameInView, nullptr);
}
