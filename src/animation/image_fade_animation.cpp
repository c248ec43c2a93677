/*
 * Drives an image's opacity from startValue to endValue. OnEnabled rewinds the progress and shows
 * the start; OnUpdate then advances it and disables the component at the end.
 */
#include "animation/image_fade_animation.h"

#include "animation/animation_time.h"

void ImageFadeAnimation::OnCreated() { Keep(); }

// Again when needed: a picture added after this component is not there yet when it is created.
void ImageFadeAnimation::Keep() {
    mImage = object()->GetComponent<engine::Image>();
    if (const engine::Image* image = mImage.get()) mColor = image->color;
}

void ImageFadeAnimation::StartAnimation() {
    object()->SetActive(true);
    SetEnabled(true);
}

void ImageFadeAnimation::OnEnabled() {
    mTime = 0;
    ApplyOpacity(startValue);
}

void ImageFadeAnimation::OnUpdate() {
    mTime += animation::RunProgress(animation::FrameStep(*this, unscaledTime), duration);
    const float t = animation::RunFraction(mTime);
    ApplyOpacity(t >= 1 ? endValue : startValue + (endValue - startValue) * t);
    if (animation::RunOver(mTime)) SetEnabled(false);
}

void ImageFadeAnimation::ApplyOpacity(float opacity) {
    if (!mImage) Keep();
    // Only alpha is animated, but the whole kept colour is written back, so a tint set on the
    // image during the fade is overwritten.
    mColor.a = opacity;
    if (engine::Image* image = mImage.get()) image->color = mColor;
}
