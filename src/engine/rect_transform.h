#pragma once
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Canvas;
class Object;

// Where an element's local space sits on its canvas: a point p of the local space
// (origin at the element's pivot) is at origin + scale * p in canvas units.
struct UiSpace {
    Vec2 origin;
    Vec2 scale{1, 1};
    Rect rect;  // the element's rectangle in its local space
    Rect CanvasRect() const;
};

// Layout rectangle of a UI element, placed against its parent's rectangle.
// The anchors are fractions of the parent rectangle; anchoredPosition is the pivot's
// offset from the anchor point the pivot picks between the anchors; sizeDelta is what
// the size adds to the span between the anchors. The object's own local position and
// scale then move and scale the element (and its children) about its pivot, so the
// transform animations work on UI the same way as in the world.
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
    RectTransform() : Component(UiPart::RectTransform) {}

public:
    enum class Axis : unsigned char { Horizontal,
                                      Vertical };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Lower-left corner relative to the lower-left anchor.
    Vec2 offsetMin() const;
    // Upper-right corner relative to the upper-right anchor.
    Vec2 offsetMax() const;
    // Move one corner, keeping the other where it is.
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fill the parent: anchors at the corners, no offsets.
    void Stretch();

    // The size along one axis becomes size, whatever the parent's size is now.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The rectangle relative to the pivot, in the element's own units (before scale).
    Rect rect() const;
    // On the canvas, in canvas units, origin at the bottom left of the screen.
    Rect WorldRect() const;
    // In screen pixels.
    Rect ScreenRect() const;

    // The local space of any object on a canvas. Objects without a RectTransform pass
    // their parent's rectangle through, moved by their local position and scale.
    static UiSpace SpaceOf(const Object& obj);
    // One step down: the child's space from its parent's.
    static UiSpace Place(const UiSpace& parent, const Object& child, const RectTransform* rt);
    // The space at the top of a canvas: the whole screen in canvas units.
    static UiSpace CanvasSpace(const Canvas& canvas);
};

}  // namespace engine
