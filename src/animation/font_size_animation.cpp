/*
 * Moves a label's font size between two values: StartAnimation stores them and enables the
 * component, then OnUpdate sums progress in mTime and disables it at the end.
 */
#include "animation/font_size_animation.h"

#include "animation/animation_time.h"

void FontSizeAnimation::OnCreated() { mText = object()->GetComponent<engine::TextLabel>(); }

void FontSizeAnimation::StartAnimation(float startValue, float endValue) {
    mStartValue = startValue;
    mEndValue = endValue;
    mTime = 0;
    mHasSizes = true;
    SetEnabled(true);
}

void FontSizeAnimation::OnUpdate() {
    if (!mHasSizes) {
        SetEnabled(false);
        return;
    }
    mTime += animation::RunProgress(animation::FrameStep(*this, unscaledTime), duration);
    const float t = animation::RunFraction(mTime);
    if (!mText) OnCreated();  // a label added after this component
    // From 20 to 40, progress 0.25 gives 25.
    if (engine::TextLabel* text = mText.get()) text->fontSize = t >= 1 ? mEndValue : mStartValue + (mEndValue - mStartValue) * t;
    if (animation::RunOver(mTime)) SetEnabled(false);
}
