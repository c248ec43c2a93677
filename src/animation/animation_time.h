#pragma once
// Time steps shared by the animation components.
#include "engine/engine.h"

namespace animation {

// The frame's step: game time, or real time for things that must move while the game is
// paused (a dialog over a game at time scale 0).
inline float FrameStep(const engine::Component& c, bool unscaled) {
    const engine::TimeState& t = c.object()->engine().time();
    return unscaled ? t.unscaledDeltaTime : t.deltaTime;
}

// Progress of one frame through a run of the given length. A run of no length is over in one
// frame, but only in a frame in which time moves: a paused game keeps it where it is
// (and 0 / 0 would leave the progress NaN for good).
inline float RunProgress(float dt, float length) {
    if (length > 0) return dt / length;
    return dt > 0 ? 1.0f : 0.0f;
}

// Progress summed frame by frame in floats falls a hair short of 1 (sixty steps of 1/60 make
// 0.9999997), which would add a frame to a run of a whole second. Within this of the end (of a
// run's progress, or in seconds of a pause) a run or pause counts as over; a run then lands on
// its target.
inline constexpr float kRunEndSlack = 1e-4f;
inline bool RunOver(float progress) { return progress >= 1.0f - kRunEndSlack; }
// Progress limited to 0 to 1, exactly 1 once the run is over.
inline float RunFraction(float progress) {
    if (RunOver(progress)) return 1.0f;
    return progress > 0 ? progress : 0.0f;
}

}  // namespace animation
