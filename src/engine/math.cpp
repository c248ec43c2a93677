/*
 * Builds quaternions from degrees, turns them back into Euler angles and clips rectangles. Euler()
 * chains three AngleAxis() turns and ToEuler() undoes exactly that order, so the two must change
 * together.
 */
#include "engine/math.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign, so -90 becomes 270. A tiny negative can round up to exactly 360 here,
    // which the next line turns into 0.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (len == 0) return {};
    const float half = degrees * kDegToRad * 0.5f;
    // Dividing by the length lets the axis have any nonzero length.
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
    // z first, then x, then y: q = qy * qx * qz
    const Quat qx = AngleAxis(d.x, {1, 0, 0});
    const Quat qy = AngleAxis(d.y, {0, 1, 0});
    const Quat qz = AngleAxis(d.z, {0, 0, 1});
    return qy * qx * qz;
}

Vec3 Quat::ToEuler() const {
    // Inverse of Euler() for the y * x * z order.
    const float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // Near a quarter turn about x, y and z turn about the same axis, so z is set to 0 and y
    // carries both.
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that only touch count as empty: x spans 0..4 and 4..9 give x 4 with zero size.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
