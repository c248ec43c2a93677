#pragma once
// Fades its object's UI picture from one opacity to another each time it becomes active.
#include "engine/engine.h"
#include "engine/image.h"

class ImageFadeAnimation : public engine::Component {
    ENGINE_COMPONENT(ImageFadeAnimation)
public:
    float startValue = 0;
    float endValue = 0;
    float duration = 0;
    bool unscaledTime = false;  // real time, for a picture over a paused game

    // Activates the object and the component; the fade restarts when the component becomes active.
    void StartAnimation();

    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;
    ENGINE_REFS(mImage)

private:
    void Keep();
    void ApplyOpacity(float opacity);

    float mTime = 0;
    engine::Ref<engine::Image> mImage;
    // Red, green and blue as they were when the component was made.
    engine::Color mColor;
};
