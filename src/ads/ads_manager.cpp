// What the four placements share: the request, the network's notifications on the main
// thread, failed loads and their retries, the clicks, and the manager's entry points. The
// placements themselves: banner_placements.cpp and fullscreen_placements.cpp.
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

// File times count steps of 100 nanoseconds.
constexpr double kTicksPerSecond = 1e7;

}  // namespace

// A copy takes over the ad unit ids and nothing else. Views, serials, load times and the
// subscription flag start afresh, so two managers do not share an ad or believe in each other's
// subscription.
AdsManager::AdsManager(const AdsManager& other)
    : engine::Component(other),
      bannerAdUnitId(other.bannerAdUnitId),
      rectangleBannerAdUnitId(other.rectangleBannerAdUnitId),
      interstitialAdUnitId(other.interstitialAdUnitId),
      rewardVideoAdUnitId(other.rewardVideoAdUnitId) {}

AdsManager::~AdsManager() = default;

// Converts pixels to canvas units: a 150 pixel banner at a scale of 1.5 takes 100 units. It gives
// 0 without a manager or with a scale that is not positive, so layouts can use the result without
// a check.
float AdsManager::BannerCanvasHeight() {
    const AdsManager* ads = GameManager::ads.get();
    const float scale = ScreenUtil::canvasScaler();
    return ads && scale > 0 ? ads->bannerHeight() / scale : 0.0f;
}

// Looked up on each use and null when no network is installed; callers have to check.
platform::IAdNetwork* AdsManager::network() { return AppServices::current().adNetwork; }

// Without a clock each time reads 0. Load stamps and later checks then agree, the elapsed time is
// 0, and a loaded ad does not expire.
platform::FileTime AdsManager::Now() {
    const platform::IClock* clock = AppServices::current().clock;
    return clock ? clock->NowFileTime() : 0;
}

// Subtracts in whole ticks and converts afterwards: present-day file times are too large for a
// double to hold to the tick, while a difference is small. 25,000,000 ticks give 2.5 seconds.
double AdsManager::SecondsSince(platform::FileTime then) { return static_cast<double>(Now() - then) / kTicksPerSecond; }

platform::AdRequest AdsManager::createAdRequest() const {
    platform::AdRequest request;
    // Read again for every request: a changed answer counts from the next load on.
    if (PrivacyConsent::nonPersonalizedAds()) request.extras.emplace("npa", "1");
    return request;
}

// False once the ad object the serial was given to has been replaced or destroyed.
bool AdsManager::IsCurrent(Placement placement, std::uint32_t serial) const {
    return mSerial[static_cast<int>(placement)] == serial;
}

// What sets the four placements apart where they do the same thing. Each notification goes to
// the placement's own handler; a placement without one leaves that notification unset.
struct AdsManager::PlacementTraits {
    std::string_view failedToLoad;          // the analytics message of a failed load
    void (AdsManager::*retry)() = nullptr;  // what a failed load tries again
    int GameManager::*clicks = nullptr;     // counts the ads the player followed (null: not counted)
    void (AdsManager::*onLoaded)(const Failure&) = nullptr;
    void (AdsManager::*onFailedToLoad)(const std::string&) = nullptr;
    void (AdsManager::*onLeavingApplication)() = nullptr;
    void (AdsManager::*onOpening)() = nullptr;
    void (AdsManager::*onClosed)() = nullptr;
    void (AdsManager::*onRewarded)(const std::string&, double) = nullptr;
};

