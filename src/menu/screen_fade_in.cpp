/*
 * Drives the fade from mProgress, which enabling resets and each update advances until it reaches
 * 1 and updates return early.
 */
#include "menu/screen_fade_in.h"

#include <algorithm>

engine::CanvasGroup* ScreenFadeIn::Group() {
    if (!group && object()) group = object()->GetComponent<engine::CanvasGroup>();
    return group.get();
}

void ScreenFadeIn::OnEnabled() {
    // A duration of zero or less starts at 1, so OnUpdate returns before dividing by it.
    mProgress = duration > 0 ? 0.0f : 1.0f;
    if (engine::CanvasGroup* g = Group()) g->alpha = mProgress >= 1 ? 1.0f : from;
    if (TransformAnimation* anim = pop.get()) anim->StartAnimation();
}

void ScreenFadeIn::OnUpdate() {
    if (mProgress >= 1) return;
    mProgress = std::min(1.0f, mProgress + object()->engine().time().unscaledDeltaTime / duration);
    // Eased out: quick at first, settling gently.
    const float eased = 1.0f - (1.0f - mProgress) * (1.0f - mProgress);
    if (engine::CanvasGroup* g = Group()) g->alpha = from + (1.0f - from) * eased;
}
