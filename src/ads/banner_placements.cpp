// The two banner placements: the bottom banner and the rectangle banner.
#include "ads/ads_manager.h"

#include "engine/engine.h"

namespace {

// Tablet landscape screens a rectangle beside the content suits, with the dpi the size
// usually comes with and the top offset at that dpi.
struct KnownScreen {
    int width, height;
    float defaultDpi;
    int topOffset;
};
constexpr KnownScreen kKnownScreens[] = {
    {2880, 1440, 560, 80},
    {2560, 1800, 320, 330},
    {2560, 1600, 320, 280},
    {2560, 1440, 560, 80},
    {2048, 1536, 320, 260},
    {1920, 1200, 320, 175},
    {1920, 1080, 420, 82},
};

// Width and height must both match exactly, and the table holds landscape sizes alone: 1920 by
// 1080 is found, while the same device reporting 1080 by 1920 gives null. Callers have to handle
// null.
const KnownScreen* FindKnownScreen() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    for (const KnownScreen& s : kKnownScreens)
        if (s.width == w && s.height == h) return &s;
    return nullptr;
}

}  // namespace

// --- bottom banner ------------------------------------------------------------------

void AdsManager::SetBannerVisible(bool visible) {
    // A call that changes nothing raises nothing, so callers may repeat themselves freely. The
    // flag is written before the event, so a listener that asks for the banner's height already
    // gets the new state.
    if (mIsBannerVisible == visible) return;
    mIsBannerVisible = visible;
    OnBannerAdVisibilityChanged.Raise();
}

// Height is first turned into density-independent units, 160 to the inch. In landscape, 1080
// pixels at 480 dpi are 360 units, which gives 32 on a display under 7 and 50 on a larger one;
// 1600 pixels at 320 dpi are 800 units and give 90.
int AdsManager::bannerTypeHeight() {
    const float dpi = ScreenUtil::dpi(), size = ScreenUtil::displaySize();
    const float pixels = static_cast<float>(ScreenUtil::height());
    const bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
    if (size > 0 && dpi > 0) {
        const float units = pixels / (dpi / 160.0f);
        if (landscape && units <= 400 && size < 7) return BANNER_HEIGHT_UNDER_400;
        return units <= 720 ? BANNER_HEIGHT_UNDER_720 : BANNER_HEIGHT_OVER_720;
    }
    // Without a usable dpi or display size, the raw pixel count is held against the same limits.
    if (landscape && pixels <= 400) return BANNER_HEIGHT_UNDER_400;
    return pixels <= 720 ? BANNER_HEIGHT_UNDER_720 : BANNER_HEIGHT_OVER_720;
}

// The view's own measurement wins. If there is no view, or it reports no height yet, the result is
// estimated from the smart banner's type: 50 units at 320 dpi make 100 pixels.
float AdsManager::bannerHeight() const {
    if (!mIsBannerVisible) return 0;
    if (mBannerView) {
        const float h = mBannerView->GetHeightInPixels();
        if (h > 0) return h;
    }
    const float units = static_cast<float>(bannerTypeHeight());
    const float dpi = ScreenUtil::dpi();
    return dpi > 0 ? units * dpi / 160.0f : units;
}

void AdsManager::ShowBanner() {
    // The wish is recorded before the early return below, so an ad that arrives later is shown by
    // HandleOnAdLoaded without a second call.
    showBannerWhenReady = true;
    if (!mBannerView || !mIsBannerLoaded) {
        LoadBanner();
        return;
    }
    mBannerView->Show();
    SetBannerVisible(true);
    const float height = mBannerView->GetHeightInPixels();
    // SetBannerVisible stays silent when the banner was already up, so a refreshed ad of another
    // height needs its own event for layouts to move. The first measured height is skipped, as
    // there is nothing to compare it with; going from 100 to 180 pixels raises it. During this
    // event lastBannerHeight() still returns the old value.
    if (mLastBannerHeight > 0 && height != mLastBannerHeight) OnBannerAdVisibilityChanged.Raise();
    mLastBannerHeight = height;
}

void AdsManager::LoadBanner() {
    if (!mBannerView) InitBanner();
    // One request or retry at a time: each show while loads fail would add a chain of its own.
    if (mIsBannerLoading || RetryPending(Placement::Banner)) return;
    mIsBannerLoaded = false;
    mIsBannerLoading = true;
    if (mBannerView) mBannerView->LoadAd(createAdRequest());
}

void AdsManager::InitBanner() {
    if (mBannerView) DestroyBanner();
    platform::IAdNetwork* net = network();
    if (!net) return;
    // The listener carries the number its view was made under. Raising the counter first makes
    // this view the current one, and notifications with an older number are dropped.
    const std::uint32_t serial = ++mSerial[static_cast<int>(Placement::Banner)];
    mBannerView = net->CreateBanner(bannerAdUnitId, platform::AdSize::SmartBanner, platform::AdPosition::Bottom, 0, 0,
                                    MakeListener(Placement::Banner, serial));
}

