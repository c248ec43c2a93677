#pragma once
// A privacy dialog whose content panel fits between the top of the screen and the bottom
// banner, and moves at once when the banner or the orientation changes.
#include "dialogs/dialog_window.h"
#include "engine/math.h"
#include "platform/display.h"
#include "util/screen_util.h"

class PrivacyDialog : public DialogWindow {
    ENGINE_COMPONENT(PrivacyDialog)
public:
    // Canvas-unit offsets of the content panel (lower left, upper right).
    struct Offsets {
        engine::Vec2 min, max;
    };
    // bannerHeight in pixels; the safe area in pixels from the bottom left, as the platform gives it.
    static Offsets ComputeLayout(float bannerHeight, float canvasScaler, bool landscape, const platform::SafeArea& safe,
                                 int screenHeight);

    // Lays the dialog out, then shows it.
    void Show() override;
    // Hides and destroys it.
    void Hide() override;
    // The content panel (the first child of the first child) takes the offsets for this screen.
    void Layout();

    void OnEnabled() override;
    void OnDisabled() override;
    void HandleScreenOrientationChanged(ScreenUtil::Orientation orientation);
    void HandleBannerAdVisibilityChanged();

private:
    bool mSubscribed = false;
};
