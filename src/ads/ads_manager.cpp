#include "ads/ads_manager.h"

#include <utility>

#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "engine/engine.h"
#include "privacy/privacy_consent.h"
#include "util/saturating.h"

namespace {

constexpr double kTicksPerSecond = 1e7;

// Tablet landscape screens a rectangle beside the content suits, with the dpi the size
// usually comes with and the top offset at that dpi.
struct KnownScreen {
    int width, height;
    float defaultDpi;
    int topOffset;
};
constexpr KnownScreen kKnownScreens[] = {
    {2880, 1440, 560, 80},  {2560, 1800, 320, 330}, {2560, 1600, 320, 280}, {2560, 1440, 560, 80},
    {2048, 1536, 320, 260}, {1920, 1200, 320, 175}, {1920, 1080, 420, 82},
};

const KnownScreen* FindKnownScreen() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    for (const KnownScreen& s : kKnownScreens)
        if (s.width == w && s.height == h) return &s;
    return nullptr;
}

}  // namespace

AdsManager::AdsManager(const AdsManager& other)
    : engine::Component(other),
      bannerAdUnitId(other.bannerAdUnitId),
      rectangleBannerAdUnitId(other.rectangleBannerAdUnitId),
      interstitialAdUnitId(other.interstitialAdUnitId),
      rewardVideoAdUnitId(other.rewardVideoAdUnitId) {}

AdsManager::~AdsManager() = default;

float AdsManager::BannerCanvasHeight() {
    const AdsManager* ads = GameManager::ads.get();
    const float scale = ScreenUtil::canvasScaler();
    return ads && scale > 0 ? ads->bannerHeight() / scale : 0.0f;
}

platform::IAdNetwork* AdsManager::network() { return AppServices::current().adNetwork; }

platform::FileTime AdsManager::Now() {
    const platform::IClock* clock = AppServices::current().clock;
    return clock ? clock->NowFileTime() : 0;
}

double AdsManager::SecondsSince(platform::FileTime then) { return static_cast<double>(Now() - then) / kTicksPerSecond; }

platform::AdRequest AdsManager::createAdRequest() const {
    platform::AdRequest request;
    // Read again for every request: a changed answer counts from the next load on.
    if (PrivacyConsent::nonPersonalizedAds()) request.extras.emplace("npa", "1");
    return request;
}

bool AdsManager::IsCurrent(Placement placement, std::uint32_t serial) const {
    return mSerial[static_cast<int>(placement)] == serial;
}

platform::AdListener AdsManager::MakeListener(Placement placement, std::uint32_t serial) {
    const engine::Ref<AdsManager> self(this);
    // Runs on the network's thread: it only copies plain data into the executor's queue.
    auto post = [self, placement, serial](auto fn) {
        MainThreadExecutor::ExecuteInUpdate([self, placement, serial, fn = std::move(fn)] {
            AdsManager* m = self.get();
            if (m && m->IsCurrent(placement, serial)) fn(*m);
        });
    };
    platform::AdListener l;
    using Failure = std::optional<std::string>;
    switch (placement) {
        case Placement::Banner:
            l.onLoaded = [post](const Failure& f) { post([f](AdsManager& m) { m.HandleOnAdLoaded(f); }); };
            l.onFailedToLoad = [post](const std::string& e) { post([e](AdsManager& m) { m.HandleOnAdFailedToLoad(e); }); };
            l.onLeavingApplication = [post] { post([](AdsManager& m) { m.HandleOnAdLeavingApplication(); }); };
            break;
        case Placement::Rectangle:
            l.onLoaded = [post](const Failure& f) { post([f](AdsManager& m) { m.HandleOnRectangleAdLoaded(f); }); };
            l.onFailedToLoad = [post](const std::string& e) {
                post([e](AdsManager& m) { m.HandleOnRectangleAdFailedToLoad(e); });
            };
            l.onLeavingApplication = [post] { post([](AdsManager& m) { m.HandleOnRectangleAdLeavingApplication(); }); };
            break;
        case Placement::Interstitial:
            l.onLoaded = [post](const Failure& f) { post([f](AdsManager& m) { m.HandleInterstitialOnAdLoaded(f); }); };
            l.onFailedToLoad = [post](const std::string& e) {
                post([e](AdsManager& m) { m.HandleInterstitialOnAdFailedToLoad(e); });
            };
            l.onOpening = [post] { post([](AdsManager& m) { m.HandleInterstitialOnAdOpening(); }); };
            l.onClosed = [post] { post([](AdsManager& m) { m.HandleInterstitialOnAdClosed(); }); };
            l.onLeavingApplication = [post] { post([](AdsManager& m) { m.HandleInterstitialOnAdLeavingApplication(); }); };
            break;
        case Placement::Video:
            l.onLoaded = [post](const Failure& f) { post([f](AdsManager& m) { m.HandleRewardBasedVideoLoaded(f); }); };
            l.onFailedToLoad = [post](const std::string& e) {
                post([e](AdsManager& m) { m.HandleRewardBasedVideoFailedToLoad(e); });
            };
            l.onRewarded = [post](const std::string& type, double amount) {
                post([type, amount](AdsManager& m) { m.HandleRewardBasedVideoRewarded(type, amount); });
            };
            break;
    }
    return l;
}