const AdsManager::PlacementTraits& AdsManager::Traits(Placement placement) {
    // In the order of Placement.
    static constexpr PlacementTraits kTraits[] = {
        {.failedToLoad = Analytics::ADS_BANNER_FAILED_TO_LOAD,
         .retry = &AdsManager::LoadBanner,
         .clicks = &GameManager::bannerClickCount,
         .onLoaded = &AdsManager::HandleOnAdLoaded,
         .onFailedToLoad = &AdsManager::HandleOnAdFailedToLoad,
         .onLeavingApplication = &AdsManager::HandleOnAdLeavingApplication},
        {.failedToLoad = Analytics::ADS_RECTANGLE_BANNER_FAILED_TO_LOAD,
         .retry = &AdsManager::LoadRectangleBannerAtHeldPosition,
         .clicks = &GameManager::rectangleBannerClickCount,
         .onLoaded = &AdsManager::HandleOnRectangleAdLoaded,
         .onFailedToLoad = &AdsManager::HandleOnRectangleAdFailedToLoad,
         .onLeavingApplication = &AdsManager::HandleOnRectangleAdLeavingApplication},
        {.failedToLoad = Analytics::ADS_INTERSTITIAL_FAILED_TO_LOAD,
         .retry = &AdsManager::LoadInterstitial,
         .clicks = &GameManager::interstitialClickCount,
         .onLoaded = &AdsManager::HandleInterstitialOnAdLoaded,
         .onFailedToLoad = &AdsManager::HandleInterstitialOnAdFailedToLoad,
         .onLeavingApplication = &AdsManager::HandleInterstitialOnAdLeavingApplication,
         .onOpening = &AdsManager::HandleInterstitialOnAdOpening,
         .onClosed = &AdsManager::HandleInterstitialOnAdClosed},
        {.failedToLoad = Analytics::ADS_REWARD_VIDEO_FAILED_TO_LOAD,
         .retry = &AdsManager::LoadRewardVideo,
         .onLoaded = &AdsManager::HandleRewardBasedVideoLoaded,
         .onFailedToLoad = &AdsManager::HandleRewardBasedVideoFailedToLoad,
         .onRewarded = &AdsManager::HandleRewardBasedVideoRewarded},
    };
    return kTraits[static_cast<int>(placement)];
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
    const PlacementTraits& traits = Traits(placement);
    platform::AdListener l;
    if (auto h = traits.onLoaded) l.onLoaded = [post, h](const Failure& f) { post([h, f](AdsManager& m) { (m.*h)(f); }); };
    if (auto h = traits.onFailedToLoad)
        l.onFailedToLoad = [post, h](const std::string& e) { post([h, e](AdsManager& m) { (m.*h)(e); }); };
    if (auto h = traits.onOpening) l.onOpening = [post, h] { post([h](AdsManager& m) { (m.*h)(); }); };
    if (auto h = traits.onClosed) l.onClosed = [post, h] { post([h](AdsManager& m) { (m.*h)(); }); };
    if (auto h = traits.onLeavingApplication) l.onLeavingApplication = [post, h] { post([h](AdsManager& m) { (m.*h)(); }); };
    if (auto h = traits.onRewarded) {
        l.onRewarded = [post, h](const std::string& type, double amount) {
            post([h, type, amount](AdsManager& m) { (m.*h)(type, amount); });
        };
    }
    return l;
}

void AdsManager::ReportAndRetry(Placement placement) {
    const PlacementTraits& traits = Traits(placement);
    Analytics::Error(Analytics::ERROR_ADS, traits.failedToLoad);
    RetryLater(placement, traits.retry);
}

void AdsManager::CountClick(Placement placement) {
    const PlacementTraits& traits = Traits(placement);
    if (GameManager* gm = GameManager::instance(); gm && traits.clicks) SaturatingIncrement(gm->*traits.clicks);
}

void AdsManager::DestroyView(Placement placement, std::unique_ptr<platform::IBannerView>& view) {
    if (!view) return;
    ++mSerial[static_cast<int>(placement)];  // the handlers let go of it
    view->Hide();
    view->Destroy();
    view.reset();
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

// The flag keeps the handler subscribed once and lets OnDestroyed call OnDisabled even if that has
// already run.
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

// Coming back from the background is the moment to replace ads that have grown too old while
// waiting. Going into it does nothing.
void AdsManager::OnAppPause(bool paused) {
    if (paused) return;
    const bool interstitial = isInterstitialLoaded(), video = isRewardVideoLoaded();
    if (!interstitial && !video) return;
    // The limit is in minutes, SecondsSince counts seconds.
    const double expiry = AD_EXPIRY_MINUTES * 60.0;
    if (interstitial && SecondsSince(mInterstitialLoadedTime) >= expiry) LoadInterstitial();
    if (video && SecondsSince(mRewardVideoLoadedTime) >= expiry) LoadRewardVideo();
}

// The rewarded video has no destroy step here: it is the network's own object and the manager
// merely points at it.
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
    // The network's video object outlives the manager, so its listener has to be taken off by
    // hand.
    if (mRewardVideoAd && mRewardVideoEventHandlerSet) mRewardVideoAd->SetListener({});
    mRewardVideoAd = nullptr;
    mRewardVideoEventHandlerSet = false;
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
