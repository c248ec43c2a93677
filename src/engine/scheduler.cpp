/*
 * Runs an engine's coroutines and delayed calls. A co_await leaves a RoutineWait in the
 * coroutine's promise; Run compares it with the clock, clears it and resumes the coroutine up to
 * its next wait. Stopping only marks entries dead, and Run erases them once its walks are over, so
 * indices hold throughout. Soonest and Skip serve frames that are passed over at rest. The Engine
 * methods at the end check the owner, then forward to the scheduler.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

// Returning normally lets the coroutine go on to its final suspend, so Resume sees it as done and
// destroys it like one that ended by itself.
void Routine::promise_type::unhandled_exception() noexcept {
    Engine::Warn("a routine stopped on an error it did not handle");
}

// Stores a deadline, not a countdown: WaitSeconds{2} awaited at time 10 is over at 12. There must
// be a current engine.
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::GameSeconds, Engine::Current()->time().time + seconds, {}};
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::RealSeconds, Engine::Current()->time().unscaledTime + seconds, {}};
}

// The condition moves into the promise, and the interval goes along so that Look can set the
// following deadline.
void PollEvery::await_suspend(Routine::Handle h) {
    h.promise().wait = {WaitKind::Poll, Engine::Current()->time().time + seconds, std::move(condition), seconds};
}

void PollEveryReal::await_suspend(Routine::Handle h) {
    h.promise().wait = {WaitKind::RealPoll, Engine::Current()->time().unscaledTime + seconds, std::move(condition), seconds};
}

Scheduler::Scheduler(Engine& engine) : mEngine(engine) {
    mRoutines.reserve(64);
    mInvokes.reserve(64);
}

// The entries own their coroutine frames; those still suspended are freed here.
Scheduler::~Scheduler() {
    for (RoutineEntry& e : mRoutines)
        if (e.handle) e.handle.destroy();
}

RoutineId Scheduler::Start(Component* owner, Routine::Handle h) {
    RoutineEntry e;
    e.handle = h;
    e.owner = owner;
    e.ownerHandle = owner->handle();
    e.id = mNextId++;
    mRoutines.push_back(e);
    const unsigned id = e.id;
    // A routine that finishes here leaves a dead entry, and stopping the returned id then does
    // nothing.
    Resume(mRoutines.size() - 1);  // runs up to its first wait, like a call
    return {id};
}

void Scheduler::Resume(std::size_t index) {
    // Tells Kill not to destroy a frame that is executing.
    mRoutines[index].running = true;
    Routine::Handle h = mRoutines[index].handle;
    h.resume();
    RoutineEntry& e = mRoutines[index];  // the vector may have grown
    e.running = false;
    e.resumeFrame = mEngine.NextStepFrame();
    // Either the routine was stopped during its own resume, or it ended. The final suspend keeps
    // the frame in existence, so it has to be destroyed by hand.
    if (e.dead || h.done()) {
        h.destroy();
        e.handle = {};
        e.dead = true;
    }
}

void Scheduler::Kill(RoutineEntry& e) {
    e.dead = true;
    // A routine stopping itself is destroyed once its resume returns.
    if (!e.running && e.handle) {
        // Clearing the handle keeps the destructor from destroying the frame a second time.
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::Stop(RoutineId id) {
    for (RoutineEntry& e : mRoutines)
        if (e.id == id.id && !e.dead) Kill(e);
}

void Scheduler::StopOf(const Component* owner) {
    for (RoutineEntry& e : mRoutines)
        if (e.owner == owner && !e.dead) Kill(e);
}

std::size_t Scheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(mRoutines.begin(), mRoutines.end(), [](const RoutineEntry& e) { return !e.dead; }));
}

// Only ever lowers the two values, so the caller sets the starting ones: with gameAt at 100 and
// game waits ending at 12 and 15, it comes back as 12. After false they may be partly lowered.
bool Scheduler::Soonest(float& gameAt, float& realAt) const {
    for (const RoutineEntry& e : mRoutines) {
        // A dead entry may have an empty handle, whose promise must not be read.
        if (e.dead) continue;
        const RoutineWait& w = e.handle.promise().wait;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame:
            case WaitKind::Until: return false;
            case WaitKind::GameSeconds: gameAt = std::min(gameAt, w.until); break;
            case WaitKind::RealSeconds: realAt = std::min(realAt, w.until); break;
            // While its condition is false a look only sets the next one (see Skip).
            case WaitKind::Poll:
                if (!w.condition || w.condition()) gameAt = std::min(gameAt, w.until);
                break;
            case WaitKind::RealPoll:
                if (!w.condition || w.condition()) realAt = std::min(realAt, w.until);
                break;
        }
    }
    for (const InvokeEntry& e : mInvokes)
        if (!e.dead) gameAt = std::min(gameAt, e.at);
    return true;
}

// True means resume; an empty condition counts as true. Otherwise the next look is counted from
// this frame's time: one due at 3.0 with interval 0.5, made at 3.1, is next due at 3.6.
bool Scheduler::Look(RoutineWait& w, const TimeState& time) {
    if (!w.condition || w.condition()) return true;
    // As a WaitSeconds (or WaitRealSeconds) started in this frame would.
    w.until = (w.kind == WaitKind::RealPoll ? time.unscaledTime : time.time) + w.interval;
    return false;
}

// Resumes nothing. A look that finds its condition true leaves the deadline in the past, so the
// next Run looks again and resumes the routine.
void Scheduler::Skip(const TimeState& time) {
    for (RoutineEntry& e : mRoutines) {
        if (e.dead || time.frameCount < e.resumeFrame) continue;
        RoutineWait& w = e.handle.promise().wait;
        if ((w.kind == WaitKind::Poll && time.time >= w.until) || (w.kind == WaitKind::RealPoll && time.unscaledTime >= w.until))
            Look(w, time);
    }
}

void Scheduler::Invoke(Component* owner, std::function<void()> fn, float seconds) {
    mInvokes.push_back({owner, owner->handle(), mEngine.time().time + seconds, std::move(fn), mEngine.NextStepFrame(), false});
}

// The entry and its function stay in the list until Run sweeps them.
void Scheduler::CancelOf(const Component* owner) {
    for (InvokeEntry& e : mInvokes)
        if (e.owner == owner) e.dead = true;
}

void Scheduler::Run() {
    const TimeState& time = mEngine.time();
    // Routines started during the walk land beyond n; they have already run to their first wait.
    const std::size_t n = mRoutines.size();
    bool anyDead = false;
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = mRoutines[i];
        if (e.dead) {
            anyDead = true;
            continue;
        }
        if (time.frameCount < e.resumeFrame) continue;  // suspended in this very frame
        RoutineWait& w = e.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::GameSeconds: ready = time.time >= w.until; break;
            case WaitKind::RealSeconds: ready = time.unscaledTime >= w.until; break;
            case WaitKind::Until: ready = !w.condition || w.condition(); break;
            case WaitKind::Poll: ready = time.time >= w.until && Look(w, time); break;
            case WaitKind::RealPoll: ready = time.unscaledTime >= w.until && Look(w, time); break;
        }
        // Indexed afresh, since a condition may have stopped this routine or, by starting another,
        // moved the entries.
        if (ready && !mRoutines[i].dead) {
            // Cleared first, so a suspension that sets no wait counts as None and is resumed at
            // the next step.
            mRoutines[i].handle.promise().wait = {};
            Resume(i);
        }
    }
    // The second test catches entries that died after the walk had passed them.
    if (anyDead || std::any_of(mRoutines.begin(), mRoutines.end(), [](const RoutineEntry& e) { return e.dead; }))
        std::erase_if(mRoutines, [](const RoutineEntry& e) { return e.dead; });

    // Calls requested by a handler land beyond m and wait for a later Run.
    const std::size_t m = mInvokes.size();
    bool anyInvokeDead = false;
    for (std::size_t i = 0; i < m; ++i) {
        if (mInvokes[i].dead) {
            anyInvokeDead = true;
            continue;
        }
        if (time.frameCount < mInvokes[i].firstFrame || time.time < mInvokes[i].at) continue;
        // Marked before the call, so it can't run twice.
        mInvokes[i].dead = true;
        anyInvokeDead = true;
        // The handle is resolved first, because the raw owner pointer may be read only while the
        // owner exists.
        if (!mEngine.Resolve(mInvokes[i].ownerHandle) || mInvokes[i].owner->mDestroying) continue;
        // Moved out, because an Invoke from inside fn can relocate the entry that held it.
        std::function<void()> fn = std::move(mInvokes[i].fn);
        fn();
    }
    if (anyInvokeDead) std::erase_if(mInvokes, [](const InvokeEntry& e) { return e.dead; });
}

// --- requests of components, checked here -------------------------------------------

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    // From here the frame must be destroyed or handed to the scheduler on every path.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !Resolve(owner->handle()) || owner->mDestroying || !owner->mObject ||
        !owner->mObject->mActiveInHierarchy || owner->mObject->mDestroyed) {
        Warn("StartRoutine: the owner is inactive or destroyed; the routine was not started");
        h.destroy();
        return {};
    }
    return mScheduler->Start(owner, h);
}

void Engine::StopRoutine(RoutineId id) { mScheduler->Stop(id); }
void Engine::StopRoutinesOf(const Component* owner) { mScheduler->StopOf(owner); }
std::size_t Engine::runningRoutineCount() const { return mScheduler->runningCount(); }

// Unlike StartRoutine, accepts an owner whose object is inactive.
void Engine::Invoke(Component* owner, std::function<void()> fn, float seconds) {
    if (!owner || !Resolve(owner->handle()) || owner->mDestroying) {
        Warn("Invoke: the owner is destroyed; the call was dropped");
        return;
    }
    mScheduler->Invoke(owner, std::move(fn), seconds);
}

void Engine::CancelInvokesOf(const Component* owner) { mScheduler->CancelOf(owner); }

}  // namespace engine
