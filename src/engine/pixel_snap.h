#pragma once
// How a rect's edges land on whole pixels, shared by every back end that draws, so the board's
// grid lines look alike everywhere and a picture diff knows what will be drawn.
#include <algorithm>
#include <cmath>

namespace engine {

// Below this many pixels a rect is a line: it keeps one width wherever it lies.
inline constexpr float kThinPixels = 4;

// The pixel edges [o0, o1) of the span [lo, hi).
inline void SnapSpan(float lo, float hi, float& o0, float& o1) {
    const float length = hi - lo;
    if (length < kThinPixels) {
        const float w = std::max(1.0f, std::round(length));
        o0 = std::round((lo + hi) * 0.5f - w * 0.5f);
        o1 = o0 + w;
    } else {
        o0 = std::round(lo);
        o1 = std::round(hi);
    }
}

}  // namespace engine
