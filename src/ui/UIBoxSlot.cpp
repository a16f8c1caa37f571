/*
 * Shows a reward box slot from its text entry: empty, counting down, or ready to open.
 * ParseBoxSlotEntry is the one reader of that text, and the full-slots check, the page choice and
 * the rendering all go through it. Render draws the state for the given time and, while time is
 * left, starts a routine that updates the text and turns the slot to ready by itself. The
 * routine's handle is kept in the slot object, so each object should serve one widget, and Stop
 * must get the owner that started the routine.
 */
#include "ui/UIBoxSlot.h"

#include "data/DataManager.h"
#include "data/Tool.h"
#include "net/NetAccount.h"
#include "platform/core/Log.h"
#include "platform/ui/Controller.h"
#include "platform/ui/Package.h"
#include "platform/ui/Transition.h"
#include "ui/UIViewBase.h"

#include <charconv>

namespace {
template <typename T>
bool ParseNumber(std::string_view s, T& out) {
    // The number must fill the whole text: "12a", an empty part or a value too large for the type
    // is refused.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

void SetPage(rt::ui::Panel* item, BoxSlotPage page) {
    // The enum value is used directly as the page index, so the order of BoxSlotPage must match
    // the pages of the "C_state" controller.
    if (rt::ui::Controller* c = item ? item->GetController("C_state") : nullptr)
        c->setSelectedIndex(static_cast<int>(page));
}

void SetIconAnimation(rt::ui::Panel* item, bool on) {
    rt::ui::Transition* t = item ? item->GetTransition("ItemIconAni") : nullptr;
    if (!t) return;
    if (on && !t->playing()) t->Play(nullptr, -1);
    if (!on && t->playing()) t->Stop();
}
}  // namespace

bool BoxSlotsFull() {
    int held = 0;
    for (const std::string& e : NetAccount::CurAccount().CurAccountData.GetUser_boxList())
        if (!ParseBoxSlotEntry(e).empty) ++held;
    return held >= kBoxSlotCount;
}

// "2&5&1000" gives slot 2, box 5, received at 1000. A third '&' ends up in the last part and fails
// the number check. The failure path returns a new entry because e may already hold some of the
// fields.
BoxSlotEntry ParseBoxSlotEntry(const std::string& text) {
    BoxSlotEntry e;
    if (text.empty()) return e;
    std::string_view s(text);
    auto a = s.find('&');
    auto b = a == std::string_view::npos ? a : s.find('&', a + 1);
    if (b == std::string_view::npos || !ParseNumber(s.substr(0, a), e.slot) ||
        !ParseNumber(s.substr(a + 1, b - a - 1), e.boxId) || !ParseNumber(s.substr(b + 1), e.received)) {
        rt::ui::Packages::LogOnce("boxslot:" + text, rt::Cat("宝箱槽位数据格式错误-->>>", text));
        return BoxSlotEntry{};
    }
    e.empty = false;
    return e;
}

std::int64_t UIBoxSlot::SecondsLeft(const std::string& entry, std::int64_t now) {
    BoxSlotEntry e = ParseBoxSlotEntry(entry);
    if (e.empty) return 0;
    DataManager* dm = DataManager::Instance();
    auto box = dm ? dm->GetRewardBoxConfig(e.boxId) : std::nullopt;
    if (!box) return 0;
    // Received at 1000 with an open time of 3600, a box has 3000 seconds left at 1600 and 0 from
    // 4600 on. An empty slot and an unknown box give 0 too, so PageFor tests for empty first.
    std::int64_t left = e.received + box->open_time - now;
    return left > 0 ? left : 0;
}

BoxSlotPage UIBoxSlot::PageFor(const std::string& entry, std::int64_t now) {
    if (ParseBoxSlotEntry(entry).empty) return BoxSlotPage::Empty;
    return SecondsLeft(entry, now) > 0 ? BoxSlotPage::CountingDown : BoxSlotPage::Ready;
}

void UIBoxSlot::Stop(UIViewBase& owner) {
    if (mCountdown) owner.StopRoutine(mCountdown);
    mCountdown = {};
}

void UIBoxSlot::Render(UIViewBase& owner, rt::ui::Widget* widget, const std::string& entry, std::int64_t now,
                       const EntryHandler& onOpen, const EntryHandler& onVideo) {
    auto* item = dynamic_cast<rt::ui::Panel*>(widget);
    if (!item) return;
    // A slot shows one box: the countdown of whatever it showed before ends here.
    Stop(owner);
    BoxSlotEntry e = ParseBoxSlotEntry(entry);
    rt::ui::Widget* icon = owner.GetGcomp(item, "ItemIcon");
    if (e.empty) {
        SetIconAnimation(item, false);
        SetPage(item, BoxSlotPage::Empty);
    } else {
        DataManager* dm = DataManager::Instance();
        auto box = dm ? dm->GetRewardBoxConfig(e.boxId) : std::nullopt;
        // A box the tables do not know still shows as a box, ready to open.
        if (icon) icon->setIcon(owner.GetItemURL(box ? box->icon : std::string("BoxIcon_1")));
        std::int64_t left = box ? e.received + box->open_time - now : 0;
        if (left > 0) {
            SetPage(item, BoxSlotPage::CountingDown);
            SetIconAnimation(item, false);
            mCountdown = owner.StartRoutine(Countdown(item, left));
        } else {
            SetPage(item, BoxSlotPage::Ready);
            SetIconAnimation(item, true);
        }
    }
    for (const char* name : {"ItemBtn", "AdItemBtn"}) {
        rt::ui::Widget* b = owner.GetGcomp(item, name);
        if (!b) continue;
        const bool fresh = !b->data.has_value();
        // The entry is replaced on every render, but the click handler is set only on the first,
        // when the button has no data yet. The handler reads the data at click time, so a reused
        // slot passes on its latest entry, while the callbacks stay those of the first render.
        b->data = entry;
        if (!fresh) continue;
        const EntryHandler& h = name[0] == 'I' ? onOpen : onVideo;
        rt::Ref<rt::ui::Widget> self(b);
        b->onClick.Set([self, h] {
            if (!self || !h) return;
            if (const auto* s = std::any_cast<std::string>(&self->data)) h(*s);
        });
    }
}

// Counts its own one-second waits instead of reading a clock: from 3 it shows 3, 2 and 1, then
// turns ready after the third wait. The item is checked again after each wait because the widget
// may have gone in the meantime.
rt::Routine UIBoxSlot::Countdown(rt::Ref<rt::ui::Panel> item, std::int64_t seconds) {
    std::int64_t r = seconds;
    while (item) {
        if (rt::ui::Widget* t = item->GetChild("ItemTime")) t->setText(Tool::TimeToString(r));
        co_await rt::WaitSeconds(1.0f);
        if (!item) co_return;
        r -= 1;
        if (r <= 0) {
            SetPage(item.Get(), BoxSlotPage::Ready);
            SetIconAnimation(item.Get(), true);
            co_return;
        }
    }
}