void AdsManager::HideBanner() {
    SetBannerVisible(false);
    // Clearing the wish matters as much as hiding the view: otherwise a load still under way would
    // bring the banner back when it finishes.
    showBannerWhenReady = false;
    if (mBannerView) mBannerView->Hide();
}

// Leaves showBannerWhenReady alone, so a banner that is destroyed for a reload appears again once
// the new ad has loaded. Clearing the loading flag lets LoadBanner send a request for the next
// view, since the old view's answer will not be handled.
void AdsManager::DestroyBanner() {
    SetBannerVisible(false);
    mIsBannerLoaded = false;
    mIsBannerLoading = false;
    DestroyView(Placement::Banner, mBannerView);
}

void AdsManager::ReloadBanner() {
    // A banner that was neither loaded nor requested is not started by a reload.
    if (!mIsBannerLoaded && !mIsBannerLoading) return;
    DestroyBanner();
    LoadBanner();
}

void AdsManager::HandleOnAdLoaded(const std::optional<std::string>& failure) {
    if (failure) {
        HandleOnAdFailedToLoad(*failure);
        return;
    }
    mIsBannerLoaded = true;
    mIsBannerLoading = false;
    if (showBannerWhenReady)
        ShowBanner();
    else
        HideBanner();
}

void AdsManager::HandleOnAdFailedToLoad(const std::string& /*error*/) {
    mIsBannerLoaded = false;
    // Has to be cleared before the retry is arranged, because LoadBanner returns at once while it
    // is set.
    mIsBannerLoading = false;
    // A failed refresh behind an ad that is still displayed leaves the banner up.
    if (mIsBannerVisible && (!mBannerView || mBannerView->GetHeightInPixels() == 0)) SetBannerVisible(false);
    ReportAndRetry(Placement::Banner);
}

void AdsManager::HandleOnAdLeavingApplication() { CountClick(Placement::Banner); }

// The smart banner's height depends on the orientation, so the view is rebuilt instead of being
// kept at its old size.
void AdsManager::HandleScreenOrientationChanged(ScreenUtil::Orientation /*orientation*/) {
    if (mIsBannerVisible || mIsBannerLoaded || mIsBannerLoading) ReloadBanner();
}

// --- rectangle banner ------------------------------------------------------------------

float AdsManager::rectangleBannerWidth() {
    const float dpi = ScreenUtil::dpi();
    return dpi > 0 ? static_cast<float>(platform::kMediumRectangleWidth) * dpi / 160.0f
                   : static_cast<float>(platform::kMediumRectangleWidth);
}

float AdsManager::rectangleBannerHeight() {
    const float dpi = ScreenUtil::dpi();
    return dpi > 0 ? static_cast<float>(platform::kMediumRectangleHeight) * dpi / 160.0f
                   : static_cast<float>(platform::kMediumRectangleHeight);
}

bool AdsManager::isRectangleBannerPreferredInLandscape() {
    if (ScreenUtil::screenOrientation() != ScreenUtil::Orientation::Landscape) return false;
    // In any orientation but LandscapeLeft, a safe area narrower than the screen rules the
    // rectangle out, even on a listed size.
    if (engine::Screen::orientation() != platform::DeviceOrientation::LandscapeLeft &&
        engine::Screen::safeArea().width != static_cast<float>(engine::Screen::width()))
        return false;
    return FindKnownScreen() != nullptr;
}

float AdsManager::rectBannerDpiDifference() {
    const KnownScreen* known = FindKnownScreen();
    if (!known) return 1;
    const float ratio = engine::Screen::dpi() / known->defaultDpi;
    // Exactly 1 at the usual dpi; any other density gets the extra factor of 1.25. A 2560 by 1600
    // screen at 400 dpi has a ratio of 1.25 and returns 1.5625.
    return ratio == 1 ? 1 : ratio * 1.25f;
}

AdsManager::Position AdsManager::rectangleBannerRightCenterPosition() {
    Position p;
    // The network reports the rectangle's width in units; the screen's is in pixels.
    p.x = engine::Screen::width() - platform::kMediumRectangleWidth;
    if (const KnownScreen* known = FindKnownScreen()) {
        const float ratio = engine::Screen::dpi() / known->defaultDpi;
        // Uses the same correction as rectBannerDpiDifference, as a divisor: 280 at 400 dpi
        // instead of 320 becomes 280 / 1.5625, cut down to 179. A screen that is not listed keeps
        // y at 0.
        p.y = ratio == 1 ? known->topOffset
                         : static_cast<int>(static_cast<float>(known->topOffset) / (ratio * 1.25f));
    }
    return p;
}

void AdsManager::SetRectangleBannerVisible(bool visible) {
    if (mIsRectangleBannerVisible == visible) return;
    mIsRectangleBannerVisible = visible;
    OnRectangleBannerAdVisibilityChanged.Raise();
}

