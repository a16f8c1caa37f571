/*
 * Sums upgrade values in a fixed array indexed by type, with Slot as the shared bounds check for
 * reads and writes.
 */
#include "battle/RoguelikeBase.h"

namespace {

int Slot(RoguelikeType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i <= static_cast<int>(RoguelikeType::Type_End) ? i : -1;
}

}  // namespace

float RoguelikeBase::GetRoguelikeType(RoguelikeType type) const {
    const int i = Slot(type);
    return i < 0 ? 0.0f : mRoguelikeDic[static_cast<std::size_t>(i)];
}

void RoguelikeBase::SetRoguelikeType(RoguelikeType type, float value, const CallBack& callback) {
    const int i = Slot(type);
    if (i < 0) return;
    mRoguelikeDic[static_cast<std::size_t>(i)] += value;
    // The total is already updated here, so a callback reading it sees the new sum.
    if (callback) callback(type, value);
}
