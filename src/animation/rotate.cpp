#include "animation/rotate.h"

#include <cmath>

void Rotate::OnUpdate() {
    const float degrees = speed * object()->engine().time().deltaTime;
    engine::Quat q = object()->localRotation() * engine::Quat::AngleAxis(degrees, {0, 0, 1});
    // Renormalised, or a spinner left on for minutes drifts off unit length.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 0) q = {q.x / len, q.y / len, q.z / len, q.w / len};
    object()->SetLocalRotation(q);
}
