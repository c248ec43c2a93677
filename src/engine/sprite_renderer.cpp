/*
 * Derives a sprite's drawn size and angle from its object's world transform, caching the angle
 * against the last rotation seen.
 */
#include "engine/sprite_renderer.h"

#include <cmath>

#include "engine/object.h"

namespace engine {

Vec2 SpriteRenderer::WorldSize() const {
    if (!sprite || sprite->pixelsPerUnit <= 0) return {};
    const Vec3 s = object()->lossyScale();
    // A 256 pixel width at 128 pixels per unit and scale -1.5 gives 3 units; mirroring does not
    // make the size negative.
    return {static_cast<float>(sprite->width) / sprite->pixelsPerUnit * std::fabs(s.x),
            static_cast<float>(sprite->height) / sprite->pixelsPerUnit * std::fabs(s.y)};
}

float SpriteRenderer::WorldAngle() const {
    const Quat q = object()->rotation();
    if (!(q == mAngleRotation)) {
        mAngleRotation = q;
        mAngle = WorldAngleZ(*object());
    }
    return mAngle;
}

float WorldAngleZ(const Object& obj) {
    const Quat q = obj.rotation();
    if (q.isIdentity()) return 0;
    const Vec3 x = q * Vec3{1, 0, 0};
    // The x axis points straight along z, so it has no direction in the plane.
    if (x.x == 0 && x.y == 0) return 0;
    return std::atan2(x.y, x.x) * (180.0f / 3.14159265f);
}

}  // namespace engine
