// The full-screen placements: the interstitial and the rewarded video.
#include "ads/ads_manager.h"

#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "engine/engine.h"

// --- interstitial -----------------------------------------------------------------------

bool AdsManager::isInterstitialLoaded() const { return mInterstitialAd && mInterstitialAd->IsLoaded(); }

void AdsManager::LoadInterstitial() {
    if (!mInterstitialAd) InitInterstitial();
    // HandleInterstitialOnAdClosed also calls this method, so a request may already be running or
    // a retry waiting; a second one is not started.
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
    // The number moves on before the ad is destroyed, so notifications it has already queued no
    // longer match and are dropped.
    ++mSerial[static_cast<int>(Placement::Interstitial)];
    mInterstitialAd->Destroy();
    mInterstitialAd.reset();
}

// A time of 0 means none has been shown yet, and the first is allowed at once. After that 89
// seconds are too few and 90 are enough. ShowInterstitial does not ask this itself, so a caller
// that wants the spacing must check first.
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
    // The interval runs from the show, not from the close: after an ad that stayed open for 20
    // seconds, 70 more are needed.
    mInterstitialLastShownTime = Now();
    return true;
}

void AdsManager::HandleInterstitialOnAdLoaded(const std::optional<std::string>& failure) {
    mIsInterstitialLoading = false;
    if (failure) {
        HandleInterstitialOnAdFailedToLoad(*failure);
        return;
    }
    // Set on success only, so a failed load leaves the time of the last good one.
    mInterstitialLoadedTime = Now();
}

void AdsManager::HandleInterstitialOnAdFailedToLoad(const std::string& /*error*/) {
    mIsInterstitialLoading = false;
    ReportAndRetry(Placement::Interstitial);
}

void AdsManager::HandleInterstitialOnAdOpening() { engine::Time::SetTimeScale(0); }

void AdsManager::HandleInterstitialOnAdClosed() {
    mIsInterstitialShowing = false;
    // A game paused under the ad (a focus loss while it was open) stays paused.
    GameManager::RestoreTimeScale();
    // The next ad is requested as soon as this one closes, on the same interstitial object.
    LoadInterstitial();
}

void AdsManager::HandleInterstitialOnAdLeavingApplication() { CountClick(Placement::Interstitial); }

// --- rewarded video -----------------------------------------------------------------------

bool AdsManager::isRewardVideoLoaded() const { return mRewardVideoAd && mRewardVideoAd->IsLoaded(); }

void AdsManager::LoadRewardVideo() {
    if (!mRewardVideoAd) InitRewardVideo();
    mIsRewardVideoLoading = true;
    // The ad unit goes along with each request, because the shared video object is obtained
    // without one.
    if (mRewardVideoAd) mRewardVideoAd->LoadAd(createAdRequest(), rewardVideoAdUnitId);
}

void AdsManager::InitRewardVideo() {
    if (mRewardVideoAd) {
        // The network owns this object and it outlives the pointer held here. An empty listener
        // must replace ours before the pointer is dropped, and the new number discards
        // notifications already on their way.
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
    // Raised before the video starts, so listeners can prepare while the game is still in front.
    // Nothing is raised when no video is loaded.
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
    // The event is queued on the executor instead of being raised inside this handler. It is
    // static and the lambda captures nothing, so the queued call does not depend on this manager
    // still existing.
    MainThreadExecutor::ExecuteInUpdate([] { OnRewardVideoFailedToLoad.Raise(); });
    ReportAndRetry(Placement::Video);
}

void AdsManager::HandleRewardBasedVideoRewarded(const std::string& /*type*/, double /*amount*/) {
    Invoke([this] { HandleReward(); }, 0);
}

void AdsManager::HandleReward() {}
