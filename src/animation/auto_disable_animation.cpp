#include "animation/auto_disable_animation.h"

#include "engine/animator.h"

void AutoDisableAnimation::OnEnabled() {
    const engine::Animator* animator = object()->GetComponent<engine::Animator>();
    if (!animator || animator->clips.empty()) return;
    Invoke([this] { Disable(); }, animator->clips.front().length);
}

// A switch-off still pending from an earlier showing would cut the next one short
// (an effect taken from a pool and shown again), so leaving drops it.
void AutoDisableAnimation::OnDisabled() { CancelInvokes(); }

void AutoDisableAnimation::Disable() { object()->SetActive(false); }
