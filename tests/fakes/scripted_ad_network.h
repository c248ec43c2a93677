/*
 * Plays an ad network under the test's control. Creating an ad makes a shared record, held both by
 * the handle given to the app and by the network's slot for that kind. Calls on the handle are
 * logged and update the record; the Fire methods look up the slot and run the listener stored
 * there. Loading never answers by itself: the test must fire the outcome, while Initialize
 * completes inside its own call.
 */
#pragma once
// An ad network that does only what the test says: it records every call as a line
// ("banner load npa", "rectangle create custom 2260,280") and raises a notification when the
// test fires it, on the test's thread or on a thread of its own that is joined.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ad_network.h"

namespace fakes {

class ScriptedAdNetwork : public platform::IAdNetwork {
public:
    enum class Kind { Banner,
                      Rectangle,
                      Interstitial,
                      Video };

    // State shared between the app's handle and the network, so a test can still inspect an ad or
    // notify its listener after the app has dropped the handle.
    struct Ad {
        Kind kind = Kind::Banner;
        platform::AdListener listener;
        bool loaded = false;  // interstitial and video: what IsLoaded answers
        float height = 0;     // banners: what GetHeightInPixels answers
        bool destroyed = false;
    };

    // Written by calls into the network; firing a notification adds no line of its own, so new
    // lines after one come from the listener's reaction.
    std::vector<std::string> calls;
    std::vector<bool> npaOfLoads;  // one entry per load, in order
    int initializeCount = 0;

    // Forgets every object and call, as a fresh network.
    void Reset() {
        calls.clear();
        npaOfLoads.clear();
        initializeCount = 0;
        mBanner.reset();
        mRectangle.reset();
        mInterstitial.reset();
        // Replaced, not emptied, because the video code uses this record without a null check. The
        // new one has no listener, so the app must attach again.
        mVideo = std::make_shared<Ad>(Ad{Kind::Video, {}, false, 0, false});
    }

    void Initialize(std::function<void()> onComplete) override {
        ++initializeCount;
        // Runs on the caller's thread before Initialize returns.
        if (onComplete) onComplete();
    }

    std::unique_ptr<platform::IBannerView> CreateBanner(const std::string&, platform::AdSize size,
                                                        platform::AdPosition position, int x, int y,
                                                        platform::AdListener listener) override {
        auto ad = std::make_shared<Ad>();
        // Size alone decides the kind: whatever is not a smart banner is logged and stored as a
        // rectangle.
        ad->kind = size == platform::AdSize::SmartBanner ? Kind::Banner : Kind::Rectangle;
        ad->listener = std::move(listener);
        // Coordinates appear for a custom position only, as in "custom 2260,280"; for the others x
        // and y are ignored.
        std::string where = position == platform::AdPosition::Bottom   ? "bottom"
                            : position == platform::AdPosition::Center ? "center"
                            : position == platform::AdPosition::Custom
                                ? "custom " + std::to_string(x) + "," + std::to_string(y)
                                : "other";
        calls.push_back(Name(ad->kind) + " create " + where);
        // Current returns the slot by reference, so this replaces its ad. The earlier ad lives on
        // while its handle does, but notifications no longer reach it.
        Current(ad->kind) = ad;
        return std::make_unique<Banner>(*this, ad);
    }

    std::unique_ptr<platform::IInterstitial> CreateInterstitial(const std::string&,
                                                                platform::AdListener listener) override {
        auto ad = std::make_shared<Ad>();
        ad->kind = Kind::Interstitial;
        ad->listener = std::move(listener);
        calls.push_back("interstitial create");
        mInterstitial = ad;
        return std::make_unique<Interstitial>(*this, ad);
    }

    platform::IRewardedVideo& RewardedVideo() override { return mVideoHandle; }

    // The last object of a kind (the one a notification goes to).
    Ad* ad(Kind kind) { return Current(kind).get(); }

    // Notifications, as the network would send them. onAnotherThread runs the listener on a
    // fresh thread and joins it.
    void FireLoaded(Kind kind, bool onAnotherThread = false) {
        // Does nothing when no ad of this kind has been created.
        if (Ad* a = ad(kind)) {
            // Set before the listener runs, so a listener that asks IsLoaded gets true. Banner
            // handles have no such query.
            if (kind == Kind::Interstitial || kind == Kind::Video) a->loaded = true;
            Run([a] { if (a->listener.onLoaded) a->listener.onLoaded(std::nullopt); }, onAnotherThread);
        }
    }
    void FireLoadedWithFailure(Kind kind) {
        // Calls onLoaded with an error text in place of nullopt and leaves the loaded flag as it
        // was, so the app has to look at the argument.
        if (Ad* a = ad(kind); a && a->listener.onLoaded) a->listener.onLoaded(std::string("internal error"));
    }
    void FireFailed(Kind kind, bool onAnotherThread = false) {
        // The loaded flag needs no change here, since the load request already cleared it.
        if (Ad* a = ad(kind)) Run([a] { if (a->listener.onFailedToLoad) a->listener.onFailedToLoad("no fill"); }, onAnotherThread);
    }
    void FireLeaving(Kind kind) {
        if (Ad* a = ad(kind); a && a->listener.onLeavingApplication) a->listener.onLeavingApplication();
    }
    void FireOpening(Kind kind) {
        if (Ad* a = ad(kind); a && a->listener.onOpening) a->listener.onOpening();
    }
    void FireClosed(Kind kind) {
        if (Ad* a = ad(kind); a && a->listener.onClosed) a->listener.onClosed();
    }
    void FireRewarded() {
        if (mVideo->listener.onRewarded) mVideo->listener.onRewarded("coins", 10);
    }
    // Judged by onLoaded alone, the same test that chooses between "video attach" and "video
    // detach".
    bool videoListenerAttached() const { return static_cast<bool>(mVideo->listener.onLoaded); }

