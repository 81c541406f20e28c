#pragma once
// Timed routines: C++20 coroutines owned by a scene object.
//
// Life of a routine, tick by tick:
//   started   - Behaviour::start_routine runs the body at once, up to its first
//               co_await (or to its end), inside the caller's frame step.
//   waiting   - `co_await wait(s)` ends on the first frame at which at least s
//               game seconds have passed since the wait began (at least one
//               frame); `co_await wait_until(pred)` ends on the first frame, in
//               the routine phase, at which pred() is true.
//   resumed   - in the frame's routine phase, after every behaviour's update,
//               routines run in the order they were started.
//   succeeded - the body returns; the frame is freed at once.
//   aborted   - the owner object is destroyed (by a scene load or destroy()):
//               the routine never resumes and its frame is freed.
// The scheduler resumes every routine itself; a routine never resumes another
// (no symmetric transfer), which keeps the browser build possible.
#include <exception>
#include <functional>

#include "runtime/coro.hpp"

namespace platform {

struct RoutineWait {
    enum class Kind { none, seconds, until } kind = Kind::none;
    double seconds = 0;            // game seconds, for Kind::seconds
    std::function<bool()> until;  // for Kind::until
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Hands the coroutine to the scheduler.
    [[nodiscard]] Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::seconds, seconds, {}};
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = {RoutineWait::Kind::until, 0, std::move(pred)}; }
    void await_resume() const noexcept {}
};

// `co_await wait(1.5)`: resume after 1.5 s of game time.
[[nodiscard]] inline WaitSeconds wait(double seconds) { return {seconds}; }
// `co_await wait_until([&] { return done; })`: resume once the predicate holds.
[[nodiscard]] inline WaitUntil wait_until(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace platform