// --- entry points ------------------------------------------------------------------

void AdsManager::OnCreated() {
    mIsBannerLoaded = false;
    mIsBannerLoading = false;
    Initialize();
}

void AdsManager::Initialize() {
    mIsInterstitialLoading = false;
    mIsRewardVideoLoading = false;
    // Nothing waits for it: the first loads come when the main screen is shown.
    if (platform::IAdNetwork* net = network()) net->Initialize([] {});
}

void AdsManager::OnEnabled() {
    if (mSubscribed) return;
    GameManager::OnScreenOrientationChanged.Subscribe(this, &AdsManager::HandleScreenOrientationChanged);
    mSubscribed = true;
}

void AdsManager::OnDisabled() {
    // The waits end with the object; a later load may start a new one.
    for (int i = 0; i < 4; ++i) {
        if (mRetry[i]) StopRoutine(mRetry[i]);
        mRetry[i] = {};
    }
    if (!mSubscribed) return;
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &AdsManager::HandleScreenOrientationChanged);
    mSubscribed = false;
}

void AdsManager::OnAppPause(bool paused) {
    if (paused) return;
    const bool interstitial = isInterstitialLoaded(), video = isRewardVideoLoaded();
    if (!interstitial && !video) return;
    const double expiry = AD_EXPIRY_MINUTES * 60.0;
    if (interstitial && SecondsSince(mInterstitialLoadedTime) >= expiry) LoadInterstitial();
    if (video && SecondsSince(mRewardVideoLoadedTime) >= expiry) LoadRewardVideo();
}

void AdsManager::OnAppQuit() {
    DestroyBanner();
    DestroyRectangleBanner();
    DestroyInterstitial();
}

void AdsManager::OnDestroyed() {
    OnDisabled();
    // Views go with the manager; notifications already on their way find no current object.
    for (std::uint32_t& s : mSerial) ++s;
    mBannerView.reset();
    mRectangleBannerView.reset();
    mInterstitialAd.reset();
    if (mRewardVideoAd && mRewardVideoEventHandlerSet) mRewardVideoAd->SetListener({});
    mRewardVideoAd = nullptr;
    mRewardVideoEventHandlerSet = false;
}

// --- bottom banner ------------------------------------------------------------------

void AdsManager::SetBannerVisible(bool visible) {
    if (mIsBannerVisible == visible) return;
    mIsBannerVisible = visible;
    OnBannerAdVisibilityChanged.Raise();
}

