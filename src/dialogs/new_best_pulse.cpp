/*
 * Compares the label's text with newBestText when enabled and starts or stops the pulse
 * accordingly, so the text must be set before the object is enabled.
 */
#include "dialogs/new_best_pulse.h"

#include "engine/text_label.h"

void NewBestPulse::OnEnabled() {
    TransformAnimation* anim = pulse.get();
    if (!anim) return;
    const auto* label = object()->GetComponent<engine::TextLabel>();
    if (label && !newBestText.empty() && label->text == newBestText) {
        anim->unscaledTime = true;
        anim->StartAnimation({1, 1, 1}, {1.12f, 1.12f, 1}, 0.35f, 0, true, 0.35f, 0, true, 0, false);
    } else {
        anim->StopAnimation();
        anim->object()->SetLocalScale({1, 1, 1});
    }
}
