#include "dialogs/toast_message.h"

void ToastMessage::SetAlpha(float a) {
    if (engine::CanvasGroup* g = canvasGroup.get()) g->alpha = a;
}

void ToastMessage::Show(Done action) {
    InitPosition();
    object()->SetActive(true);
    StartRoutine(ShowAnimation(std::move(action)));
}

void ToastMessage::InitPosition() {
    // The ads come later: with no bottom banner the toast sits 200 units above the bottom.
    if (engine::RectTransform* rt = panel.get()) rt->anchoredPosition = {0, 200};
}

engine::Routine ToastMessage::ShowAnimation(Done action) {
    // Counted in frames, not seconds, as the fades always were.
    float alpha = 0;
    for (int i = 0; i < FADE_FRAMES; ++i) {
        alpha = i + 1 == FADE_FRAMES ? 1.0f : alpha + 0.05f;
        SetAlpha(alpha);
        co_await engine::NextFrame{};
    }
    if (duration > 0) co_await engine::WaitSeconds{duration};
    for (int i = 0; i < FADE_FRAMES; ++i) {
        alpha = i + 1 == FADE_FRAMES ? 0.0f : alpha - 0.05f;
        SetAlpha(alpha);
        co_await engine::NextFrame{};
    }
    if (action) action(this);
}
