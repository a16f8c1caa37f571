/*
 * Records a coroutine's wait on the slot shared by its whole nest, and turns an escaping exception
 * into a log line.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

namespace rt {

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
