/*
 * Keeps the screen metrics in step with the browser window and decides when the wake lock is held.
 * Refresh turns the page's CSS sizes into canvas pixels and tells whether anything moved.
 * SetKeepAwake and SetPlaying each store one condition, and Apply combines them.
 */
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
    double s[7] = {0, 0, 1, 0, 0, 0, 0};
    bf_screen(s);
    const double ratio = std::isfinite(s[2]) && s[2] > 0 ? std::clamp(s[2], 0.25, 8.0) : 1.0;
    // A window 390 CSS pixels wide at ratio 3 gives 1170. The lower limit of 1 keeps a collapsed
    // window from giving an empty canvas.
    const int w = std::clamp(static_cast<int>(std::lround(s[0] * ratio)), 1, kMaxSide);
    const int h = std::clamp(static_cast<int>(std::lround(s[1] * ratio)), 1, kMaxSide);
    const bool changed = w != mMetrics.width || h != mMetrics.height || static_cast<float>(ratio) != mRatio;
    mRatio = static_cast<float>(ratio);
    mMetrics.width = w;
    mMetrics.height = h;
    mMetrics.dpi = kCssDpi * mRatio;
    mMetrics.orientation = w > h ? platform::DeviceOrientation::LandscapeLeft : platform::DeviceOrientation::Portrait;
    // A notch or rounded corners: the insets, in pixels, origin at the bottom left.
    const auto inset = [&](double css) {
        // Each inset is held to 45 % of the shorter side, so two opposite ones leave at least a
        // tenth: on a width of 1000, at most 450 each.
        return std::isfinite(css) && css > 0 ? static_cast<float>(std::min(css * ratio, 0.45 * std::min(w, h))) : 0.0f;
    };
    const float top = inset(s[3]), right = inset(s[4]), bottom = inset(s[5]), left = inset(s[6]);
    const platform::SafeArea safe{left, bottom, static_cast<float>(w) - left - right, static_cast<float>(h) - top - bottom};
    const bool safeChanged = safe.x != mMetrics.safeArea.x || safe.y != mMetrics.safeArea.y ||
                             safe.width != mMetrics.safeArea.width || safe.height != mMetrics.safeArea.height;
    mMetrics.safeArea = safe;
    return changed || safeChanged;
}

void WebDisplay::SetKeepAwake(bool on) {
    mKeepAwake = on;
    Apply();
}

void WebDisplay::SetPlaying(bool playing) {
    mPlaying = playing;
    Apply();
}

void WebDisplay::Apply() {
    const bool lock = mKeepAwake && mPlaying;
    // The page is called on a change alone, so SetPlaying can be called once a frame.
    if (lock == mLocked) return;
    mLocked = lock;
    bf_wake_lock(lock ? 1 : 0);
}

}  // namespace backends::web
