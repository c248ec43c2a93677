#pragma once
// The local house-ad network: serves the game's own promotions from a small catalogue, with
// no internet and no vendor library. It behaves as a vendor network does where the game can
// tell: loads complete after a latency, notifications arrive on the network's own thread,
// a click leaves the app through the URL opener, and full-screen ads take every touch and key.
// Headless runs replace the thread by delivery counted in frames, so a replay stays the same.
// Its parts: local_ad_network.cpp the ads' lifecycle and the delivery thread,
// local_ad_catalogue.cpp which promotion a view carries, local_ad_overlay_layout.cpp where the
// views go and what they draw, local_ad_input.cpp taps and keys.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ad_network.h"
#include "platform/ad_overlay.h"
#include "platform/display.h"
#include "platform/text.h"
#include "platform/url_opener.h"
#include "services/local_ad_catalogue.h"

namespace services {

// What --ads asks of the network (launch/ads_option.h reads it).
struct LocalAdConfig {
    bool off = false;        // every load fails
    double fill = 1.0;       // share of requests that get an ad, 0 to 1
    double latency = 0.5;    // seconds from a request to its notification
    std::uint64_t seed = 1;  // which requests go unfilled
};

enum class AdPlacement : std::uint8_t { Banner,
                                        Rectangle,
                                        Interstitial,
                                        Video };
enum class AdOp : std::uint8_t { Load,
                                 Loaded,
                                 Failed,
                                 Show,
                                 Hide,
                                 Destroy,
                                 Opening,
                                 Closed,
                                 Leave,
                                 Reward };
std::string_view PlacementName(AdPlacement placement);
std::string_view OpName(AdOp op);

// What was asked of the network, for traces and tests. npa only for loads.
using AdTraceSink = std::function<void(AdPlacement placement, AdOp op, std::optional<bool> npa)>;

struct AdRequestRecord {
    AdPlacement placement;
    std::string adUnitId;
    bool npa;
};

class LocalAdNetwork final : public platform::IAdNetwork, public platform::IAdOverlay {
public:
    enum class Delivery { Thread,
                          Frames };

    // Seconds before a full-screen ad can be closed, and the length of the video's card.
    static constexpr float kCloseDelay = 3.0f;
    static constexpr float kVideoLength = 5.0f;
    // Seconds after a full-screen ad opens in which taps on it do nothing.
    static constexpr float kTapGuard = 0.5f;
    static constexpr int kFramesPerSecond = 60;

    // The opener may be null (clicks then open nothing, but still leave the app).
    LocalAdNetwork(const LocalAdConfig& config, platform::IUrlOpener* opener, Delivery delivery);
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    // Main thread. The screen that sizes and places the views.
    void SetScreen(const platform::ScreenMetrics& metrics) override;
    // Set before the first request. Called on whichever thread the op happens on; it must not
    // call back into the network.
    void SetTraceSink(AdTraceSink sink);
    // Main thread, set before the first Tick. Read once a frame in Tick (never under the lock):
    // promotions are picked, and shown ones replaced, to fit what it says.
    void SetPlayerSetup(std::function<PlayerSetup()> read);
    // The close button's focus outline waits for the first key, as the game's own does on a
    // touch screen.
    void SetOutlineAfterKeysOnly(bool on);
    // Main thread: the back end's text, so every line is sized to fit its box; null (the
    // default) estimates widths instead. It must outlive its use, or be set back to null.
    void SetTextMeasure(platform::ITextRasterizer* text);

    // No text is drawn smaller than this many pixels (nor than kReadableUnits on a dense screen).
    static constexpr int kReadablePx = 12;
    static constexpr float kReadableUnits = 11.0f;
    // Main thread, once a frame before the engine's frame: counts down the open full-screen
    // ad by frameSeconds and, with frame delivery, delivers every notification due by frame.
    void Tick(std::uint64_t frame, float frameSeconds) override;
    // Thread delivery: returns once every queued notification has been delivered and none is
    // running. Frame delivery: returns at once.
    void WaitIdle();

    std::vector<AdRequestRecord> requests() const;
    const LocalAdConfig& config() const { return mConfig; }

    // platform::IAdNetwork
    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<platform::IBannerView> CreateBanner(const std::string& adUnitId, platform::AdSize size,
                                                        platform::AdPosition position, int x, int y,
                                                        platform::AdListener listener) override;
    std::unique_ptr<platform::IInterstitial> CreateInterstitial(const std::string& adUnitId,
                                                                platform::AdListener listener) override;
    platform::IRewardedVideo& RewardedVideo() override;

