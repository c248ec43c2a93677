#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

enum class AdSize { SmartBanner, MediumRectangle };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

struct AdRequest {
    std::map<std::string, std::string> extras;  // "npa" = "1" for non-personalised ads
};

// Notifications may arrive on any thread; receivers hand them to the main thread.
struct AdListener {
    std::function<void()> onLoaded;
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
    virtual void Destroy() = 0;
    virtual float GetHeightInPixels() const = 0;
};

class IInterstitial {
public:
    virtual ~IInterstitial() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<IBannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position,
                                                      int x, int y, AdListener listener) = 0;
    virtual std::unique_ptr<IInterstitial> CreateInterstitial(const std::string& adUnitId, AdListener listener) = 0;
    // One shared object for the whole app.
    virtual IRewardedVideo& RewardedVideo(AdListener listener) = 0;
};

}  // namespace platform
