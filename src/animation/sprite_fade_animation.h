#pragma once
// Fades its object's sprite from one opacity to another each time it becomes active.
#include "engine/engine.h"
#include "engine/sprite_renderer.h"

class SpriteFadeAnimation : public engine::Component {
    ENGINE_COMPONENT(SpriteFadeAnimation)
public:
    float startValue = 0;
    float endValue = 0;
    float duration = 0;
    bool unscaledTime = false;  // real time, for a sprite that fades while the game is paused

    // Activates the object and the component; the fade restarts when the component becomes active.
    void StartAnimation();

    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;
    ENGINE_REFS(mSpriteRenderer)

private:
    void Keep();
    void ApplyOpacity(float opacity);

    float mTime = 0;
    engine::Ref<engine::SpriteRenderer> mSpriteRenderer;
    // Red, green and blue as they were when the component was made.
    engine::Color mColor;
};
