#pragma once
// Makes the game-over dialog's best-score line pulse while it tells of a new best, and
// rest at its own size otherwise. It runs on real time: the dialog may stop the game clock.
#include "animation/transform_animation.h"
#include "dialogs/game_over_dialog.h"
#include "engine/engine.h"
#include "engine/ref.h"

class NewBestPulse : public engine::Component {
    ENGINE_COMPONENT(NewBestPulse)
public:
    engine::Ref<GameOverDialog> dialog;     // the dialog the line is on: it knows of a new best
    engine::Ref<TransformAnimation> pulse;  // a scale animation on the line

    void OnEnabled() override;
    ENGINE_REFS(dialog, pulse)
};
