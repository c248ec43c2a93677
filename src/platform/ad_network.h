#pragma once
// The ad network as the game sees it: banner views, one interstitial object per placement,
// one shared rewarded-video object, and their notifications.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class AdSize { SmartBanner,
                    MediumRectangle };
enum class AdPosition { Top,
                        Bottom,
                        TopLeft,
                        TopRight,
                        BottomLeft,
                        BottomRight,
                        Center,
                        Custom };

// The medium rectangle, in density-independent units.
inline constexpr int kMediumRectangleWidth = 300;
inline constexpr int kMediumRectangleHeight = 250;

// The smart banner's height in density-independent units, as a network picks it from the
// screen. Without a known dpi the same tests run on pixels.
inline int SmartBannerHeightUnits(int widthPx, int heightPx, float dpi) {
    const bool landscape = widthPx >= heightPx;
    if (dpi > 0) {
        const float w = static_cast<float>(widthPx) / dpi, h = static_cast<float>(heightPx) / dpi;
        const float diagonal = std::sqrt(w * w + h * h);
        const float units = static_cast<float>(heightPx) / (dpi / 160.0f);
        if (diagonal > 0) {
            if (landscape && units <= 400 && diagonal < 7) return 32;
            return units <= 720 ? 50 : 90;
        }
    }
    if (landscape && heightPx <= 400) return 32;
    return heightPx <= 720 ? 50 : 90;
}

struct AdRequest {
    std::map<std::string, std::string> extras;  // "npa" = "1" for non-personalised ads

    bool nonPersonalized() const {
        auto it = extras.find("npa");
        return it != extras.end() && it->second == "1";
    }
};

// Notifications may arrive on any thread; receivers hand them to the main thread.
// onLoaded carries a load-failure record when the network reports a failed load as loaded.
struct AdListener {
    std::function<void(const std::optional<std::string>& failure)> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onLeavingApplication;
    std::function<void(const std::string& type, double amount)> onRewarded;
};

class IBannerView {
public:
    virtual ~IBannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the view off the screen for good; no notification follows.
    virtual void Destroy() = 0;
    // 0 while the view shows nothing.
    virtual float GetHeightInPixels() const = 0;
};

class IInterstitial {
public:
    virtual ~IInterstitial() = default;
    // The same object may be loaded again after it has been shown.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;
    // Replaces the notifications' receiver; an empty listener detaches it.
    virtual void SetListener(AdListener listener) = 0;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    // onComplete may run on any thread.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // x and y are used for AdPosition::Custom, in pixels from the top-left corner.
    virtual std::unique_ptr<IBannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position,
                                                      int x, int y, AdListener listener) = 0;
    virtual std::unique_ptr<IInterstitial> CreateInterstitial(const std::string& adUnitId, AdListener listener) = 0;
    // One shared object for the whole app, owned by the network.
    virtual IRewardedVideo& RewardedVideo() = 0;
};

}  // namespace platform
