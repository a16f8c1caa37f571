#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <array>
#include <exception>
#include <new>

namespace rt {

namespace {

// Freed coroutine frames, by size in steps of kStep bytes up to kLargest; each
// list links its frames through their first bytes and keeps at most kKept.
// Larger frames (and every frame in a sanitizer build, so that a use after
// the end is still caught) go to the heap as usual.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
constexpr std::size_t kStep = 64;
constexpr std::size_t kLargest = 2048;
constexpr int kKept = 256;

struct FreeFrame {
    FreeFrame* next;
};

// Plain data, so that a routine ended while statics go away still finds its
// list; a thread's kept frames are not freed when it ends (at most kKept of
// each size, and only threads that run routines keep any).
struct FrameLists {
    std::array<FreeFrame*, kLargest / kStep> head;
    std::array<int, kLargest / kStep> count;
};

FrameLists& Lists() {
    thread_local FrameLists lists{};
    return lists;
}

// The list of a size, or -1 when frames of that size are not kept.
int ListOf(std::size_t size) {
    if (!kRecycle || size == 0 || size > kLargest) return -1;
    return static_cast<int>((size - 1) / kStep);
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const int i = ListOf(size);
    if (i < 0) return ::operator new(size);
    FrameLists& lists = Lists();
    if (FreeFrame* f = lists.head[i]) {
        lists.head[i] = f->next;
        --lists.count[i];
        return f;
    }
    return ::operator new(static_cast<std::size_t>(i + 1) * kStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const int i = ListOf(size);
    FrameLists& lists = Lists();
    if (i < 0 || lists.count[i] >= kKept) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = lists.head[i];
    lists.head[i] = f;
    ++lists.count[i];
}

// The coroutine still reaches final_suspend afterwards, so an awaiting parent resumes as if the
// child had finished.
void Routine::promise_type::unhandled_exception() {
    // Nothing throws across subsystems: a failing routine ends with a log line.
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(Cat("routine ended by an error: ", e.what()));
    } catch (...) {
        LogError("routine ended by an unknown error");
    }
}

namespace detail {

void SuspendOn(RoutineSlot* slot, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
               std::function<bool()> until) {
    if (!slot) {
        LogError("a routine waited without being started by StartRoutine; it will never resume");
        return;
    }
    slot->wait = kind;
    // Resuming this innermost coroutine lets its parents continue one by one.
    slot->leaf = leaf;
    slot->waitFrame = Time::frameCount();
    slot->resumeAt = Time::time() + seconds;
    slot->until = std::move(until);
}

}  // namespace detail
}  // namespace rt
