// The bodies of Component's own methods; routines and delayed calls go to the engine that owns it.
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

// The flag changes before Refresh, so the engine sees the new state when it looks at the
// component. Without an object the flag alone changes.
void Component::SetEnabled(bool on) {
    if (mEnabled == on) return;
    mEnabled = on;
    if (mObject) mObject->engine().Refresh(this);
}

// The engine gets this component as the routine's owner, which is how StopAllRoutines finds it;
// without an object the caller gets a default id.
RoutineId Component::StartRoutine(Routine routine) {
    if (!mObject) {
        Engine::Warn("StartRoutine: the component is destroyed; the routine was not started");
        return {};
    }
    return mObject->engine().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (mObject) mObject->engine().StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (mObject) mObject->engine().StopRoutinesOf(this);
}

// Handed over with this component as owner, so CancelInvokes can drop it together with the
// component's other waiting calls.
void Component::Invoke(std::function<void()> fn, float seconds) {
    if (!mObject) {
        Engine::Warn("Invoke: the component is destroyed; the call was dropped");
        return;
    }
    mObject->engine().Invoke(this, std::move(fn), seconds);
}

void Component::CancelInvokes() {
    if (mObject) mObject->engine().CancelInvokesOf(this);
}

}  // namespace engine
