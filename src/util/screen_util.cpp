/*
 * Answers size, density and scale questions from engine::Screen, which is read afresh on each
 * call, so a turn or resize shows at once.
 */
#include "util/screen_util.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

int ScreenUtil::width() { return engine::Screen::width(); }
int ScreenUtil::height() { return engine::Screen::height(); }
float ScreenUtil::dpi() { return engine::Screen::dpi(); }

float ScreenUtil::aspectRatio() {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    // Shorter side over longer, so turning the screen changes nothing: 1080x1920 and 1920x1080
    // both give 0.5625.
    return w < h ? w / h : h / w;
}

float ScreenUtil::displaySize() {
    const float d = dpi();
    if (d == 0) return 0;
    const float w = static_cast<float>(width()) / d, h = static_cast<float>(height()) / d;
    return std::sqrt(w * w + h * h);
}

ScreenUtil::Orientation ScreenUtil::screenOrientation() {
    // A square screen counts as landscape.
    return width() >= height() ? Orientation::Landscape : Orientation::Portrait;
}

float ScreenUtil::canvasScaler() {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    // The mean of the two side ratios: 1080x1920 gives 1, 540x1920 gives (0.5 + 1) / 2 = 0.75.
    if (screenOrientation() == Orientation::Portrait) return (w / 1080.0f + h / 1920.0f) * 0.5f;
    return (w / 1920.0f + h / 1080.0f) * 0.5f;
}

// An unknown density (0) gives 0 rather than an infinity cast to int.
int ScreenUtil::GetDP(int pixels) {
    const float d = dpi();
    return d == 0 ? 0 : static_cast<int>(160.0f / d * static_cast<float>(pixels));
}

float ScreenUtil::CalcPixels(float pixels) { return dpi() / 160.0f * pixels; }

int ScreenUtil::CalcPixels(int pixels) { return static_cast<int>(dpi() / 160.0f * static_cast<float>(pixels)); }

int ScreenUtil::SizeClassDivisor(int m) {
    if (m < 1000) return 1000;
    if (m < 1500) return 1350;
    if (m < 2000) return 1500;
    if (m < 2500) return 1800;
    return 2200;
}

float ScreenUtil::CalcDimension(float pixels) {
    const int m = std::min(width(), height());
    return static_cast<float>(m) * pixels / static_cast<float>(SizeClassDivisor(m));
}

int ScreenUtil::CalcDimension(int pixels) {
    const int m = std::min(width(), height());
    // Multiplies before the integer division, which would otherwise lose the fraction: a shorter
    // side of 1080 with 100 pixels gives 108000 / 1350 = 80.
    return (m * pixels) / SizeClassDivisor(m);
}