int AdsManager::bannerTypeHeight() {
    const float dpi = ScreenUtil::dpi(), size = ScreenUtil::displaySize();
    const float pixels = static_cast<float>(ScreenUtil::height());
    const bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
    if (size > 0 && dpi > 0) {
        const float units = pixels / (dpi / 160.0f);
        if (landscape && units <= 400 && size < 7) return BANNER_HEIGHT_UNDER_400;
        return units <= 720 ? BANNER_HEIGHT_UNDER_720 : BANNER_HEIGHT_OVER_720;
    }
    if (landscape && pixels <= 400) return BANNER_HEIGHT_UNDER_400;
    return pixels <= 720 ? BANNER_HEIGHT_UNDER_720 : BANNER_HEIGHT_OVER_720;
}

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
    showBannerWhenReady = true;
    if (!mBannerView || !mIsBannerLoaded) {
        LoadBanner();
        return;
    }
    mBannerView->Show();
    SetBannerVisible(true);
    const float height = mBannerView->GetHeightInPixels();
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
    const std::uint32_t serial = ++mSerial[static_cast<int>(Placement::Banner)];
    mBannerView = net->CreateBanner(bannerAdUnitId, platform::AdSize::SmartBanner, platform::AdPosition::Bottom, 0, 0,
                                    MakeListener(Placement::Banner, serial));
}

void AdsManager::HideBanner() {
    SetBannerVisible(false);
    showBannerWhenReady = false;
    if (mBannerView) mBannerView->Hide();
}

void AdsManager::DestroyBanner() {
    SetBannerVisible(false);
    mIsBannerLoaded = false;
    mIsBannerLoading = false;
    if (!mBannerView) return;
    ++mSerial[static_cast<int>(Placement::Banner)];  // the handlers let go of it
    mBannerView->Hide();
    mBannerView->Destroy();
    mBannerView.reset();
}

void AdsManager::ReloadBanner() {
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
    mIsBannerLoading = false;
    // A failed refresh behind an ad that is still displayed leaves the banner up.
    if (mIsBannerVisible && (!mBannerView || mBannerView->GetHeightInPixels() == 0)) SetBannerVisible(false);
    Analytics::Error(Analytics::ERROR_ADS, Analytics::ADS_BANNER_FAILED_TO_LOAD);
    RetryLater(Placement::Banner, &AdsManager::LoadBanner);
}

void AdsManager::HandleOnAdLeavingApplication() {
    if (GameManager* gm = GameManager::instance()) SaturatingIncrement(gm->bannerClickCount);
}

void AdsManager::HandleScreenOrientationChanged(ScreenUtil::Orientation /*orientation*/) {
    if (mIsBannerVisible || mIsBannerLoaded || mIsBannerLoading) ReloadBanner();
}

bool AdsManager::RetryPending(Placement placement) const { return static_cast<bool>(mRetry[static_cast<int>(placement)]); }

void AdsManager::RetryLater(Placement placement, void (AdsManager::*load)()) {
    engine::RoutineId& retry = mRetry[static_cast<int>(placement)];
    if (retry) return;  // one waiting retry per placement
    const engine::RoutineId id = StartRoutine(RetryAfterDelay(placement, load));
    // A routine that could not start leaves nothing waiting.
    if (id) retry = id;
}

engine::Routine AdsManager::RetryAfterDelay(Placement placement, void (AdsManager::*load)()) {
    co_await engine::WaitSeconds{AD_LOAD_TRY_DELAY};
    mRetry[static_cast<int>(placement)] = {};
    (this->*load)();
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
    if (engine::Screen::orientation() != platform::DeviceOrientation::LandscapeLeft &&
        engine::Screen::safeArea().width != static_cast<float>(engine::Screen::width()))
        return false;
    return FindKnownScreen() != nullptr;
}

float AdsManager::rectBannerDpiDifference() {
    const KnownScreen* known = FindKnownScreen();
    if (!known) return 1;
    const float ratio = engine::Screen::dpi() / known->defaultDpi;
    return ratio == 1 ? 1 : ratio * 1.25f;
}

