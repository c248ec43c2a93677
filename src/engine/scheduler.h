#pragma once
// Routines and delayed calls of one engine, resumed at step 5 of the frame on the game clock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class Component;
class Engine;
struct TimeState;

class Scheduler {
public:
    explicit Scheduler(Engine& engine);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The owner is checked by the engine; the routine runs up to its first wait at once.
    RoutineId Start(Component* owner, Routine::Handle routine);
    void Stop(RoutineId id);
    void StopOf(const Component* owner);
    void Invoke(Component* owner, std::function<void()> fn, float seconds);
    void CancelOf(const Component* owner);
    // Resumes the routines and calls whose wait is over. Entries are marked dead and swept afterwards,
    // so a handler may start or stop anything.
    void Run();
    std::size_t runningCount() const;
    // Lowers gameAt and realAt to the clock values at which the first wait or call is over;
    // false when a routine waits on the next frame or a condition.
    bool Soonest(float& gameAt, float& realAt) const;
    // A frame skipped at rest, with the clock already moved: the looks of the polls that fall in it.
    void Skip(const TimeState& time);

private:
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner = nullptr;
        Handle ownerHandle;
        unsigned id = 0;
        bool dead = false;
        bool running = false;
        std::uint64_t resumeFrame = 0;  // first frame whose routine step may resume it
    };
    struct InvokeEntry {
        Component* owner = nullptr;
        Handle ownerHandle;
        float at = 0;
        std::function<void()> fn;
        std::uint64_t firstFrame = 0;  // never in the frame that asked for it
        bool dead = false;
    };
    static bool Look(RoutineWait& w, const TimeState& time);
    void Resume(std::size_t index);
    void Kill(RoutineEntry& e);

    Engine& mEngine;
    std::vector<RoutineEntry> mRoutines;
    std::vector<InvokeEntry> mInvokes;
    unsigned mNextId = 1;
};

}  // namespace engine
