#include "backends/web/web_display.h"

#include <algorithm>
#include <cmath>

#include "backends/web/web_js.h"

namespace backends::web {
namespace {
constexpr float kCssDpi = 96.0f;  // a CSS pixel is a 96th of an inch
constexpr int kMaxSide = 8192;    // what a canvas surely holds
}  // namespace

bool WebDisplay::Refresh() {
    double s[3] = {0, 0, 1};
    bf_screen(s);
    const double ratio = std::isfinite(s[2]) && s[2] > 0 ? std::clamp(s[2], 0.25, 8.0) : 1.0;
    const int w = std::clamp(static_cast<int>(std::lround(s[0] * ratio)), 1, kMaxSide);
    const int h = std::clamp(static_cast<int>(std::lround(s[1] * ratio)), 1, kMaxSide);
    const bool changed = w != mMetrics.width || h != mMetrics.height || static_cast<float>(ratio) != mRatio;
    mRatio = static_cast<float>(ratio);
    mMetrics.width = w;
    mMetrics.height = h;
    mMetrics.dpi = kCssDpi * mRatio;
    mMetrics.orientation = w > h ? platform::DeviceOrientation::LandscapeLeft : platform::DeviceOrientation::Portrait;
    mMetrics.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    return changed;
}

}  // namespace backends::web
