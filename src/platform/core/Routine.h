#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the frame loop.
//
//   rt::Routine Blink(...) {
//       co_await rt::WaitSeconds(0.5f);
//       co_await rt::NextFrame();
//       co_await rt::EndOfFrame();
//       co_await rt::WaitUntil([&] { return load->IsDone(); });
//       co_await OtherRoutine();   // runs the child to completion first
//   }
//   component->StartRoutine(Blink(...));
//
// A started routine runs at once up to its first wait. Destroying or
// deactivating the owner cancels it: the coroutine frame is destroyed, its
// locals with it, and it never resumes.

#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>

namespace rt {

class Component;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until };

// Bookkeeping of one top-level routine; shared by all coroutines nested in it.
struct RoutineSlot {
    WaitKind wait = WaitKind::None;
    long long waitFrame = 0;      // frame in which the wait began
    double resumeAt = 0.0;        // game time, for Seconds
    std::function<bool()> until;  // for Until
    std::coroutine_handle<> leaf; // innermost suspended coroutine
    bool done = false;
    bool cancelled = false;
    Component* owner = nullptr;
    unsigned id = 0;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineSlot* slot = nullptr;
        std::coroutine_handle<> continuation;

        // Frames come from a per-thread list of freed frames of their size,
        // so starting a routine in a warm frame loop allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.slot) p.slot->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    std::coroutine_handle<promise_type> Handle() const { return handle_; }

    // Awaiting a routine runs it as a child of the awaiting one.
    struct ChildAwaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().slot = parent.promise().slot;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() const& noexcept { return ChildAwaiter{handle_}; }
    ChildAwaiter operator co_await() const&& noexcept { return ChildAwaiter{handle_}; }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
// Registers the wait on the routine's slot; the engine resumes the leaf later.
void SuspendOn(RoutineSlot* slot, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
               std::function<bool()> until);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SuspendOn(h.promise().slot, h, WaitKind::NextFrame, 0.0, nullptr);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SuspendOn(h.promise().slot, h, WaitKind::EndOfFrame, 0.0, nullptr);
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SuspendOn(h.promise().slot, h, WaitKind::Seconds, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred && pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SuspendOn(h.promise().slot, h, WaitKind::Until, 0.0, std::move(pred));
    }
    void await_resume() const noexcept {}
};

// Returned by StartRoutine; stops that one routine.
struct RoutineHandle {
    unsigned id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace rt
