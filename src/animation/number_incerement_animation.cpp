/*
 * Counts a label's number to a target by a fixed step per frame, so the pace follows the frame
 * rate. UpdateNumber sets target and step and enables the component; OnUpdate steps, shows the
 * value and disables it on arrival. SetNumber jumps straight to a value.
 */
#include "animation/number_incerement_animation.h"

#include <string>

#include "app/game_manager.h"

void NumberIncerementAnimation::OnCreated() {
    mText = object()->GetComponent<engine::TextLabel>();
    mAudioSource = object()->GetComponent<engine::AudioSource>();
}

void NumberIncerementAnimation::SetNumber(std::int64_t value) {
    mCurrentValue = value;
    mCounting = false;
    SetEnabled(false);
    Show();
}

void NumberIncerementAnimation::UpdateNumber(std::int64_t newValue) {
    if (newValue == mCurrentValue) return;
    mStep = 0;
    mRequestedValue = newValue;
    mValueDifference = newValue - mCurrentValue;
    // Division truncates toward zero: a difference of 59 gives steps of 2, and one of 19 gives 0,
    // which would never arrive.
    mValueStep = mValueDifference / 20;
    if (mValueStep == 0) mValueStep = mValueDifference > 0 ? 1 : -1;
    mCounting = true;
    SetEnabled(true);
}

void NumberIncerementAnimation::OnUpdate() {
    if (!mCounting) {
        SetEnabled(false);
        return;
    }
    mCurrentValue += mValueStep;
    // The last step can overshoot: 0 to 59 reaches 60 on frame 30 and is set back to 59.
    if ((mValueDifference >= 0 && mCurrentValue >= mRequestedValue) ||
        (mValueDifference < 0 && mCurrentValue <= mRequestedValue)) {
        mCurrentValue = mRequestedValue;
        mCounting = false;
        SetEnabled(false);
    }
    Show();
    // The tick sounds on the first counted frame and every fifth after it.
    if (mStep % 5 == 0) {
        const GameManager* manager = GameManager::instance();
        if (!mAudioSource) mAudioSource = object()->GetComponent<engine::AudioSource>();
        if (manager && manager->sound) {
            if (engine::AudioSource* source = mAudioSource.get()) source->Play();
        }
    }
    ++mStep;
}

void NumberIncerementAnimation::Show() {
    if (!mText) mText = object()->GetComponent<engine::TextLabel>();
    if (engine::TextLabel* text = mText.get()) text->text = std::to_string(mCurrentValue);
}
