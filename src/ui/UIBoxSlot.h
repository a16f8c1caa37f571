#pragma once
// One timed reward-box slot (the lobby's list items, component "BoxSlot" of
// the skin package): empty, counting down to its opening time, or ready.
// The slot shows state and counts down; what its two buttons do is the
// caller's (the lobby opens the box dialog, or asks for a video first).

#include "platform/core/Routine.h"
#include "platform/ui/Widget.h"

#include <cstdint>
#include <functional>
#include <string>

class UIViewBase;

// A slot entry of the account's box list: "slot&boxId&receivedUnixSeconds";
// an empty text is an empty slot.
struct BoxSlotEntry {
    bool empty = true;
    int slot = 0;
    int boxId = 0;
    std::int64_t received = 0;
};
// Entries that do not parse read as empty slots (logged once per text).
BoxSlotEntry ParseBoxSlotEntry(const std::string& text);

// The backend keeps this many box slots; a box won or bought with none free
// is not slotted (a bought one opens at once).
inline constexpr int kBoxSlotCount = 4;
// Whether every slot of the account's box list holds a box.
bool BoxSlotsFull();

// Pages of the slot's controller "C_state".
enum class BoxSlotPage { Ready = 0, CountingDown = 1, Empty = 2 };

class UIBoxSlot {
public:
    using EntryHandler = std::function<void(const std::string& entry)>;

    // Shows `entry` on `item` as of `now`. A counting slot runs its own
    // countdown routine on `owner`, replacing the one the item had before.
    // The handlers are attached once; the entry is stored on both buttons
    // ("ItemBtn", "AdItemBtn") at every render.
    void Render(UIViewBase& owner, rt::ui::Widget* item, const std::string& entry, std::int64_t now,
                const EntryHandler& onOpen, const EntryHandler& onVideo);
    // The page a slot shows for `entry` at `now` (no widgets involved).
    static BoxSlotPage PageFor(const std::string& entry, std::int64_t now);
    // Seconds until the box opens; 0 when ready or empty.
    static std::int64_t SecondsLeft(const std::string& entry, std::int64_t now);

    void Stop(UIViewBase& owner);

private:
    static rt::Routine Countdown(rt::Ref<rt::ui::Panel> item, std::int64_t seconds);
    rt::RoutineHandle mCountdown{};
};
