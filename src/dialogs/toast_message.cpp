/*
 * Show places the panel, activates the object and starts one routine, which drives the canvas
 * group's alpha and at the end hands the toast to the callback. While enabled, the toast also
 * listens for banner, orientation and resolution changes. Each of them places it again, so it can
 * move in the middle of a fade.
 */
#include "dialogs/toast_message.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"

void ToastMessage::SetAlpha(float a) {
    if (engine::CanvasGroup* g = canvasGroup.get()) g->alpha = a;
}

void ToastMessage::Show(Done action) {
    InitPosition();
    object()->SetActive(true);
    // The routine belongs to the object: deactivating the toast before the fade-out ends stops it,
    // and the callback is not called.
    StartRoutine(ShowAnimation(std::move(action)));
}

void ToastMessage::OnEnabled() {
    AdsManager::OnBannerAdVisibilityChanged.Subscribe(this, &ToastMessage::HandleAdBannerVisibilityChanged);
    GameManager::OnScreenOrientationChanged.Subscribe(this, &ToastMessage::HandleScreenOrientationChange);
    GameManager::OnScreenResolutionChanged.Subscribe(this, &ToastMessage::HandleScreenResolutionChange);
}

void ToastMessage::OnDisabled() {
    AdsManager::OnBannerAdVisibilityChanged.Unsubscribe(this, &ToastMessage::HandleAdBannerVisibilityChanged);
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &ToastMessage::HandleScreenOrientationChange);
    GameManager::OnScreenResolutionChanged.Unsubscribe(this, &ToastMessage::HandleScreenResolutionChange);
}

void ToastMessage::HandleAdBannerVisibilityChanged() {
    if (isActiveAndEnabled()) InitPosition();
}

void ToastMessage::HandleScreenOrientationChange(ScreenUtil::Orientation /*orientation*/) {
    if (isActiveAndEnabled()) InitPosition();
}

void ToastMessage::HandleScreenResolutionChange(float /*width*/, float /*height*/) {
    if (isActiveAndEnabled()) InitPosition();
}

void ToastMessage::InitPosition() {
    // 200 units above the bottom, or 80 above the bottom banner while it stands there.
    const float banner = AdsManager::BannerCanvasHeight();
    // A banner 150 units high puts the toast at 230; one of 100 puts it at 180, lower than without
    // a banner.
    if (engine::RectTransform* rt = panel.get()) rt->anchoredPosition = {0, banner > 0 ? banner + 80 : 200};
}

engine::Routine ToastMessage::ShowAnimation(Done action) {
    // Counted in frames, not seconds, as the fades always were.
    float alpha = 0;
    for (int i = 0; i < FADE_FRAMES; ++i) {
        // Twenty steps of 0.05 make 1, but float sums can miss it slightly, so the last frame sets
        // the end value exactly.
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
