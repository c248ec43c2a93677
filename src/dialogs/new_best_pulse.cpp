/*
 * Chooses pulse or rest once per enabling, so a change to newHighscore while the line stays
 * enabled shows only at the next one.
 */
#include "dialogs/new_best_pulse.h"

void NewBestPulse::OnEnabled() {
    TransformAnimation* anim = pulse.get();
    if (!anim) return;
    if (const GameOverDialog* d = dialog.get(); d && d->newHighscore) {
        anim->unscaledTime = true;
        anim->StartAnimation({1, 1, 1}, {1.12f, 1.12f, 1}, 0.35f, 0, true, 0.35f, 0, true, 0, false);
    } else {
        anim->StopAnimation();
        anim->object()->SetLocalScale({1, 1, 1});
    }
}
