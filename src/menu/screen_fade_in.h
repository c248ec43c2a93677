#pragma once
// Brings a menu screen or dialog in: its canvas group fades up from `from` to full over
// `duration` seconds of real time each time it is shown (a dialog may show over a paused
// game), and an optional scale animation on a part of it starts again. Presses are never
// held back: the group stays interactable and takes touches from the first frame.
#include "animation/transform_animation.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/ref.h"

class ScreenFadeIn : public engine::Component {
    ENGINE_COMPONENT(ScreenFadeIn)
public:
    float duration = 0.16f;
    float from = 0;
    engine::Ref<engine::CanvasGroup> group;  // the one on this object when left empty
    engine::Ref<TransformAnimation> pop;     // optional, restarted at each showing

    // Progress 0 to 1 of the current showing; 1 once it is fully in.
    float progress() const { return mProgress; }

    void OnEnabled() override;
    void OnUpdate() override;
    bool quiet() const override { return mProgress >= 1; }
    ENGINE_REFS(group, pop)

private:
    engine::CanvasGroup* Group();
    float mProgress = 1;
};
