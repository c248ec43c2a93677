#pragma once
// Shows a smoothed frame rate and frame time, "FPS: 60 (16.7 ms)", in a UI text.
#include "engine/engine.h"
#include "engine/text_label.h"

class FPS : public engine::Component {
    ENGINE_COMPONENT(FPS)
public:
    engine::Ref<engine::TextLabel> fpsText;
    // Smoothed real frame time in seconds.
    float deltaTime = 0;

    void OnUpdate() override;
    void SetFPS();
    ENGINE_REFS(fpsText)
};
