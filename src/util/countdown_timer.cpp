#include "util/countdown_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The shortest text that reads back as the same float (10, 2.5, 0.1), written with snprintf:
// libc++ has no float to_chars to lean on.
std::string NumberText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char buf[64];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    // %g turns 10 into 1e+01 at one digit; plain decimals below ten million, as a general format writes them.
    const double magnitude = std::fabs(static_cast<double>(v));
    if (std::strchr(buf, 'e') && magnitude >= 1e-5 && magnitude < 1e7) {
        const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(v));
    }
    return buf;
}

}  // namespace

void CountdownTimer::Start() {
    mActive = true;
    mFinished = false;
    mTimeLeft = mInitTime;
}

void CountdownTimer::Start(float initTime) {
    mActive = true;
    mTimeLeft = initTime;
    mFinished = false;
}

void CountdownTimer::Update(float deltaTime) {
    if (!mActive) return;
    mTimeLeft -= deltaTime;
    if (mTimeLeft <= 0) {
        mFinished = true;
        mTimeLeft = 0;
        mActive = false;
    }
}

void CountdownTimer::Stop() {
    mActive = false;
    mFinished = false;
    mTimeLeft = mInitTime;
}

std::string CountdownTimer::ToString() const {
    return "[Countdown: active=" + std::string(mActive ? "True" : "False") + ", initTime=" + NumberText(mInitTime) +
           ", elapsedTime=" + NumberText(elapsedTime()) + ", timeLeft=" + NumberText(mTimeLeft) + "]";
}
