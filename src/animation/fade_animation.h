#pragma once
// Fades its object's picture (a UI image or a sprite: whatever holds the colour) from one
// opacity to another each time it becomes active.
#include "engine/engine.h"

template <class ColorHolder>
class FadeAnimation : public engine::Component {
    ENGINE_COMPONENT(FadeAnimation)
public:
    float startValue = 0;
    float endValue = 0;
    float duration = 0;
    bool unscaledTime = false;  // real time, for a picture that fades while the game is paused

    // Activates the object and the component; the fade restarts when the component becomes active.
    void StartAnimation();

    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;
    ENGINE_REFS(mHolder)

private:
    void Keep();
    void ApplyOpacity(float opacity);

    float mTime = 0;
    engine::Ref<ColorHolder> mHolder;
    // Red, green and blue as they were when the component was made.
    engine::Color mColor;
};
