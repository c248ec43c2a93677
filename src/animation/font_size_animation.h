#pragma once
// Takes its object's text from one font size to another over a time, then switches itself off.
#include "engine/engine.h"
#include "engine/text_label.h"

class FontSizeAnimation : public engine::Component {
    ENGINE_COMPONENT(FontSizeAnimation)
public:
    float duration = 0;
    bool unscaledTime = false;  // real time, for text over a paused game

    void StartAnimation(float startValue, float endValue);

    void OnCreated() override;
    void OnUpdate() override;
    ENGINE_REFS(mText)

private:
    float mStartValue = 0;
    float mEndValue = 0;
    float mTime = 0;
    engine::Ref<engine::TextLabel> mText;
    // Until it is given two sizes it has nothing to show: it must not set the label to size 0.
    bool mHasSizes = false;
};
