/*
 * Enabling rewinds the progress and shows the start opacity; each update then adds the frame's
 * share and writes the blended opacity, until the finished run disables the component.
 */
#include "animation/fade_animation.h"

#include "animation/animation_time.h"
#include "engine/image.h"
#include "engine/sprite_renderer.h"

template <class ColorHolder>
void FadeAnimation<ColorHolder>::OnCreated() { Keep(); }

// Again when needed: a picture added after this component is not there yet when it is created.
template <class ColorHolder>
void FadeAnimation<ColorHolder>::Keep() {
    mHolder = object()->template GetComponent<ColorHolder>();
    if (const ColorHolder* holder = mHolder.get()) mColor = holder->color;
}

template <class ColorHolder>
void FadeAnimation<ColorHolder>::StartAnimation() {
    object()->SetActive(true);
    SetEnabled(true);
}

template <class ColorHolder>
void FadeAnimation<ColorHolder>::OnEnabled() {
    mTime = 0;
    ApplyOpacity(startValue);
}

template <class ColorHolder>
void FadeAnimation<ColorHolder>::OnUpdate() {
    // A fraction of the run, not seconds: a 0.02 s step of a 0.5 s fade adds 0.04.
    mTime += animation::RunProgress(animation::FrameStep(*this, unscaledTime), duration);
    const float t = animation::RunFraction(mTime);
    ApplyOpacity(t >= 1 ? endValue : startValue + (endValue - startValue) * t);
    if (animation::RunOver(mTime)) SetEnabled(false);
}

template <class ColorHolder>
void FadeAnimation<ColorHolder>::ApplyOpacity(float opacity) {
    if (!mHolder) Keep();
    mColor.a = opacity;
    // Writes the whole colour, so red, green or blue changed elsewhere since Keep is overwritten.
    if (ColorHolder* holder = mHolder.get()) holder->color = mColor;
}

// The member bodies are in this .cpp, so another colour holder needs its own instantiation here.
template class FadeAnimation<engine::Image>;
template class FadeAnimation<engine::SpriteRenderer>;
