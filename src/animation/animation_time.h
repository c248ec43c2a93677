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

}  // namespace animation
