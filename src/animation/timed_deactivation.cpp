#include "animation/timed_deactivation.h"

// Counted time carries over when something else switches the object off first.
void TimedDeactivation::OnUpdate() {
    mElapsedTime += object()->engine().time().deltaTime;
    if (time <= mElapsedTime) {
        mElapsedTime = 0;
        object()->SetActive(false);
    }
}
