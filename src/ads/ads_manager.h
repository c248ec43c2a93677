#pragma once
// Every ad placement of the app: the bottom banner, the rectangle banner, the interstitial
// and the rewarded video, on whichever ad network the run installed. Network notifications
// may come from any thread; each is handed to the main thread through the executor before
// it touches anything here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "platform/ad_network.h"
#include "platform/clock.h"
#include "util/screen_util.h"

class AdsManager : public engine::Component {
    ENGINE_COMPONENT(AdsManager)
public:
    static constexpr int BANNER_HEIGHT_UNDER_400 = 32;
    static constexpr int BANNER_HEIGHT_UNDER_720 = 50;
    static constexpr int BANNER_HEIGHT_OVER_720 = 90;
    static constexpr float AD_LOAD_TRY_DELAY = 30.0f;
    // Between two interstitials on the restart path, and the age at which a loaded ad is stale.
    static constexpr double INTERSTITIAL_MIN_INTERVAL_SECONDS = 90.0;
    static constexpr double AD_EXPIRY_MINUTES = 30.0;

    // Ad unit identifiers (settings); the empty ones are passed to the network unchanged.
    std::string bannerAdUnitId = "blockfall-banner";
    std::string rectangleBannerAdUnitId;
    std::string interstitialAdUnitId = "blockfall-interstitial";
    std::string rewardVideoAdUnitId;

    // Raised when isBannerVisible changes, and when a show finds the banner's height changed.
    static inline engine::Event<> OnBannerAdVisibilityChanged;
    static inline engine::Event<> OnRectangleBannerAdVisibilityChanged;
    static inline engine::Event<> OnStartingRewardVideo;
    static inline engine::Event<> OnRewardVideoFailedToLoad;
    // Left for whoever decides what a reward grants; never raised here.
    static inline engine::Event<> OnRewardVideoRewarded;

    AdsManager() = default;
    // A copy takes the settings, never the views: those belong to one manager.
    AdsManager(const AdsManager& other);
    ~AdsManager() override;

    // --- bottom banner ---------------------------------------------------------
    bool showBannerWhenReady = false;
    bool isBannerVisible() const { return mIsBannerVisible; }
    bool isBannerLoaded() const { return mIsBannerLoaded; }
    bool isBannerLoading() const { return mIsBannerLoading; }
    float lastBannerHeight() const { return mLastBannerHeight; }
    // Pixels the banner takes at the bottom of the screen; 0 when it is not visible.
    float bannerHeight() const;
    // The room the bottom banner of the run's manager takes, in canvas units: what the
    // layouts keep clear. 0 without a manager or a visible banner.
    static float BannerCanvasHeight();
    // The height a network's smart banner has on this screen, in units.
    static int bannerTypeHeight();

    void ShowBanner();
    void HideBanner();
    void LoadBanner();

    // --- rectangle banner ------------------------------------------------------
    bool showRectangleBannerWhenReady = false;
    bool isRectangleBannerRightCenterPosition = false;
    bool isRectangleBannerVisible() const { return mIsRectangleBannerVisible; }
    bool isRectangleBannerLoaded() const { return mIsRectangleBannerLoaded; }
    bool isRectangleBannerLoading() const { return mIsRectangleBannerLoading; }
    static float rectangleBannerWidth();
    static float rectangleBannerHeight();
    static bool isRectangleBannerPreferredInLandscape();
    static float rectBannerDpiDifference();
    // The right-edge position on this screen, pixels from the top left.
    struct Position {
        int x = 0, y = 0;
    };
    static Position rectangleBannerRightCenterPosition();

    void ShowRectangleBanner(bool rightCenter);
    void ShowRectangleBanner();
    void HideRectangleBanner();
    void LoadRectangleBanner(bool rightCenter);

    // --- interstitial ----------------------------------------------------------
    bool isInterstitialLoaded() const;
    bool isInterstitialLoading() const { return mIsInterstitialLoading; }
    bool isInterstitialShowing() const { return mIsInterstitialShowing; }
    platform::FileTime interstitialLoadedTime() const { return mInterstitialLoadedTime; }
    platform::FileTime interstitialLastShownTime() const { return mInterstitialLastShownTime; }
    void LoadInterstitial();
    bool CanShowInterstitial() const;
    bool ShowInterstitial();

    // --- rewarded video --------------------------------------------------------
    bool isRewardVideoLoaded() const;
    bool isRewardVideoLoading() const { return mIsRewardVideoLoading; }
    bool rewardVideoEventHandlerSet() const { return mRewardVideoEventHandlerSet; }
    platform::FileTime rewardVideoLoadedTime() const { return mRewardVideoLoadedTime; }

