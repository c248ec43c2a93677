#include "services/local_ad_network.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace services {

namespace {

// The lines name settings and boards in the options screen's words (a test holds them to it).
constexpr Promotion kCatalogue[] = {
    {"Bigger boards", "Play 12x24 and more in Options", "https://blockfall.example/boards", 0.28f, 0.50f, 0.92f,
     Promotion::Suggests::BiggerBoard, 12, 24},
    {"New block sets", "Choose your cells: five sets to try", "https://blockfall.example/blocks", 0.86f, 0.42f, 0.24f},
    {"Drop faster", "Turn on Instant drop in Options", "https://blockfall.example/options", 0.30f, 0.70f, 0.42f,
     Promotion::Suggests::InstantDrop},
    {"Small board, quick game", "Try 8x16 for a short break", "https://blockfall.example/boards/small", 0.62f, 0.36f,
     0.84f, Promotion::Suggests::SmallerBoard, 8, 16},
};
constexpr std::size_t kCatalogueSize = std::size(kCatalogue);
constexpr int kMaxCountdown = 9;

// Texts the overlay points at: made once, so drawing a frame allocates nothing.
struct Texts {
    std::string titles[kCatalogueSize];
    std::string lines[kCatalogueSize];
    std::string close = "Close";
    std::string closeIn[kMaxCountdown + 1];
    std::string rewardIn[kMaxCountdown + 1];
    std::string rewarded = "Reward earned";
    std::string adTag = "Ad";
    Texts() {
        for (std::size_t i = 0; i < kCatalogueSize; ++i) {
            titles[i] = kCatalogue[i].title;
            lines[i] = kCatalogue[i].line;
        }
        for (int i = 0; i <= kMaxCountdown; ++i) {
            closeIn[i] = "Close in " + std::to_string(i);
            rewardIn[i] = "Reward in " + std::to_string(i);
        }
    }
};
const Texts& OverlayTexts() {
    static const Texts texts;
    return texts;
}

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseUnsigned(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    out = v;
    return true;
}

float UnitsToPixels(float units, float dpi) { return dpi > 0 ? units * dpi / 160.0f : units; }

}  // namespace

bool ParseAdsOption(std::string_view text, LocalAdConfig& out, std::string& error) {
    if (text == "off") {
        out.off = true;
        return true;
    }
    LocalAdConfig c = out;
    c.off = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view pair = text.substr(start, comma - start);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            error = "--ads: '" + std::string(pair) + "' is not off or key=value (fill, latency, seed)";
            return false;
        }
        const std::string_view key = pair.substr(0, eq), value = pair.substr(eq + 1);
        double number = 0;
        if (key == "fill") {
            if (!ParseDouble(value, number) || number < 0 || number > 1) {
                error = "--ads: fill '" + std::string(value) + "' is not a number from 0 to 1";
                return false;
            }
            c.fill = number;
        } else if (key == "latency") {
            if (!ParseDouble(value, number) || number < 0 || number > 3600) {
                error = "--ads: latency '" + std::string(value) + "' is not a number of seconds from 0 to 3600";
                return false;
            }
            c.latency = number;
        } else if (key == "seed") {
            if (!ParseUnsigned(value, c.seed)) {
                error = "--ads: seed '" + std::string(value) + "' is not a whole number";
                return false;
            }
        } else {
            error = "--ads: unknown key '" + std::string(key) + "' (fill, latency, seed)";
            return false;
        }
        start = comma + 1;
    }
    out = c;
    return true;
}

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

std::span<const Promotion> HouseCatalogue() { return kCatalogue; }

bool Fits(const Promotion& promotion, const PlayerSetup& setup) {
    const int cells = setup.columns * setup.rows, named = promotion.columns * promotion.rows;
    switch (promotion.suggests) {
        case Promotion::Suggests::Nothing: return true;
        case Promotion::Suggests::InstantDrop: return !setup.instantDrop;
        case Promotion::Suggests::BiggerBoard: return cells == 0 || cells < named;
        case Promotion::Suggests::SmallerBoard: return cells == 0 || cells > named;
    }
    return true;
}

struct LocalAdNetwork::Ad {
    AdPlacement placement = AdPlacement::Banner;
    std::string adUnitId;
    platform::AdSize size = platform::AdSize::SmartBanner;
    platform::AdPosition position = platform::AdPosition::Bottom;
    int x = 0, y = 0;
    std::shared_ptr<const platform::AdListener> listener;
    bool destroyed = false;
    bool loaded = false;   // holds an ad (a banner keeps showing it through a failed refresh)
    bool visible = false;  // banners: shown
    float heightPx = 0;
    std::size_t promotion = 0;
};

