#include "animation/autodisable.h"

// Counted time carries over when something else switches the object off first.
void Autodisable::OnUpdate() {
    mElapsed += object()->engine().time().deltaTime;
    if (duration <= mElapsed) {
        mElapsed = 0;
        object()->SetActive(false);
    }
}