AdsManager::Position AdsManager::rectangleBannerRightCenterPosition() {
    Position p;
    // The network reports the rectangle's width in units; the screen's is in pixels.
    p.x = engine::Screen::width() - platform::kMediumRectangleWidth;
    if (const KnownScreen* known = FindKnownScreen()) {
        const float ratio = engine::Screen::dpi() / known->defaultDpi;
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
    if (mRectangleBannerView && isRectangleBannerRightCenterPosition == rightCenter && mIsRectangleBannerLoaded) {
        mRectangleBannerView->Show();
        SetRectangleBannerVisible(true);
        if (mIsBannerVisible) HideBanner();
        return;
    }
    LoadRectangleBanner(rightCenter);
}

void AdsManager::ShowRectangleBanner() {
    showRectangleBannerWhenReady = true;
    if (!mRectangleBannerView || !mIsRectangleBannerLoaded) return;
    mRectangleBannerView->Show();
    SetRectangleBannerVisible(true);
    if (mIsBannerVisible) HideBanner();
}

void AdsManager::LoadRectangleBanner(bool rightCenter) {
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
    if (!mRectangleBannerView) return;
    ++mSerial[static_cast<int>(Placement::Rectangle)];
    mRectangleBannerView->Hide();
    mRectangleBannerView->Destroy();
    mRectangleBannerView.reset();
}

void AdsManager::HideRectangleBanner() {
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

void AdsManager::HandleOnRectangleAdFailedToLoad(const std::string& /*error*/) {
    mIsRectangleBannerLoaded = false;
    mIsRectangleBannerLoading = false;
    SetRectangleBannerVisible(false);
    Analytics::Error(Analytics::ERROR_ADS, Analytics::ADS_RECTANGLE_BANNER_FAILED_TO_LOAD);
    RetryLater(Placement::Rectangle, &AdsManager::LoadRectangleBannerAtHeldPosition);
    // The bottom banner stands in for a wanted rectangle that failed.
    if (showRectangleBannerWhenReady) ShowBanner();
}

void AdsManager::HandleOnRectangleAdLeavingApplication() {
    if (GameManager* gm = GameManager::instance()) SaturatingIncrement(gm->rectangleBannerClickCount);
}

// --- interstitial -----------------------------------------------------------------------

bool AdsManager::isInterstitialLoaded() const { return mInterstitialAd && mInterstitialAd->IsLoaded(); }

void AdsManager::LoadInterstitial() {
    if (!mInterstitialAd) InitInterstitial();
    if (mIsInterstitialLoading || RetryPending(Placement::Interstitial)) return;
    mIsInterstitialLoading = true;
    if (mInterstitialAd) mInterstitialAd->LoadAd(createAdRequest());
}

void AdsManager::InitInterstitial() {
    DestroyInterstitial();
    mIsInterstitialLoading = false;
    platform::IAdNetwork* net = network();
    if (!net) return;
    const std::uint32_t serial = ++mSerial[static_cast<int>(Placement::Interstitial)];
    mInterstitialAd = net->CreateInterstitial(interstitialAdUnitId, MakeListener(Placement::Interstitial, serial));
}

void AdsManager::DestroyInterstitial() {
    mIsInterstitialLoading = false;
    if (!mInterstitialAd) return;
    ++mSerial[static_cast<int>(Placement::Interstitial)];
    mInterstitialAd->Destroy();
    mInterstitialAd.reset();
}

bool AdsManager::CanShowInterstitial() const {
    if (mInterstitialLastShownTime == 0) return true;
    return SecondsSince(mInterstitialLastShownTime) >= INTERSTITIAL_MIN_INTERVAL_SECONDS;
}

bool AdsManager::ShowInterstitial() {
    if (!isInterstitialLoaded()) return false;
    mIsInterstitialShowing = true;
    mInterstitialAd->Show();
    // The ad covers the game from now on; the opening notification is a frame or more away.
    engine::Time::SetTimeScale(0);
    mInterstitialLastShownTime = Now();
    return true;
}

void AdsManager::HandleInterstitialOnAdLoaded(const std::optional<std::string>& failure) {
    mIsInterstitialLoading = false;
    if (failure) {
        HandleInterstitialOnAdFailedToLoad(*failure);
        return;
    }
    mInterstitialLoadedTime = Now();
}

void AdsManager::HandleInterstitialOnAdFailedToLoad(const std::string& /*error*/) {
    mIsInterstitialLoading = false;
    Analytics::Error(Analytics::ERROR_ADS, Analytics::ADS_INTERSTITIAL_FAILED_TO_LOAD);
    RetryLater(Placement::Interstitial, &AdsManager::LoadInterstitial);
}

void AdsManager::HandleInterstitialOnAdOpening() { engine::Time::SetTimeScale(0); }

void AdsManager::HandleInterstitialOnAdClosed() {
    mIsInterstitialShowing = false;
    // A game paused under the ad (a focus loss while it was open) stays paused.
    GameManager::RestoreTimeScale();
    LoadInterstitial();
}

void AdsManager::HandleInterstitialOnAdLeavingApplication() {
    if (GameManager* gm = GameManager::instance()) SaturatingIncrement(gm->interstitialClickCount);
}

// --- rewarded video -----------------------------------------------------------------------

bool AdsManager::isRewardVideoLoaded() const { return mRewardVideoAd && mRewardVideoAd->IsLoaded(); }

void AdsManager::LoadRewardVideo() {
    if (!mRewardVideoAd) InitRewardVideo();
    mIsRewardVideoLoading = true;
    if (mRewardVideoAd) mRewardVideoAd->LoadAd(createAdRequest(), rewardVideoAdUnitId);
}

void AdsManager::InitRewardVideo() {
    if (mRewardVideoAd) {
        mRewardVideoAd->SetListener({});
        ++mSerial[static_cast<int>(Placement::Video)];
        mRewardVideoAd = nullptr;
        mRewardVideoEventHandlerSet = false;
    }
    mIsRewardVideoLoading = false;
    platform::IAdNetwork* net = network();
    if (!net) return;
    mRewardVideoAd = &net->RewardedVideo();
    if (!mRewardVideoEventHandlerSet) {
        const std::uint32_t serial = ++mSerial[static_cast<int>(Placement::Video)];
        mRewardVideoAd->SetListener(MakeListener(Placement::Video, serial));
        mRewardVideoEventHandlerSet = true;
    }
}

bool AdsManager::ShowRewardVideo() {
    if (!isRewardVideoLoaded()) return false;
    OnStartingRewardVideo.Raise();
    mRewardVideoAd->Show();
    return true;
}

void AdsManager::CancelRewardVideoWhenReady() { mRewardVideoShowWhenReady = false; }

void AdsManager::HandleRewardBasedVideoLoaded(const std::optional<std::string>& failure) {
    if (failure) {
        HandleRewardBasedVideoFailedToLoad(*failure);
        return;
    }
    mIsRewardVideoLoading = false;
    mRewardVideoLoadedTime = Now();
    if (mRewardVideoShowWhenReady) {
        mRewardVideoShowWhenReady = false;
        ShowRewardVideo();
    }
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& /*error*/) {
    mIsRewardVideoLoading = false;
    MainThreadExecutor::ExecuteInUpdate([] { OnRewardVideoFailedToLoad.Raise(); });
    Analytics::Error(Analytics::ERROR_ADS, Analytics::ADS_REWARD_VIDEO_FAILED_TO_LOAD);
    RetryLater(Placement::Video, &AdsManager::LoadRewardVideo);
}

void AdsManager::HandleRewardBasedVideoRewarded(const std::string& /*type*/, double /*amount*/) {
    Invoke([this] { HandleReward(); }, 0);
}

void AdsManager::HandleReward() {}