// --- handles given to the game ------------------------------------------------

class LocalAdNetwork::Banner final : public platform::IBannerView {
public:
    Banner(LocalAdNetwork& net, std::shared_ptr<Ad> ad) : mNet(net), mAd(std::move(ad)) {}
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
        return mAd->loaded && !mAd->destroyed ? mAd->heightPx : 0.0f;
    }

private:
    LocalAdNetwork& mNet;
    std::shared_ptr<Ad> mAd;
};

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
            if (!mAd->loaded || mAd->destroyed || mNet.mOpen) return;
            mAd->loaded = false;  // an ad is shown once
            if (!Fits(kCatalogue[mAd->promotion], mNet.mSetup)) mAd->promotion = mNet.PickLocked();
            mNet.OpenLocked(mAd);
        }
        mNet.Trace(mAd->placement, AdOp::Show);
        mNet.Notify(mAd, AdOp::Opening);
    }
    void Destroy() override { mNet.DestroyAd(mAd); }

private:
    LocalAdNetwork& mNet;
    std::shared_ptr<Ad> mAd;
};

class LocalAdNetwork::Video final : public platform::IRewardedVideo {
public:
    Video(LocalAdNetwork& net, std::shared_ptr<Ad> ad) : mNet(net), mAd(std::move(ad)) {}
    void SetListener(platform::AdListener listener) override {
        auto shared = std::make_shared<const platform::AdListener>(std::move(listener));
        std::lock_guard lock(mNet.mLock);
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
            if (!Fits(kCatalogue[mAd->promotion], mNet.mSetup)) mAd->promotion = mNet.PickLocked();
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
    mVideo->listener = std::make_shared<const platform::AdListener>();
    mVideoHandle = std::make_unique<Video>(*this, mVideo);
    OverlayTexts();
    if (mDelivery == Delivery::Thread) mWorker = std::thread([this] { WorkerLoop(); });
}

LocalAdNetwork::~LocalAdNetwork() {
    {
        std::lock_guard lock(mLock);
        mStop = true;
        mQueue.clear();
    }
    mWake.notify_all();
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

void LocalAdNetwork::SetTextMeasure(platform::ITextRasterizer* text) {
    std::lock_guard lock(mLock);
    mText = text;
    mFitMemo = {};
}

int LocalAdNetwork::FitLocked(const std::string& text, float wanted, float width) {
    const float unit = mScreen.dpi > 0 ? mScreen.dpi / 160.0f : 1.0f;
    const int readable = std::max(kReadablePx, static_cast<int>(std::lround(kReadableUnits * unit)));
    const int want = std::max(readable, static_cast<int>(wanted));
    const int box = static_cast<int>(width);
    for (const FitMemo& m : mFitMemo)
        if (m.text == &text && m.wanted == want && m.width == box) return m.size;
    int size = want;
    for (; size > readable; --size) {
        // Bold type runs about 0.62 of its size a letter when nothing can measure it.
        const float wide = mText ? mText->Measure(text, size).width : 0.62f * static_cast<float>(size * text.size());
        if (wide <= width) break;
    }
    mFitMemo[mFitNext] = {&text, want, box, size};
    mFitNext = (mFitNext + 1) % mFitMemo.size();
    return size;
}

std::size_t LocalAdNetwork::PickLocked() {
    for (std::size_t tried = 0; tried < kCatalogueSize; ++tried) {
        const std::size_t i = (mNextPromotion + tried) % kCatalogueSize;
        if (!Fits(kCatalogue[i], mSetup)) continue;
        mNextPromotion = i + 1;
        return i;
    }
    return mNextPromotion++ % kCatalogueSize;
}

void LocalAdNetwork::RefitLocked() {
    for (const auto& ad : mBanners)
        if (ad->loaded && !Fits(kCatalogue[ad->promotion], mSetup)) ad->promotion = PickLocked();
    if (mOpen && !Fits(kCatalogue[mOpen->ad->promotion], mSetup)) mOpen->ad->promotion = PickLocked();
}

std::optional<std::size_t> LocalAdNetwork::openPromotion() const {
    std::lock_guard lock(mLock);
    if (!mOpen) return std::nullopt;
    return mOpen->ad->promotion;
}

std::optional<std::size_t> LocalAdNetwork::bannerPromotion() const {
    std::lock_guard lock(mLock);
    for (const auto& ad : mBanners)
        if (ad->visible && ad->loaded && !ad->destroyed) return ad->promotion;
    return std::nullopt;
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
    EnqueueLocked(nullptr, 0, std::move(onComplete));
}

std::unique_ptr<platform::IBannerView> LocalAdNetwork::CreateBanner(const std::string& adUnitId, platform::AdSize size,
                                                                    platform::AdPosition position, int x, int y,
                                                                    platform::AdListener listener) {
    auto ad = std::make_shared<Ad>();
    ad->placement = size == platform::AdSize::SmartBanner ? AdPlacement::Banner : AdPlacement::Rectangle;
    ad->adUnitId = adUnitId;
    ad->size = size;
    ad->position = position;
    ad->x = x;
    ad->y = y;
    ad->listener = std::make_shared<const platform::AdListener>(std::move(listener));
    {
        std::lock_guard lock(mLock);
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

bool LocalAdNetwork::NextFillLocked() {
    if (mConfig.off) return false;
    if (mConfig.fill >= 1) return true;
    // splitmix64: the same seed gives the same unfilled requests in every run.
    std::uint64_t z = (mRandom += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const double u = static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    return u < mConfig.fill;
}

void LocalAdNetwork::LoadLocked(const std::shared_ptr<Ad>& ad, const platform::AdRequest& request,
                                const std::string& adUnitId) {
    if (ad->destroyed) return;
    const bool npa = request.nonPersonalized();
    mRequests.push_back({ad->placement, adUnitId, npa});
    const bool fill = NextFillLocked();
    const std::size_t promotion = PickLocked();
    Trace(ad->placement, AdOp::Load, npa);
    std::weak_ptr<Ad> weak = ad;
    EnqueueLocked(ad, mConfig.latency, [this, weak, fill, promotion] {
        std::shared_ptr<Ad> a = weak.lock();
        if (!a) return;
        std::shared_ptr<const platform::AdListener> listener;
        {
            std::lock_guard lock(mLock);
            if (a->destroyed) return;
            if (fill) {
                a->loaded = true;
                // The player may have changed a setting while it loaded.
                a->promotion = Fits(kCatalogue[promotion], mSetup) ? promotion : PickLocked();
                if (a->size == platform::AdSize::SmartBanner)
                    a->heightPx = UnitsToPixels(
                        static_cast<float>(platform::SmartBannerHeightUnits(mScreen.width, mScreen.height, mScreen.dpi)),
                        mScreen.dpi);
                else
                    a->heightPx = UnitsToPixels(static_cast<float>(platform::kMediumRectangleHeight), mScreen.dpi);
            } else if (a->placement == AdPlacement::Interstitial || a->placement == AdPlacement::Video) {
                a->loaded = false;  // a banner keeps displaying its earlier ad
            }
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
    if (mStop) return;
    Pending p;
    p.seq = ++mSeq;
    p.ad = std::move(ad);
    p.fire = std::move(fire);
    p.dueFrame = mFrame + static_cast<std::uint64_t>(std::llround(latencySeconds * kFramesPerSecond));
    p.dueTime = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(latencySeconds));
    mQueue.push_back(std::move(p));
    if (mDelivery == Delivery::Thread) mWake.notify_one();
}

void LocalAdNetwork::DropPendingLocked(const Ad* ad) {
    std::erase_if(mQueue, [ad](const Pending& p) { return p.ad.get() == ad; });
}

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

void LocalAdNetwork::ShowBanner(const std::shared_ptr<Ad>& ad, bool shown) {
    {
        std::lock_guard lock(mLock);
        if (ad->destroyed) return;
        ad->visible = shown;
    }
    Trace(ad->placement, shown ? AdOp::Show : AdOp::Hide);
}

void LocalAdNetwork::WorkerLoop() {
    std::unique_lock lock(mLock);
    while (!mStop) {
        if (mQueue.empty()) {
            mIdle.notify_all();
            mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
            continue;
        }
        auto next = std::min_element(mQueue.begin(), mQueue.end(), [](const Pending& a, const Pending& b) {
            return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.seq < b.seq;
        });
        if (next->dueTime > std::chrono::steady_clock::now()) {
            const auto due = next->dueTime;
            mWake.wait_until(lock, due);
            continue;
        }
        std::function<void()> fire = std::move(next->fire);
        mQueue.erase(next);
        mDelivering = true;
        lock.unlock();
        fire();
        fire = nullptr;
        lock.lock();
        mDelivering = false;
    }
    mIdle.notify_all();
}

void LocalAdNetwork::WaitIdle() {
    if (mDelivery != Delivery::Thread) return;
    std::unique_lock lock(mLock);
    mIdle.wait(lock, [this] { return mStop || (mQueue.empty() && !mDelivering); });
}

void LocalAdNetwork::Tick(std::uint64_t frame, float frameSeconds) {
    bool reward = false;
    std::shared_ptr<Ad> rewarded;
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
        std::function<void()> fire;
        {
            std::lock_guard lock(mLock);
            auto next = mQueue.end();
            for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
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

// --- the overlay ------------------------------------------------------------------

LocalAdNetwork::PixelRect LocalAdNetwork::BannerRectLocked(const Ad& ad) const {
    const float sw = static_cast<float>(mScreen.width), sh = static_cast<float>(mScreen.height);
    PixelRect r;
    r.height = ad.heightPx;
    r.width = ad.size == platform::AdSize::SmartBanner
                  ? sw
                  : UnitsToPixels(static_cast<float>(platform::kMediumRectangleWidth), mScreen.dpi);
    switch (ad.position) {
        case platform::AdPosition::Custom:
            // Explicit positions are pixels from the top-left corner.
            r.x = static_cast<float>(ad.x);
            r.y = sh - static_cast<float>(ad.y) - r.height;
            break;
        case platform::AdPosition::Center:
            r.x = (sw - r.width) * 0.5f;
            r.y = (sh - r.height) * 0.5f;
            break;
        case platform::AdPosition::Top:
        case platform::AdPosition::TopLeft:
        case platform::AdPosition::TopRight:
            r.x = ad.position == platform::AdPosition::TopRight ? sw - r.width
                  : ad.position == platform::AdPosition::TopLeft ? 0
                                                                   : (sw - r.width) * 0.5f;
            r.y = sh - r.height;
            break;
        default:
            r.x = ad.position == platform::AdPosition::BottomRight ? sw - r.width
                  : ad.position == platform::AdPosition::BottomLeft ? 0
                                                                      : (sw - r.width) * 0.5f;
            r.y = 0;
            break;
    }
    return r;
}

LocalAdNetwork::PixelRect LocalAdNetwork::CloseRectLocked() const {
    const float unit = mScreen.dpi > 0 ? mScreen.dpi / 160.0f : 1.0f;
    const float w = 96 * unit, h = 40 * unit, margin = 16 * unit;
    const float sw = static_cast<float>(mScreen.width), sh = static_cast<float>(mScreen.height);
    const float top = mScreen.safeArea.height > 0 ? mScreen.safeArea.y + mScreen.safeArea.height : sh;
    return {sw - w - margin, top - h - margin, w, h};
}

std::optional<LocalAdNetwork::PixelRect> LocalAdNetwork::closeButtonRect() const {
    std::lock_guard lock(mLock);
    if (!mOpen) return std::nullopt;
    return CloseRectLocked();
}

void LocalAdNetwork::Collect(std::vector<platform::AdOverlayItem>& out) {
    out.clear();
    const Texts& texts = OverlayTexts();
    std::lock_guard lock(mLock);
    const float unit = mScreen.dpi > 0 ? mScreen.dpi / 160.0f : 1.0f;
    auto add = [&](platform::AdOverlayKind kind, const PixelRect& r, float cr, float cg, float cb, float ca,
                   const std::string* text, int fontSize, int countdown = 0) {
        platform::AdOverlayItem item;
        item.kind = kind;
        item.x = r.x;
        item.y = r.y;
        item.width = r.width;
        item.height = r.height;
        item.r = cr;
        item.g = cg;
        item.b = cb;
        item.a = ca;
        item.text = text;
        item.fontSize = fontSize;
        item.countdown = countdown;
        out.push_back(item);
    };
    for (const auto& ad : mBanners) {
        if (!ad->visible || !ad->loaded || ad->destroyed) continue;
        const PixelRect r = BannerRectLocked(*ad);
        const Promotion& p = kCatalogue[ad->promotion];
        add(platform::AdOverlayKind::Rect, r, p.r, p.g, p.b, 1, nullptr, 0);
        // The tag sits in the top left corner; the lines keep clear of it on both sides.
        const float tagW = 28 * unit, tagH = 16 * unit, side = tagW + 4 * unit;
        const float textW = std::max(0.0f, r.width - 2 * side);
        const std::string& title = texts.titles[ad->promotion];
        const std::string& line = texts.lines[ad->promotion];
        const float readable = std::max(static_cast<float>(kReadablePx), kReadableUnits * unit);
        if (ad->size == platform::AdSize::SmartBanner) {
            if (r.height * 0.24f >= readable) {
                add(platform::AdOverlayKind::Text, {r.x + side, r.y + r.height * 0.45f, textW, r.height * 0.55f}, 1, 1, 1, 1,
                    &title, FitLocked(title, std::min(r.height * 0.36f, 22 * unit), textW));
                add(platform::AdOverlayKind::Text, {r.x + side, r.y, textW, r.height * 0.45f}, 1, 1, 1, 0.85f, &line,
                    FitLocked(line, std::min(r.height * 0.26f, 14 * unit), textW));
            } else {
                // Too low for two readable lines (a landscape phone, a small window): the line
                // alone, which says what the promotion offers.
                add(platform::AdOverlayKind::Text, {r.x + side, r.y, textW, r.height}, 1, 1, 1, 1, &line,
                    FitLocked(line, std::min(r.height * 0.5f, 16 * unit), textW));
            }
        } else {
            add(platform::AdOverlayKind::Text, {r.x + side, r.y + r.height * 0.5f, textW, r.height * 0.3f}, 1, 1, 1, 1,
                &title, FitLocked(title, std::min(r.height * 0.36f, 22 * unit), textW));
            add(platform::AdOverlayKind::Text, {r.x + side, r.y + r.height * 0.25f, textW, r.height * 0.2f}, 1, 1, 1, 0.85f,
                &line, FitLocked(line, std::min(r.height * 0.24f, 14 * unit), textW));
        }
        add(platform::AdOverlayKind::Text, {r.x + 2 * unit, r.y + r.height - tagH, tagW, tagH}, 1, 1, 1, 0.7f, &texts.adTag,
            static_cast<int>(std::max(readable, 11 * unit)));
    }
    if (!mOpen) return;
    const Ad& ad = *mOpen->ad;
    const float sw = static_cast<float>(mScreen.width), sh = static_cast<float>(mScreen.height);
    const Promotion& p = kCatalogue[ad.promotion];
    add(platform::AdOverlayKind::Rect, {0, 0, sw, sh}, p.r * 0.35f, p.g * 0.35f, p.b * 0.35f, 1, nullptr, 0);
    add(platform::AdOverlayKind::Rect, {sw * 0.08f, sh * 0.3f, sw * 0.84f, sh * 0.4f}, p.r, p.g, p.b, 1, nullptr, 0);
    // Smaller type where a line would run past the card (a small window).
    add(platform::AdOverlayKind::Text, {sw * 0.08f, sh * 0.52f, sw * 0.84f, sh * 0.1f}, 1, 1, 1, 1,
        &texts.titles[ad.promotion], FitLocked(texts.titles[ad.promotion], 32 * unit, sw * 0.8f));
    add(platform::AdOverlayKind::Text, {sw * 0.08f, sh * 0.42f, sw * 0.84f, sh * 0.08f}, 1, 1, 1, 0.85f,
        &texts.lines[ad.promotion], FitLocked(texts.lines[ad.promotion], 18 * unit, sw * 0.8f));
    const bool video = ad.placement == AdPlacement::Video;
    if (video) {
        const int left = static_cast<int>(std::ceil(std::max(0.0f, kVideoLength - mOpen->elapsed)));
        add(platform::AdOverlayKind::Text, {sw * 0.08f, sh * 0.32f, sw * 0.84f, sh * 0.08f}, 1, 1, 1, 1,
            left > 0 ? &texts.rewardIn[std::min(left, kMaxCountdown)] : &texts.rewarded, static_cast<int>(18 * unit));
    }
    // Marked as an ad as the banners are, in the corner facing the close button.
    const PixelRect close = CloseRectLocked();
    const float safeLeft = mScreen.safeArea.width > 0 ? mScreen.safeArea.x : 0.0f;
    add(platform::AdOverlayKind::Text, {safeLeft + 16 * unit, close.y, 40 * unit, close.height}, 1, 1, 1, 0.8f, &texts.adTag,
        static_cast<int>(16 * unit));
    const float closeAt = video ? kVideoLength : kCloseDelay;
    const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0f, closeAt - mOpen->elapsed)));
    if (secondsLeft == 0 && (!mOutlineAfterKeysOnly || mOpen->keys)) {
        // The focus outline the game's own buttons wear, in its colour, just outside the button;
        // the button comes last, on top.
        const float t = std::max(2.0f, 3 * unit);
        const PixelRect edges[] = {{close.x - t, close.y - t, close.width + 2 * t, t},
                                   {close.x - t, close.y + close.height, close.width + 2 * t, t},
                                   {close.x - t, close.y, t, close.height},
                                   {close.x + close.width, close.y, t, close.height}};
        for (const PixelRect& e : edges) add(platform::AdOverlayKind::Rect, e, 1.0f, 0.84f, 0.25f, 1, nullptr, 0);
    }
    add(platform::AdOverlayKind::CloseButton, close, 0, 0, 0, secondsLeft > 0 ? 0.4f : 0.75f,
        secondsLeft > 0 ? &texts.closeIn[std::min(secondsLeft, kMaxCountdown)] : &texts.close,
        static_cast<int>(14 * unit), secondsLeft);
}

bool LocalAdNetwork::capturesInput() const {
    std::lock_guard lock(mLock);
    return mOpen.has_value();
}

bool LocalAdNetwork::quiet() const {
    std::lock_guard lock(mLock);
    // The delivery thread hands its results to the main thread itself, which wakes it.
    return !mOpen && (mDelivery == Delivery::Thread || mQueue.empty());
}

bool LocalAdNetwork::HitTest(float x, float y) const {
    std::lock_guard lock(mLock);
    if (mOpen) return true;
    for (const auto& ad : mBanners)
        if (ad->visible && ad->loaded && !ad->destroyed && BannerRectLocked(*ad).Contains(x, y)) return true;
    return false;
}

void LocalAdNetwork::OpenLocked(const std::shared_ptr<Ad>& ad) {
    mOpen = Open{ad, 0, false};
    ++mFullScreenChanges;
}

void LocalAdNetwork::CloseLocked() {
    mOpen.reset();
    ++mFullScreenChanges;
}

std::uint32_t LocalAdNetwork::fullScreenChanges() const {
    std::lock_guard lock(mLock);
    return mFullScreenChanges;
}

bool LocalAdNetwork::CloseOpenLocked() {
    if (!mOpen) return false;
    const bool video = mOpen->ad->placement == AdPlacement::Video;
    if (mOpen->elapsed < (video ? kVideoLength : kCloseDelay)) return false;
    return true;
}

bool LocalAdNetwork::Tap(float x, float y) {
    std::shared_ptr<Ad> clicked, closed;
    {
        std::lock_guard lock(mLock);
        if (mOpen) {
            // Taps meant for the game before the ad came up are not clicks.
            if (mOpen->elapsed < kTapGuard) return true;
            if (CloseRectLocked().Contains(x, y)) {
                if (CloseOpenLocked()) {
                    closed = mOpen->ad;
                    CloseLocked();
                }
            } else {
                clicked = mOpen->ad;
            }
        } else {
            // The topmost banner under the tap.
            for (auto it = mBanners.rbegin(); it != mBanners.rend(); ++it) {
                const Ad& ad = **it;
                if (ad.visible && ad.loaded && !ad.destroyed && BannerRectLocked(ad).Contains(x, y)) {
                    clicked = *it;
                    break;
                }
            }
            if (!clicked) return false;
        }
    }
    if (closed) Notify(closed, AdOp::Closed);
    if (clicked) Click(clicked);
    return true;
}

void LocalAdNetwork::Click(const std::shared_ptr<Ad>& ad) {
    if (mOpener) mOpener->Open(kCatalogue[ad->promotion].url);
    Notify(ad, AdOp::Leave);
}

bool LocalAdNetwork::KeyDown(platform::Key key) {
    std::shared_ptr<Ad> closed;
    {
        std::lock_guard lock(mLock);
        if (!mOpen) return false;
        mOpen->keys = true;
        // Close is the one button and has the focus: once it can close, Return presses it and
        // the back key closes as it does; during the countdown neither does anything.
        if ((key == platform::Key::Escape || key == platform::Key::Return) && CloseOpenLocked()) {
            closed = mOpen->ad;
            CloseLocked();
        }
    }
    if (closed) Notify(closed, AdOp::Closed);
    return true;
}

bool LocalAdNetwork::Press(std::string_view path) {
    if (path != "Ads/Close") return false;
    std::shared_ptr<Ad> closed;
    {
        std::lock_guard lock(mLock);
        if (!CloseOpenLocked()) return false;
        closed = mOpen->ad;
        CloseLocked();
    }
    Notify(closed, AdOp::Closed);
    return true;
}

}  // namespace services
