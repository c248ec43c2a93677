#include "animation/swinging.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

void Swinging::OnStart() {
    mQStart = engine::Quat::AngleAxis(angleFrom, {0, 0, 1});
    mQEnd = engine::Quat::AngleAxis(-angleTo, {0, 0, 1});
    startTime = speed != 0 ? kPi / speed : 0;
}

void Swinging::OnUpdate() {
    startTime += object()->engine().time().deltaTime;
    // A swing of no speed stays at its first angle.
    const float t = speed != 0 ? (std::sin(startTime * speed + kPi / 2) + 1) * 0.5f : 0.0f;
    // The four components interpolated as they are, then made unit length: no shortest-way
    // flip, so a swing wider than 180 degrees goes the way it was drawn.
    engine::Quat q{mQStart.x + (mQEnd.x - mQStart.x) * t, mQStart.y + (mQEnd.y - mQStart.y) * t,
                   mQStart.z + (mQEnd.z - mQStart.z) * t, mQStart.w + (mQEnd.w - mQStart.w) * t};
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len < 1e-6f) return;  // halfway between a rotation and its full-turn twin: keep the last pose
    object()->SetRotation({q.x / len, q.y / len, q.z / len, q.w / len});
}