    static std::string Name(Kind kind) {
        switch (kind) {
            case Kind::Banner: return "banner";
            case Kind::Rectangle: return "rectangle";
            case Kind::Interstitial: return "interstitial";
            case Kind::Video: return "video";
        }
        // Reached only by a value outside the enum.
        return "";
    }

private:
    // Waits for the other thread, so a test can check results straight after firing. The listener
    // must not itself wait for the calling thread, or both would hang.
    static void Run(const std::function<void()>& fn, bool onAnotherThread) {
        if (onAnotherThread)
            std::thread(fn).join();
        else
            fn();
    }

    std::shared_ptr<Ad>& Current(Kind kind) {
        switch (kind) {
            case Kind::Banner: return mBanner;
            case Kind::Rectangle: return mRectangle;
            case Kind::Interstitial: return mInterstitial;
            case Kind::Video: return mVideo;
        }
        return mBanner;
    }

    // Shared by the handles of each kind. It logs the request, for example "interstitial load
    // npa", and clears the loaded flag, so a full-screen ad is not ready again until FireLoaded.
    void Load(Ad& a, const platform::AdRequest& request) {
        const bool npa = request.nonPersonalized();
        npaOfLoads.push_back(npa);
        calls.push_back(Name(a.kind) + (npa ? " load npa" : " load"));
        if (a.kind == Kind::Interstitial || a.kind == Kind::Video) a.loaded = false;
    }

    class Banner final : public platform::IBannerView {
    public:
        Banner(ScriptedAdNetwork& n, std::shared_ptr<Ad> a) : mNet(n), mAd(std::move(a)) {}
        void LoadAd(const platform::AdRequest& r) override { mNet.Load(*mAd, r); }
        void Show() override { mNet.calls.push_back(Name(mAd->kind) + " show"); }
        void Hide() override { mNet.calls.push_back(Name(mAd->kind) + " hide"); }
        // Marks and logs without releasing the record, which lets a test check the flag and fire a
        // late notification.
        void Destroy() override {
            mAd->destroyed = true;
            mNet.calls.push_back(Name(mAd->kind) + " destroy");
        }
        float GetHeightInPixels() const override { return mAd->height; }

    private:
        ScriptedAdNetwork& mNet;
        std::shared_ptr<Ad> mAd;
    };

    class Interstitial final : public platform::IInterstitial {
    public:
        Interstitial(ScriptedAdNetwork& n, std::shared_ptr<Ad> a) : mNet(n), mAd(std::move(a)) {}
        void LoadAd(const platform::AdRequest& r) override { mNet.Load(*mAd, r); }
        bool IsLoaded() const override { return mAd->loaded; }
        // Showing uses the ad up: IsLoaded stays false until another load is fired as complete.
        // The call is logged whether or not an ad was loaded.
        void Show() override {
            mAd->loaded = false;
            mNet.calls.push_back("interstitial show");
        }
        void Destroy() override {
            mAd->destroyed = true;
            mNet.calls.push_back("interstitial destroy");
        }

    private:
        ScriptedAdNetwork& mNet;
        std::shared_ptr<Ad> mAd;
    };

    class Video final : public platform::IRewardedVideo {
    public:
        explicit Video(ScriptedAdNetwork& n) : mNet(n) {}
        void SetListener(platform::AdListener listener) override {
            mNet.mVideo->listener = std::move(listener);
            // Reads the stored listener because the parameter has just been moved from. A listener
            // without onLoaded, such as a default one, counts as detaching.
            mNet.calls.push_back(mNet.mVideo->listener.onLoaded ? "video attach" : "video detach");
        }
        // Reaches the record through the network each time instead of keeping its own pointer, so
        // the same handle works on the new record after Reset.
        void LoadAd(const platform::AdRequest& r, const std::string&) override { mNet.Load(*mNet.mVideo, r); }
        bool IsLoaded() const override { return mNet.mVideo->loaded; }
        void Show() override {
            mNet.mVideo->loaded = false;
            mNet.calls.push_back("video show");
        }

    private:
        ScriptedAdNetwork& mNet;
    };

    // Empty until the first create of each kind, which is why the Fire methods check for null.
    std::shared_ptr<Ad> mBanner, mRectangle, mInterstitial;
    // Exists from the start, as the app can attach a listener to the video without creating
    // anything first.
    std::shared_ptr<Ad> mVideo = std::make_shared<Ad>(Ad{Kind::Video, {}, false, 0, false});
    Video mVideoHandle{*this};
};

}  // namespace fakes
