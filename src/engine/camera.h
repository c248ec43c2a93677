#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Engine;

// Orthographic camera looking along +z from its object: x right, y up, the view
// centred on the object's position. Its z rotation turns the view; scale is ignored.
class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    Camera() : Component(ComponentKind::Camera) {}

    float orthographicSize = 5;  // half the visible height, world units
    Color backgroundColor{0.07f, 0.08f, 0.12f, 1};

    // The first live, enabled camera on an active object, in creation order.
    static Camera* main();
    static Camera* MainOf(const Engine& engine);

    // Screen pixels per world unit for the engine's current screen.
    float pixelsPerUnit() const;
    // Pixels, origin at the bottom left of the screen.
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // On the z = 0 plane, where the game's 2D objects live.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    // Visible world rectangle (ignores rotation).
    Rect WorldViewRect() const;
};

}  // namespace engine
