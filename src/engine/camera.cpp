/*
 * Converts between world units and screen pixels for an orthographic view. The conversions share
 * pixelsPerUnit, which depends on the screen height and not its width, and those that divide by it
 * deal with zero first.
 */
#include "engine/camera.h"

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

Camera* Camera::main() {
    const Engine* e = Engine::Current();
    return e ? MainOf(*e) : nullptr;
}

Camera* Camera::MainOf(const Engine& engine) {
    for (Component* c : engine.ComponentsOfKind(ComponentKind::Camera))
        if (c->isActiveAndEnabled()) return static_cast<Camera*>(c);
    return nullptr;
}

float Camera::pixelsPerUnit() const {
    if (orthographicSize <= 0) return 0;
    // A screen 1920 pixels high with size 5 shows 10 units, so 192 pixels each.
    return static_cast<float>(object()->engine().screen().height) / (2 * orthographicSize);
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const auto& screen = object()->engine().screen();
    // The inverse rotation turns the world offset into the camera's own axes; ScreenToWorldPoint
    // applies the rotation itself to go back.
    const Vec3 local = object()->rotation().Inverse() * (world - object()->position());
    const float ppu = pixelsPerUnit();
    return {static_cast<float>(screen.width) * 0.5f + local.x * ppu, static_cast<float>(screen.height) * 0.5f + local.y * ppu};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 point) const {
    const auto& screen = object()->engine().screen();
    const float ppu = pixelsPerUnit();
    // Without a scale there is nothing to divide by, so every point maps to the camera's position,
    // with its z kept.
    if (ppu <= 0) return object()->position();
    const Vec3 local{(point.x - static_cast<float>(screen.width) * 0.5f) / ppu,
                     (point.y - static_cast<float>(screen.height) * 0.5f) / ppu, 0};
    Vec3 world = object()->rotation() * local + object()->position();
    world.z = 0;
    return world;
}

Rect Camera::WorldViewRect() const {
    const auto& screen = object()->engine().screen();
    const float ppu = pixelsPerUnit();
    if (ppu <= 0) return {};
    const float w = static_cast<float>(screen.width) / ppu, h = static_cast<float>(screen.height) / ppu;
    const Vec3 p = object()->position();
    return {p.x - w * 0.5f, p.y - h * 0.5f, w, h};
}

}  // namespace engine
