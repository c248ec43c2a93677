#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Object;

// Root of a UI tree. The canvas covers the whole screen; one canvas unit is
// scaleFactor pixels, so layouts written for the reference resolution fit any screen
// once the game sets the factor from the screen metrics.
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    Canvas() : Component(ComponentKind::Canvas) {}

    float scaleFactor = 1;  // pixels per canvas unit
    int sortingOrder = 0;   // canvases draw in this order, later ones on top

    // The screen in canvas units.
    Vec2 size() const;
    Rect rect() const { return {0, 0, size().x, size().y}; }
    float pixelsPerUnit() const { return scaleFactor > 0 ? scaleFactor : 1; }

    // The nearest canvas on the object or above it.
    static Canvas* Of(const Object& obj);
};

}  // namespace engine
