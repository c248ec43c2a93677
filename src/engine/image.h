#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "engine/sprite.h"

namespace engine {

// A UI picture filling its rect: the sprite tinted by color (stretched or nine-sliced), or a plain rectangle.
class Image : public Component {
    ENGINE_COMPONENT(Image)
    Image() : Component(UiPart::Image) {}

public:
    Color color;
    const Sprite* sprite = nullptr;
    bool raycastTarget = true;  // catches touches, even when fully transparent
    // Multiplied into color when drawn; buttons show their state through it.
    Color tint;
    // Nine-slice drawing: this many picture pixels at each edge keep their shape and are drawn
    // sliceUnits canvas units wide; the middle stretches. 0 stretches the whole picture.
    // Rounded panels and buttons keep crisp corners at any size this way.
    float slice = 0;
    float sliceUnits = 0;

    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

}  // namespace engine
