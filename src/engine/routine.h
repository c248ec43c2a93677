#pragma once
// Routines: C++20 coroutines resumed by the engine between frames.
#include <functional>

#include "engine/coroutine.h"

namespace engine {

enum class WaitKind : unsigned char { None,
                                      NextFrame,
                                      GameSeconds,
                                      RealSeconds,
                                      Until,
                                      Poll,
                                      RealPoll };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float until = 0;                  // clock value at which the wait is over
    std::function<bool()> condition;  // WaitKind::Until and the polls
    float interval = 0;               // the polls
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            mHandle = o.mHandle;
            o.mHandle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine over to whoever runs it.
    Handle Release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }

private:
    void Reset() {
        if (mHandle) mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

// co_await NextFrame{}: resume in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::NextFrame, 0, {}}; }
    void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: s seconds of game time (stands still at time scale 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitRealSeconds{s}: s seconds of unscaled time.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{fn}: checked once per frame in the routine step.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) { h.promise().wait = {WaitKind::Until, 0, std::move(condition)}; }
    void await_resume() const noexcept {}
};

// co_await PollEvery{s, fn}: looks at fn every s seconds of game time, the first time s from
// now, and resumes at the first look that finds it true. The same as a loop of WaitSeconds{s}
// and a check, frame for frame, but the engine knows the looks that find nothing change
// nothing, so a back end at rest need not run their frames. fn must only read.
struct PollEvery {
    float seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// co_await PollEveryReal{s, fn}: PollEvery on unscaled time, for what must be looked at while
// the game clock stands still (the screen's size under a pause).
struct PollEveryReal {
    float seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    unsigned id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
