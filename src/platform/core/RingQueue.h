#pragma once
// A first-in first-out queue over a ring of slots that it keeps when emptied.
// Pushing copies into a slot, so a string reuses the room of the one that
// was there before: a steady stream of entries allocates only when more are
// waiting at once than ever before (a deque frees and takes chunks as it goes
// round, a vector erased at the front loses the room of the erased element).
//
// A popped value is not destroyed: it stays in its slot until a later push
// overwrites it. Keep plain values here (numbers, strings), not handles whose
// lifetime matters.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace rt {

template <typename T>
class RingQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    // The oldest entry; the queue must not be empty.
    T& front() { return slots_[head_]; }
    const T& front() const { return slots_[head_]; }
    // The i-th entry from the oldest (i < size()).
    const T& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    // The newest entry; the queue must not be empty.
    T& back() { return slots_[(head_ + count_ - 1) % slots_.size()]; }

    void push_back(const T& value) { Back() = value; }
    // A new newest entry to fill in place; it holds whatever its slot held
    // before (assign every field).
    T& Back() {
        if (count_ == slots_.size()) Grow();
        T& slot = slots_[(head_ + count_) % slots_.size()];
        ++count_;
        return slot;
    }
    void pop_front() {
        if (count_ == 0) return;
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }
    void clear() {
        head_ = 0;
        count_ = 0;
    }
    // Room for n entries waiting at once, taken now.
    void reserve(std::size_t n) {
        if (n > slots_.size()) Resize(n);
    }

private:
    void Grow() { Resize(std::max<std::size_t>(4, slots_.size() * 2)); }
    void Resize(std::size_t n) {
        std::vector<T> bigger(n);
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        slots_.swap(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace rt
