#pragma once
// One view of the local ad network (a banner, an interstitial or the video), shared by the
// network's parts: its lifecycle, the promotions it carries, its layout and its input.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ad_network.h"
#include "services/local_ad_network.h"

namespace services {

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

// Density-independent units (160 a inch) to pixels; without a density the units are pixels.
inline float UnitsToPixels(float units, float dpi) { return dpi > 0 ? units * dpi / 160.0f : units; }

}  // namespace services
