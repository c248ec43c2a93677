#pragma once
#include "engine/component.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"

namespace engine {

// A vertical list: this object's rect is the viewport, which clips its children;
// the content moves up and down inside it, never past its ends. A content shorter
// than the viewport stays at the top.
class ScrollView : public Component {
    ENGINE_COMPONENT(ScrollView)
    ScrollView() : Component(UiPart::ScrollView) {}

public:
    Ref<RectTransform> content;
    bool vertical = true;
    float scrollSensitivity = 60;  // canvas units per wheel step

    // Moves the content up by delta canvas units (down when negative), within bounds.
    void ScrollBy(float delta);
    // Pulls the content back inside the bounds, e.g. after it changed size.
    void ClampContent() { ScrollBy(0); }
    // 1 with the content's top at the viewport's top, 0 with its bottom at the viewport's bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // Scrolls as little as needed to bring the item of the content that holds o (o itself, or
    // the content's child above it) wholly into the viewport, as far as the ends allow.
    void ScrollIntoView(const Object& o);

    ENGINE_REFS(content)

private:
    // Moves the content by a distance on the canvas.
    void MoveContent(RectTransform& rt, Rect contentRect, float dy);
};

}  // namespace engine