void AdsManager::ShowRectangleBanner(bool rightCenter) {
    showRectangleBannerWhenReady = true;
    // A loaded view can be reused only if it was made for the requested side; otherwise
    // LoadRectangleBanner builds another one.
    if (mRectangleBannerView && isRectangleBannerRightCenterPosition == rightCenter && mIsRectangleBannerLoaded) {
        mRectangleBannerView->Show();
        SetRectangleBannerVisible(true);
        // The rectangle replaces a visible bottom banner. HideBanner also drops that banner's
        // wish, so its next finished load does not put it back beside the rectangle.
        if (mIsBannerVisible) HideBanner();
        return;
    }
    LoadRectangleBanner(rightCenter);
}

// Unlike the overload with a position, this one starts no request: it records the wish and shows
// the view if it is loaded. HandleOnRectangleAdLoaded relies on it to show the ad at the position
// already held.
void AdsManager::ShowRectangleBanner() {
    showRectangleBannerWhenReady = true;
    if (!mRectangleBannerView || !mIsRectangleBannerLoaded) return;
    mRectangleBannerView->Show();
    SetRectangleBannerVisible(true);
    if (mIsBannerVisible) HideBanner();
}

void AdsManager::LoadRectangleBanner(bool rightCenter) {
    // The position is fixed when the view is created, so changing sides means a new view. Building
    // it clears the loading flag, which keeps a request made for the old side from blocking the
    // new one.
    if (!mRectangleBannerView || isRectangleBannerRightCenterPosition != rightCenter) InitRectangleBanner(rightCenter);
    // As the bottom banner: a waiting retry asks for the position held when it runs.
    if (mIsRectangleBannerLoading || RetryPending(Placement::Rectangle)) return;
    mIsRectangleBannerLoaded = false;
    mIsRectangleBannerLoading = true;
    SetRectangleBannerVisible(false);
    if (mRectangleBannerView) mRectangleBannerView->LoadAd(createAdRequest());
}

void AdsManager::InitRectangleBanner(bool rightCenter) {
    DestroyRectangleBanner();
    // Stored before the network check, so the requested side is remembered even when no view can
    // be made.
    isRectangleBannerRightCenterPosition = rightCenter;
    platform::IAdNetwork* net = network();
    if (!net) return;
    const std::uint32_t serial = ++mSerial[static_cast<int>(Placement::Rectangle)];
    if (rightCenter) {
        const Position p = rectangleBannerRightCenterPosition();
        mRectangleBannerView = net->CreateBanner(rectangleBannerAdUnitId, platform::AdSize::MediumRectangle,
                                                 platform::AdPosition::Custom, p.x, p.y,
                                                 MakeListener(Placement::Rectangle, serial));
    } else {
        mRectangleBannerView = net->CreateBanner(rectangleBannerAdUnitId, platform::AdSize::MediumRectangle,
                                                 platform::AdPosition::Center, 0, 0,
                                                 MakeListener(Placement::Rectangle, serial));
    }
}

void AdsManager::DestroyRectangleBanner() {
    SetRectangleBannerVisible(false);
    mIsRectangleBannerLoaded = false;
    mIsRectangleBannerLoading = false;
    DestroyView(Placement::Rectangle, mRectangleBannerView);
}

void AdsManager::HideRectangleBanner() {
    // Cleared even without a view, so a load that finishes later ends hidden.
    showRectangleBannerWhenReady = false;
    if (!mRectangleBannerView) return;
    mRectangleBannerView->Hide();
    SetRectangleBannerVisible(false);
}

void AdsManager::HandleOnRectangleAdLoaded(const std::optional<std::string>& failure) {
    if (failure) {
        HandleOnRectangleAdFailedToLoad(*failure);
        return;
    }
    mIsRectangleBannerLoaded = true;
    mIsRectangleBannerLoading = false;
    if (showRectangleBannerWhenReady)
        ShowRectangleBanner();
    else
        HideRectangleBanner();
}

// The retry asks for the position the manager holds when the wait is over.
void AdsManager::LoadRectangleBannerAtHeldPosition() { LoadRectangleBanner(isRectangleBannerRightCenterPosition); }

// The rectangle's wish survives the failure. When a later retry succeeds, the rectangle is shown
// and the bottom banner standing in for it is hidden again.
void AdsManager::HandleOnRectangleAdFailedToLoad(const std::string& /*error*/) {
    mIsRectangleBannerLoaded = false;
    mIsRectangleBannerLoading = false;
    SetRectangleBannerVisible(false);
    ReportAndRetry(Placement::Rectangle);
    // The bottom banner stands in for a wanted rectangle that failed.
    if (showRectangleBannerWhenReady) ShowBanner();
}

void AdsManager::HandleOnRectangleAdLeavingApplication() { CountClick(Placement::Rectangle); }