    // platform::IAdOverlay
    void Collect(std::vector<platform::AdOverlayItem>& out) override;
    bool capturesInput() const override;
    // No full-screen ad open, and (delivering by frames) nothing queued.
    bool quiet() const override;
    // True where a touch going down belongs to the overlay: over a shown banner, or anywhere
    // while a full-screen ad is open.
    bool HitTest(float x, float y) const override;
    bool Tap(float x, float y) override;
    std::uint32_t fullScreenChanges() const override;
    bool KeyDown(platform::Key key) override;
    bool Press(std::string_view path) override;

    // The close button's pixel rectangle while a full-screen ad is open, for scripts and tests.
    struct PixelRect {
        float x = 0, y = 0, width = 0, height = 0;
        bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    };
    std::optional<PixelRect> closeButtonRect() const;
    // The promotion a shown banner or the open full-screen ad carries; nullopt when none.
    std::optional<std::size_t> openPromotion() const;
    std::optional<std::size_t> bannerPromotion() const;

    struct Ad;  // one view, interstitial or the video

private:
    class Banner;
    class Interstitial;
    class Video;
    struct Pending {
        std::uint64_t seq = 0;
        std::uint64_t dueFrame = 0;
        std::chrono::steady_clock::time_point dueTime;
        std::shared_ptr<Ad> ad;  // null for the initialisation
        std::function<void()> fire;
    };
    struct Open {
        std::shared_ptr<Ad> ad;
        float elapsed = 0;
        bool rewarded = false;
        bool keys = false;  // a key came while it was open
    };

    // Under mLock.
    void EnqueueLocked(std::shared_ptr<Ad> ad, double latencySeconds, std::function<void()> fire);
    void LoadLocked(const std::shared_ptr<Ad>& ad, const platform::AdRequest& request, const std::string& adUnitId);
    void DropPendingLocked(const Ad* ad);
    bool NextFillLocked();
    // The next promotion in turn that fits the player's setup (the next in turn when none does).
    std::size_t PickLocked();
    // Shown and loaded ads whose promotion no longer fits get another.
    void RefitLocked();
    PixelRect BannerRectLocked(const Ad& ad) const;
    PixelRect CloseRectLocked() const;
    // The largest size up to wanted, but not below the readable one, at which text fits width.
    int FitLocked(const std::string& text, float wanted, float width);
    bool CloseOpenLocked();
    void OpenLocked(const std::shared_ptr<Ad>& ad);
    void CloseLocked();
    // Takes the lock itself: never called with it held (the opener may be slow).
    void Click(const std::shared_ptr<Ad>& ad);
    void Trace(AdPlacement placement, AdOp op, std::optional<bool> npa = std::nullopt) const;
    void Notify(const std::shared_ptr<Ad>& ad, AdOp op);

    void WorkerLoop();
    void DestroyAd(const std::shared_ptr<Ad>& ad);
    void ShowBanner(const std::shared_ptr<Ad>& ad, bool shown);

    const LocalAdConfig mConfig;
    platform::IUrlOpener* const mOpener;
    const Delivery mDelivery;
    AdTraceSink mTrace;
    std::function<PlayerSetup()> mReadSetup;

    mutable std::mutex mLock;
    std::condition_variable mWake;  // worker: new work or stop
    std::condition_variable mIdle;  // WaitIdle
    std::vector<Pending> mQueue;
    std::vector<std::shared_ptr<Ad>> mBanners;  // drawing order
    std::shared_ptr<Ad> mVideo;
    std::unique_ptr<Video> mVideoHandle;
    std::optional<Open> mOpen;
    std::vector<AdRequestRecord> mRequests;
    platform::ScreenMetrics mScreen;
    std::uint64_t mFrame = 0;
    std::uint64_t mSeq = 0;
    std::uint64_t mRandom;
    std::size_t mNextPromotion = 0;
    PlayerSetup mSetup;
    bool mOutlineAfterKeysOnly = false;
    platform::ITextRasterizer* mText = nullptr;
    // Sizes found by measuring, so a still frame measures nothing.
    struct FitMemo {
        const std::string* text = nullptr;
        int wanted = 0, width = 0, size = 0;
    };
    std::array<FitMemo, 16> mFitMemo{};
    std::size_t mFitNext = 0;
    std::uint32_t mFullScreenChanges = 0;
    bool mDelivering = false;
    bool mStop = false;
    std::thread mWorker;  // last: started once everything above exists
};

}  // namespace services