    void LoadRewardVideo();
    bool ShowRewardVideo();
    void CancelRewardVideoWhenReady();

    // --- entry points ----------------------------------------------------------
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnDestroyed() override;

    void HandleScreenOrientationChanged(ScreenUtil::Orientation orientation);

    // Network notifications, on the main thread (the executor brings them here).
    void HandleOnAdLoaded(const std::optional<std::string>& failure);
    void HandleOnAdFailedToLoad(const std::string& error);
    void HandleOnAdLeavingApplication();
    void HandleOnRectangleAdLoaded(const std::optional<std::string>& failure);
    void HandleOnRectangleAdFailedToLoad(const std::string& error);
    void HandleOnRectangleAdLeavingApplication();
    void HandleInterstitialOnAdLoaded(const std::optional<std::string>& failure);
    void HandleInterstitialOnAdFailedToLoad(const std::string& error);
    void HandleInterstitialOnAdOpening();
    void HandleInterstitialOnAdClosed();
    void HandleInterstitialOnAdLeavingApplication();
    void HandleRewardBasedVideoLoaded(const std::optional<std::string>& failure);
    void HandleRewardBasedVideoFailedToLoad(const std::string& error);
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);

private:
    enum class Placement : std::uint8_t { Banner,
                                          Rectangle,
                                          Interstitial,
                                          Video };
    using Failure = std::optional<std::string>;
    struct PlacementTraits;
    static const PlacementTraits& Traits(Placement placement);

    static platform::IAdNetwork* network();
    static platform::FileTime Now();
    static double SecondsSince(platform::FileTime then);
    platform::AdRequest createAdRequest() const;
    // Listeners whose notifications reach this manager on the main thread, and only while
    // the object they were made for is still the current one.
    platform::AdListener MakeListener(Placement placement, std::uint32_t serial);
    bool IsCurrent(Placement placement, std::uint32_t serial) const;

    void SetBannerVisible(bool visible);
    void SetRectangleBannerVisible(bool visible);
    void InitBanner();
    void DestroyBanner();
    void ReloadBanner();
    void InitRectangleBanner(bool rightCenter);
    void DestroyRectangleBanner();
    void LoadRectangleBannerAtHeldPosition();
    void Initialize();
    void InitInterstitial();
    void DestroyInterstitial();
    void InitRewardVideo();
    void HandleReward();
    // A failed load is tried again after AD_LOAD_TRY_DELAY; while that wait runs no other
    // request or retry of the placement starts.
    void RetryLater(Placement placement, void (AdsManager::*load)());
    // The end of every failed load: the analytics report, then the retry.
    void ReportAndRetry(Placement placement);
    void CountClick(Placement placement);  // the player followed the placement's ad
    // Takes a banner view away; notifications on their way from it are dropped.
    void DestroyView(Placement placement, std::unique_ptr<platform::IBannerView>& view);
    bool RetryPending(Placement placement) const;
    engine::Routine RetryAfterDelay(Placement placement, void (AdsManager::*load)());

    std::unique_ptr<platform::IBannerView> mBannerView;
    bool mIsBannerVisible = false;
    bool mIsBannerLoaded = false;
    bool mIsBannerLoading = false;
    float mLastBannerHeight = 0;

    std::unique_ptr<platform::IBannerView> mRectangleBannerView;
    bool mIsRectangleBannerLoaded = false;
    bool mIsRectangleBannerLoading = false;
    bool mIsRectangleBannerVisible = false;

    std::unique_ptr<platform::IInterstitial> mInterstitialAd;
    bool mIsInterstitialLoading = false;
    bool mIsInterstitialShowing = false;
    platform::FileTime mInterstitialLoadedTime = 0;
    platform::FileTime mInterstitialLastShownTime = 0;

    platform::IRewardedVideo* mRewardVideoAd = nullptr;  // the network's shared object
    bool mIsRewardVideoLoading = false;
    bool mRewardVideoEventHandlerSet = false;
    bool mRewardVideoShowWhenReady = false;
    platform::FileTime mRewardVideoLoadedTime = 0;

    // Which view, interstitial or video attachment is current; a notification of an older
    // one (already on its way when it was destroyed) is dropped.
    std::uint32_t mSerial[4] = {0, 0, 0, 0};
    engine::RoutineId mRetry[4] = {};  // the waiting retry of each placement
    // The orientation subscription is taken once per enable.
    bool mSubscribed = false;
};
