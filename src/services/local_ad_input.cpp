#include "services/local_ad_network.h"
#include "services/local_ad_view.h"

namespace services {

// --- taps and keys ------------------------------------------------------------------

bool LocalAdNetwork::capturesInput() const {
    std::lock_guard lock(mLock);
    return mOpen.has_value();
}

bool LocalAdNetwork::HitTest(float x, float y) const {
    std::lock_guard lock(mLock);
    if (mOpen) return true;
    for (const auto& ad : mBanners)
        if (ad->visible && ad->loaded && !ad->destroyed && BannerRectLocked(*ad).Contains(x, y)) return true;
    return false;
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
    if (mOpener) mOpener->Open(HouseCatalogue()[ad->promotion].url);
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
