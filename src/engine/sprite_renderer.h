#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render_order.h"
#include "engine/sprite.h"

namespace engine {

// Draws a sprite centred on its object, sized by the sprite's pixels per unit and
// the object's world scale, turned by the object's world z angle.
class SpriteRenderer : public Component {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    SpriteRenderer() : Component(ComponentKind::SpriteRenderer) {}

    const Sprite* sprite = nullptr;  // nothing is drawn without one
    Color color;
    int sortingOrder = 0;  // higher draws later, over lower

    // World units, before rotation.
    Vec2 WorldSize() const;
    std::uint64_t renderSerial() const { return mSerial.value; }
    // The object's world z angle, recomputed only when its rotation changed.
    float WorldAngle() const;

private:
    RenderSerial mSerial;
    mutable Quat mAngleRotation;
    mutable float mAngle = 0;
};

// The world z angle of an object in degrees, counter-clockwise, read from where its x axis points.
float WorldAngleZ(const Object& obj);

}  // namespace engine
