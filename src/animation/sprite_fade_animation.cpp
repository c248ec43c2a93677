/*
 * Drives a sprite's opacity from startValue to endValue over mTime, which OnEnabled resets.
 * OnUpdate advances it and disables the component once the run is over.
 */
#include "animation/sprite_fade_animation.h"

#include "animation/animation_time.h"

void SpriteFadeAnimation::OnCreated() { Keep(); }

// Again when needed: a sprite renderer added after this component is not there yet when it is created.
void SpriteFadeAnimation::Keep() {
    mSpriteRenderer = object()->GetComponent<engine::SpriteRenderer>();
    if (const engine::SpriteRenderer* sprite = mSpriteRenderer.get()) mColor = sprite->color;
}

void SpriteFadeAnimation::StartAnimation() {
    object()->SetActive(true);
    SetEnabled(true);
}

void SpriteFadeAnimation::OnEnabled() {
    mTime = 0;
    ApplyOpacity(startValue);
}

void SpriteFadeAnimation::OnUpdate() {
    mTime += animation::RunProgress(animation::FrameStep(*this, unscaledTime), duration);
    const float t = animation::RunFraction(mTime);
    // From 1 to 0, progress 0.25 gives 0.75.
    ApplyOpacity(t >= 1 ? endValue : startValue + (endValue - startValue) * t);
    if (animation::RunOver(mTime)) SetEnabled(false);
}

void SpriteFadeAnimation::ApplyOpacity(float opacity) {
    // This comes before alpha is set because Keep replaces all of mColor, alpha included, with the
    // sprite's own colour.
    if (!mSpriteRenderer) Keep();
    mColor.a = opacity;
    if (engine::SpriteRenderer* sprite = mSpriteRenderer.get()) sprite->color = mColor;
}
