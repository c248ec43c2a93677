/*
 * Positions a privacy dialog's content panel and keeps that position current while the dialog is
 * enabled. Showing it lays it out first; after that, orientation and banner events run the same
 * layout again, which reads the current screen and banner values afresh. The arithmetic is kept
 * apart from the engine objects, so it depends on its arguments alone.
 */
#include "privacy/privacy_dialog.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"
#include "engine/rect_transform.h"

PrivacyDialog::Offsets PrivacyDialog::ComputeLayout(float bannerHeight, float canvasScaler, bool landscape,
                                                    const platform::SafeArea& safe, int screenHeight) {
    // A scaler of zero or less counts as 1, which keeps the division defined. A 150-pixel banner
    // at scaler 1.5 takes 100 units, so the lower edge starts at 180.
    const float scale = canvasScaler > 0 ? canvasScaler : 1.0f;
    Offsets o{{80, bannerHeight / scale + 80}, {-80, -180}};
    if (landscape) return o;
    // The safe area's pixels are taken as canvas units here, as the layout was designed.
    o.max.y -= safe.y;
    const float safeTop = safe.y + safe.height;
    const float height = static_cast<float>(screenHeight);
    if (safeTop != height) o.min.y -= safeTop - height;
    return o;
}

// Returns without a change when a level of the hierarchy or the RectTransform is missing. Without
// an ads manager the banner height counts as 0.
void PrivacyDialog::Layout() {
    engine::Object* root = object();
    if (!root || root->children().empty()) return;
    engine::Object* first = root->children().front();
    if (first->children().empty()) return;
    auto* content = first->children().front()->GetComponent<engine::RectTransform>();
    if (!content) return;
    const AdsManager* ads = GameManager::ads.get();
    const Offsets o = ComputeLayout(ads ? ads->bannerHeight() : 0.0f, ScreenUtil::canvasScaler(),
                                    ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape,
                                    engine::Screen::safeArea(), ScreenUtil::height());
    content->SetOffsetMin(o.min);
    content->SetOffsetMax(o.max);
}

void PrivacyDialog::Show() {
    Layout();
    DialogWindow::Show();
}

// The base class hides while the object still exists; only then is it destroyed.
void PrivacyDialog::Hide() {
    DialogWindow::Hide();
    if (engine::Object* obj = object()) engine::Destroy(obj);
}

void PrivacyDialog::OnEnabled() {
    // The flag pairs the calls: enabling twice subscribes once, and disabling without a
    // subscription does nothing.
    if (mSubscribed) return;
    GameManager::OnScreenOrientationChanged.Subscribe(this, &PrivacyDialog::HandleScreenOrientationChanged);
    AdsManager::OnBannerAdVisibilityChanged.Subscribe(this, &PrivacyDialog::HandleBannerAdVisibilityChanged);
    mSubscribed = true;
}

void PrivacyDialog::OnDisabled() {
    if (!mSubscribed) return;
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &PrivacyDialog::HandleScreenOrientationChanged);
    AdsManager::OnBannerAdVisibilityChanged.Unsubscribe(this, &PrivacyDialog::HandleBannerAdVisibilityChanged);
    mSubscribed = false;
}

void PrivacyDialog::HandleScreenOrientationChanged(ScreenUtil::Orientation) { Layout(); }
void PrivacyDialog::HandleBannerAdVisibilityChanged() { Layout(); }
