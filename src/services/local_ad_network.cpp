/*
 * Runs each ad from request to notification. Loads and user actions change state under mLock and
 * queue a closure; later the worker thread, going by due time, or Tick, going by due frame, takes
 * the closure out and runs it with the lock released, so a listener may call back into the
 * network. Functions ending in Locked expect mLock to be held. The mutex is not recursive, so
 * Notify, DestroyAd and ShowBanner, which take it themselves, must be called without it.
 */
#include "services/local_ad_network.h"

#include <algorithm>
#include <cmath>

#include "services/local_ad_view.h"

namespace services {

std::string_view PlacementName(AdPlacement placement) {
    switch (placement) {
        case AdPlacement::Banner: return "banner";
        case AdPlacement::Rectangle: return "rectangle";
        case AdPlacement::Interstitial: return "interstitial";
        case AdPlacement::Video: return "video";
    }
    return "banner";
}

std::string_view OpName(AdOp op) {
    switch (op) {
        case AdOp::Load: return "load";
        case AdOp::Loaded: return "loaded";
        case AdOp::Failed: return "failed";
        case AdOp::Show: return "show";
        case AdOp::Hide: return "hide";
        case AdOp::Destroy: return "destroy";
        case AdOp::Opening: return "opening";
        case AdOp::Closed: return "closed";
        case AdOp::Leave: return "leave";
        case AdOp::Reward: return "reward";
    }
    return "load";
}

// --- handles given to the game ------------------------------------------------

class LocalAdNetwork::Banner final : public platform::IBannerView {
public:
    // The handle keeps a plain reference to the network and uses it again in its destructor, so it
    // must be destroyed before the network.
    Banner(LocalAdNetwork& net, std::shared_ptr<Ad> ad) : mNet(net), mAd(std::move(ad)) {}
    // Harmless after an explicit Destroy, since DestroyAd returns at once for an ad already marked
    // destroyed.
    ~Banner() override { mNet.DestroyAd(mAd); }
    void LoadAd(const platform::AdRequest& request) override {
        std::lock_guard lock(mNet.mLock);
        mNet.LoadLocked(mAd, request, mAd->adUnitId);
    }
    void Show() override { mNet.ShowBanner(mAd, true); }
    void Hide() override { mNet.ShowBanner(mAd, false); }
    void Destroy() override { mNet.DestroyAd(mAd); }
    float GetHeightInPixels() const override {
        std::lock_guard lock(mNet.mLock);
        // Zero until a load has been filled, and zero again after Destroy, so a layout reserves no
        // room for an absent banner.
        return mAd->loaded && !mAd->destroyed ? mAd->heightPx : 0.0f;
    }

private:
    LocalAdNetwork& mNet;
    std::shared_ptr<Ad> mAd;
};

// Handle to one interstitial. A filled load allows one showing: Show takes the loaded flag back,
// and showing again needs another LoadAd.
class LocalAdNetwork::Interstitial final : public platform::IInterstitial {
public:
    Interstitial(LocalAdNetwork& net, std::shared_ptr<Ad> ad) : mNet(net), mAd(std::move(ad)) {}
    ~Interstitial() override { mNet.DestroyAd(mAd); }
    void LoadAd(const platform::AdRequest& request) override {
        std::lock_guard lock(mNet.mLock);
        mNet.LoadLocked(mAd, request, mAd->adUnitId);
    }
    bool IsLoaded() const override {
        std::lock_guard lock(mNet.mLock);
        return mAd->loaded && !mAd->destroyed;
    }
    void Show() override {
        {
            std::lock_guard lock(mNet.mLock);
            // Refusing before the flag is cleared keeps a loaded ad ready for a later Show when
            // another full-screen ad is in the way.
            if (!mAd->loaded || mAd->destroyed || mNet.mOpen) return;
            mAd->loaded = false;  // an ad is shown once
            // RefitLocked covers banners and the open ad, not an interstitial waiting to be shown,
            // so a promotion picked at load time is tested again here.
            if (!Fits(HouseCatalogue()[mAd->promotion], mNet.mSetup)) mAd->promotion = mNet.PickLocked();
            mNet.OpenLocked(mAd);
        }
        mNet.Trace(mAd->placement, AdOp::Show);
        // Outside the block above because Notify locks mLock itself.
        mNet.Notify(mAd, AdOp::Opening);
    }
    void Destroy() override { mNet.DestroyAd(mAd); }

private:
    LocalAdNetwork& mNet;
    std::shared_ptr<Ad> mAd;
};

// Handle to the network's one rewarded video. It lives as long as the network and has no Destroy,
// so the destroyed flag is not tested here; the ad unit comes with each load, and the listener can
// be replaced at any time.
class LocalAdNetwork::Video final : public platform::IRewardedVideo {
public:
    Video(LocalAdNetwork& net, std::shared_ptr<Ad> ad) : mNet(net), mAd(std::move(ad)) {}
    void SetListener(platform::AdListener listener) override {
        auto shared = std::make_shared<const platform::AdListener>(std::move(listener));
        std::lock_guard lock(mNet.mLock);
        // Swaps the pointer instead of changing the listener in place: a delivery already running
        // holds its own copy of the old pointer and can finish with it.
        mAd->listener = std::move(shared);
    }
    void LoadAd(const platform::AdRequest& request, const std::string& adUnitId) override {
        std::lock_guard lock(mNet.mLock);
        mNet.LoadLocked(mAd, request, adUnitId);
    }
    bool IsLoaded() const override {
        std::lock_guard lock(mNet.mLock);
        return mAd->loaded;
    }
    void Show() override {
        {
            std::lock_guard lock(mNet.mLock);
            if (!mAd->loaded || mNet.mOpen) return;
            mAd->loaded = false;
            if (!Fits(HouseCatalogue()[mAd->promotion], mNet.mSetup)) mAd->promotion = mNet.PickLocked();
            mNet.OpenLocked(mAd);
        }
        mNet.Trace(AdPlacement::Video, AdOp::Show);
        mNet.Notify(mAd, AdOp::Opening);
    }

private:
    LocalAdNetwork& mNet;
    std::shared_ptr<Ad> mAd;
};

// --- the network ----------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(const LocalAdConfig& config, platform::IUrlOpener* opener, Delivery delivery)
    : mConfig(config), mOpener(opener), mDelivery(delivery), mRandom(config.seed) {
    mVideo = std::make_shared<Ad>();
    mVideo->placement = AdPlacement::Video;
    // An empty listener, so that deliveries before SetListener can dereference the pointer and
    // find no callbacks set.
    mVideo->listener = std::make_shared<const platform::AdListener>();
    mVideoHandle = std::make_unique<Video>(*this, mVideo);
    // Builds the shared strings now, so the first frame that draws an ad does not have to.
    OverlayTexts();
    if (mDelivery == Delivery::Thread) mWorker = std::thread([this] { WorkerLoop(); });
}

LocalAdNetwork::~LocalAdNetwork() {
    {
        std::lock_guard lock(mLock);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. Clearing the queue discards undelivered notifications, and EnqueueLocked
        // refuses new ones from here on.
        mStop = true;
        mQueue.clear();
    }
    mWake.notify_all();
    // Waits for a callback that is already running, which may still use the network's members.
    // With frame delivery there is no thread to join.
    if (mWorker.joinable()) mWorker.join();
}

void LocalAdNetwork::SetScreen(const platform::ScreenMetrics& metrics) {
    std::lock_guard lock(mLock);
    mScreen = metrics;
}

void LocalAdNetwork::SetTraceSink(AdTraceSink sink) { mTrace = std::move(sink); }

void LocalAdNetwork::SetPlayerSetup(std::function<PlayerSetup()> read) { mReadSetup = std::move(read); }

void LocalAdNetwork::SetOutlineAfterKeysOnly(bool on) {
    std::lock_guard lock(mLock);
    mOutlineAfterKeysOnly = on;
}

void LocalAdNetwork::Trace(AdPlacement placement, AdOp op, std::optional<bool> npa) const {
    if (mTrace) mTrace(placement, op, npa);
}

std::vector<AdRequestRecord> LocalAdNetwork::requests() const {
    std::lock_guard lock(mLock);
    return mRequests;
}

void LocalAdNetwork::Initialize(std::function<void()> onComplete) {
    if (!onComplete) return;
    std::lock_guard lock(mLock);
    // Completion goes through the queue, so it is not called from inside Initialize. The null ad
    // means that destroying an ad cannot drop it.
    EnqueueLocked(nullptr, 0, std::move(onComplete));
}

std::unique_ptr<platform::IBannerView> LocalAdNetwork::CreateBanner(const std::string& adUnitId, platform::AdSize size,
                                                                    platform::AdPosition position, int x, int y,
                                                                    platform::AdListener listener) {
    auto ad = std::make_shared<Ad>();
    // SmartBanner is the one size treated as a banner; any other size becomes a rectangle.
    ad->placement = size == platform::AdSize::SmartBanner ? AdPlacement::Banner : AdPlacement::Rectangle;
    ad->adUnitId = adUnitId;
    ad->size = size;
    ad->position = position;
    ad->x = x;
    ad->y = y;
    ad->listener = std::make_shared<const platform::AdListener>(std::move(listener));
    {
        std::lock_guard lock(mLock);
        // The list shares ownership until DestroyAd removes the ad. Later banners sit on top,
        // which is why Tap searches the list from its end.
        mBanners.push_back(ad);
    }
    return std::make_unique<Banner>(*this, std::move(ad));
}

std::unique_ptr<platform::IInterstitial> LocalAdNetwork::CreateInterstitial(const std::string& adUnitId,
                                                                            platform::AdListener listener) {
    auto ad = std::make_shared<Ad>();
    ad->placement = AdPlacement::Interstitial;
    ad->adUnitId = adUnitId;
    ad->listener = std::make_shared<const platform::AdListener>(std::move(listener));
    return std::make_unique<Interstitial>(*this, std::move(ad));
}

platform::IRewardedVideo& LocalAdNetwork::RewardedVideo() { return *mVideoHandle; }

// Decides whether a request gets an ad. The two early returns leave the random state alone; a fill
// share below 1 uses one draw per request.
bool LocalAdNetwork::NextFillLocked() {
    if (mConfig.off) return false;
    if (mConfig.fill >= 1) return true;
    // splitmix64: the same seed gives the same unfilled requests in every run.
    std::uint64_t z = (mRandom += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits and scales them by 2^-53, giving a value from 0 up to but not
    // including 1. A fill of 0 therefore fills nothing, and a fill of 0.25 accepts 0.1 but not
    // 0.25.
    const double u = static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    return u < mConfig.fill;
}

// Records the request and queues its outcome. Fill and promotion are drawn now, not on delivery,
// so they follow the order of requests; a request that will fail still uses up a turn in the
// catalogue.
void LocalAdNetwork::LoadLocked(const std::shared_ptr<Ad>& ad, const platform::AdRequest& request,
                                const std::string& adUnitId) {
    if (ad->destroyed) return;
    const bool npa = request.nonPersonalized();
    mRequests.push_back({ad->placement, adUnitId, npa});
    const bool fill = NextFillLocked();
    const std::size_t promotion = PickLocked();
    Trace(ad->placement, AdOp::Load, npa);
    // The closure holds a weak reference so that it does not keep an ad alive by itself once it
    // has left the queue.
    std::weak_ptr<Ad> weak = ad;
    EnqueueLocked(ad, mConfig.latency, [this, weak, fill, promotion] {
        std::shared_ptr<Ad> a = weak.lock();
        if (!a) return;
        std::shared_ptr<const platform::AdListener> listener;
        {
            std::lock_guard lock(mLock);
            // DestroyAd clears the queue but cannot reach a closure already taken out for
            // delivery, so the flag is tested again under the lock.
            if (a->destroyed) return;
            if (fill) {
                a->loaded = true;
                // The player may have changed a setting while it loaded.
                a->promotion = Fits(HouseCatalogue()[promotion], mSetup) ? promotion : PickLocked();
                if (a->size == platform::AdSize::SmartBanner)
                    a->heightPx = UnitsToPixels(
                        static_cast<float>(platform::SmartBannerHeightUnits(mScreen.width, mScreen.height, mScreen.dpi)),
                        mScreen.dpi);
                else
                    a->heightPx = UnitsToPixels(static_cast<float>(platform::kMediumRectangleHeight), mScreen.dpi);
            } else if (a->placement == AdPlacement::Interstitial || a->placement == AdPlacement::Video) {
                a->loaded = false;  // a banner keeps displaying its earlier ad
            }
            // Copied under the lock and called after its release, so the callback can load or show
            // an ad without deadlock.
            listener = a->listener;
        }
        Trace(a->placement, fill ? AdOp::Loaded : AdOp::Failed);
        if (fill) {
            if (listener->onLoaded) listener->onLoaded(std::nullopt);
        } else if (listener->onFailedToLoad) {
            listener->onFailedToLoad(mConfig.off ? "ads off" : "no fill");
        }
    });
}

// Queues a listener call for something that has just happened, with no latency. The caller must
// not hold mLock. As in LoadLocked, the closure tests again that the ad still exists and copies
// the listener before calling it.
void LocalAdNetwork::Notify(const std::shared_ptr<Ad>& ad, AdOp op) {
    std::lock_guard lock(mLock);
    std::weak_ptr<Ad> weak = ad;
    EnqueueLocked(ad, 0, [this, weak, op] {
        std::shared_ptr<Ad> a = weak.lock();
        if (!a) return;
        std::shared_ptr<const platform::AdListener> listener;
        {
            std::lock_guard lock(mLock);
            if (a->destroyed) return;
            listener = a->listener;
        }
        Trace(a->placement, op);
        switch (op) {
            case AdOp::Opening:
                if (listener->onOpening) listener->onOpening();
                break;
            case AdOp::Closed:
                if (listener->onClosed) listener->onClosed();
                break;
            case AdOp::Leave:
                if (listener->onLeavingApplication) listener->onLeavingApplication();
                break;
            case AdOp::Reward:
                if (listener->onRewarded) listener->onRewarded("reward", 1);
                break;
            default: break;
        }
    });
}

void LocalAdNetwork::EnqueueLocked(std::shared_ptr<Ad> ad, double latencySeconds, std::function<void()> fire) {
    // After the destructor has begun, new work is dropped.
    if (mStop) return;
    Pending p;
    // Breaks ties between entries due at the same moment, so they are delivered in the order they
    // were queued.
    p.seq = ++mSeq;
    p.ad = std::move(ad);
    p.fire = std::move(fire);
    // A latency of 0.5 s is 30 frames: a load queued while mFrame is 100 is due in frame 130. Zero
    // latency is due in the current frame, so with frame delivery an entry queued by a callback
    // during Tick goes out in that same Tick.
    p.dueFrame = mFrame + static_cast<std::uint64_t>(std::llround(latencySeconds * kFramesPerSecond));
    p.dueTime = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(latencySeconds));
    mQueue.push_back(std::move(p));
    // Needed even if the worker is already waiting for a due time, as the new entry may be due
    // sooner.
    if (mDelivery == Delivery::Thread) mWake.notify_one();
}

// Matches by address, so the initialisation entry with its null ad stays queued.
void LocalAdNetwork::DropPendingLocked(const Ad* ad) {
    std::erase_if(mQueue, [ad](const Pending& p) { return p.ad.get() == ad; });
}

// Retires an ad for good: it leaves the queue and the banner list, and closes if it is open.
// Closing this way queues no Closed notification, and an ad's later calls return early on the
// destroyed flag.
void LocalAdNetwork::DestroyAd(const std::shared_ptr<Ad>& ad) {
    {
        std::lock_guard lock(mLock);
        if (ad->destroyed) return;
        ad->destroyed = true;
        ad->visible = false;
        DropPendingLocked(ad.get());
        std::erase(mBanners, ad);
        if (mOpen && mOpen->ad == ad) CloseLocked();
    }
    Trace(ad->placement, AdOp::Destroy);
}

// Visibility is kept apart from loading: a banner shown before its load completes remembers it and
// can appear once the ad arrives.
void LocalAdNetwork::ShowBanner(const std::shared_ptr<Ad>& ad, bool shown) {
    {
        std::lock_guard lock(mLock);
        if (ad->destroyed) return;
        ad->visible = shown;
    }
    Trace(ad->placement, shown ? AdOp::Show : AdOp::Hide);
}

// Delivers queued entries one at a time in order of due time, holding mLock except while it sleeps
// or runs a callback.
void LocalAdNetwork::WorkerLoop() {
    std::unique_lock lock(mLock);
    while (!mStop) {
        if (mQueue.empty()) {
            mIdle.notify_all();
            mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
            continue;
        }
        // The queue is kept in order of arrival, not of due time, so the earliest entry is
        // searched for on each pass.
        auto next = std::min_element(mQueue.begin(), mQueue.end(), [](const Pending& a, const Pending& b) {
            return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.seq < b.seq;
        });
        if (next->dueTime > std::chrono::steady_clock::now()) {
            // Copied because the wait releases the lock, and another thread may then grow or
            // shrink the queue and leave the iterator dangling.
            const auto due = next->dueTime;
            mWake.wait_until(lock, due);
            continue;
        }
        std::function<void()> fire = std::move(next->fire);
        mQueue.erase(next);
        // Covers the time when the queue may be empty but a callback is still running; without it
        // WaitIdle could return too early.
        mDelivering = true;
        lock.unlock();
        fire();
        // Destroys the closure while the lock is still released, since what a completion callback
        // captured may call the network as it is destroyed.
        fire = nullptr;
        lock.lock();
        mDelivering = false;
    }
    // Releases a WaitIdle caller when the loop ends because of a stop.
    mIdle.notify_all();
}

// Also waits for loads still counting down their latency. It must not be called from a callback on
// the worker, because mDelivering stays true until that callback returns.
void LocalAdNetwork::WaitIdle() {
    if (mDelivery != Delivery::Thread) return;
    std::unique_lock lock(mLock);
    mIdle.wait(lock, [this] { return mStop || (mQueue.empty() && !mDelivering); });
}

void LocalAdNetwork::Tick(std::uint64_t frame, float frameSeconds) {
    bool reward = false;
    std::shared_ptr<Ad> rewarded;
    // Read before locking, because this is the caller's function and may take its time or call the
    // network.
    const std::optional<PlayerSetup> setup = mReadSetup ? std::optional(mReadSetup()) : std::nullopt;
    {
        std::lock_guard lock(mLock);
        mFrame = frame;
        if (setup && *setup != mSetup) {
            mSetup = *setup;
            RefitLocked();
        }
        if (mOpen) {
            mOpen->elapsed += frameSeconds;
            if (mOpen->ad->placement == AdPlacement::Video && !mOpen->rewarded && mOpen->elapsed >= kVideoLength) {
                // Limits the reward to one per opening. With frameSeconds at 0.25 the twentieth
                // Tick brings elapsed to 5.0 and earns it. The player cannot close the video
                // before the same length, so the reward comes first.
                mOpen->rewarded = true;
                reward = true;
                rewarded = mOpen->ad;
            }
        }
    }
    if (reward) Notify(rewarded, AdOp::Reward);
    if (mDelivery != Delivery::Frames) return;
    // Deliver in due order; what a notification queues waits for a later frame.
    for (;;) {
        // Each pass searches the queue afresh and runs one closure unlocked, because a callback
        // may add entries or destroy ads and so invalidate any iterator kept from before.
        std::function<void()> fire;
        {
            std::lock_guard lock(mLock);
            auto next = mQueue.end();
            for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
                // Entries for later frames stay queued; among those due, the lowest frame goes
                // first and then the lowest seq, so a replay delivers in the same order.
                if (it->dueFrame > frame) continue;
                if (next == mQueue.end() || it->dueFrame < next->dueFrame ||
                    (it->dueFrame == next->dueFrame && it->seq < next->seq))
                    next = it;
            }
            if (next == mQueue.end()) return;
            fire = std::move(next->fire);
            mQueue.erase(next);
        }
        fire();
    }
}

bool LocalAdNetwork::quiet() const {
    std::lock_guard lock(mLock);
    // The delivery thread hands its results to the main thread itself, which wakes it.
    return !mOpen && (mDelivery == Delivery::Thread || mQueue.empty());
}

void LocalAdNetwork::OpenLocked(const std::shared_ptr<Ad>& ad) {
    // Starts the countdown and the reward flag afresh. The copy of the pointer keeps the ad alive
    // while it is open.
    mOpen = Open{ad, 0, false};
    ++mFullScreenChanges;
}

// Drops the network's hold on the open ad, so a caller that still has to notify it must copy
// mOpen->ad first.
void LocalAdNetwork::CloseLocked() {
    mOpen.reset();
    // Counted on opening and on closing alike, so a caller comparing two readings sees a change of
    // 2 even if an ad came and went in between.
    ++mFullScreenChanges;
}

std::uint32_t LocalAdNetwork::fullScreenChanges() const {
    std::lock_guard lock(mLock);
    return mFullScreenChanges;
}

}  // namespace services
