#pragma once
// A number label that counts to a new value over the next frames, ticking as it goes.
#include <cstdint>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/text_label.h"

class NumberIncerementAnimation : public engine::Component {
    ENGINE_COMPONENT(NumberIncerementAnimation)
public:
    // What the label shows now; only this component changes it.
    std::int64_t currentValue() const { return mCurrentValue; }

    // Shows the value at once, ending any count.
    void SetNumber(std::int64_t value);
    // Counts from the value shown to newValue: a twentieth of the way a frame, at least 1.
    void UpdateNumber(std::int64_t newValue);

    void OnCreated() override;
    void OnUpdate() override;
    ENGINE_REFS(mText, mAudioSource)

private:
    void Show();

    std::int64_t mCurrentValue = 0;
    engine::Ref<engine::TextLabel> mText;
    engine::Ref<engine::AudioSource> mAudioSource;
    std::int64_t mRequestedValue = 0;
    std::int64_t mValueDifference = 0;
    std::int64_t mValueStep = 0;
    int mStep = 0;
    // Only a count runs: a label that was never given a count keeps its text and makes no sound.
    bool mCounting = false;
};
