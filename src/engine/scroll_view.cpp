/*
 * Scrolls by shifting the content's anchoredPosition.y. Viewport and content are compared as
 * canvas rects, with y growing upwards, and the resulting distance goes to MoveContent.
 * ScrollIntoView works through ScrollBy and so shares its bounds.
 */
#include "engine/scroll_view.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

void ScrollView::MoveContent(RectTransform& rt, Rect contentRect, float dy) {
    if (dy == 0) return;
    // Canvas distance to the content's own units: its parents may be scaled.
    const float own = rt.rect().height;
    // Content 200 units high that covers 100 on the canvas has scale 0.5, so a dy of 10 shifts it
    // by 20. A zero height falls back to 1.
    const float scale = own != 0 && contentRect.height != 0 ? contentRect.height / own : 1;
    rt.anchoredPosition.y += dy / scale;
}

void ScrollView::ScrollBy(float delta) {
    RectTransform* rt = content.get();
    if (!rt || !vertical) return;
    const Rect view = RectTransform::SpaceOf(*object()).CanvasRect();
    const Rect c = rt->WorldRect();
    float dy;
    if (c.height <= view.height) {
        // Delta is ignored: short content snaps to the top.
        dy = view.yMax() - c.yMax();
    } else {
        const float lowest = view.yMax() - c.yMax();  // top edges level
        const float highest = view.y - c.y;           // bottom edges level
        // For a view from 0 to 100 and content from -150 to 150 the limits are -50 and 150, so a
        // delta of 500 gives 150.
        dy = std::clamp(delta, lowest, highest);
    }
    MoveContent(*rt, c, dy);
}

float ScrollView::verticalNormalizedPosition() const {
    const RectTransform* rt = content.get();
    if (!rt) return 1;
    const Rect view = RectTransform::SpaceOf(*object()).CanvasRect();
    const Rect c = rt->WorldRect();
    const float range = c.height - view.height;
    if (range <= 0) return 1;
    // In that example the top is 50 above the view in a range of 200, giving 0.75.
    return std::clamp(1 - (c.yMax() - view.yMax()) / range, 0.0f, 1.0f);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    RectTransform* rt = content.get();
    if (!rt) return;
    const Rect view = RectTransform::SpaceOf(*object()).CanvasRect();
    const Rect c = rt->WorldRect();
    const float range = std::max(c.height - view.height, 0.0f);
    const float wantedTop = view.yMax() + (1 - std::clamp(value, 0.0f, 1.0f)) * range;
    MoveContent(*rt, c, wantedTop - c.yMax());
}

void ScrollView::ScrollIntoView(const Object& o) {
    RectTransform* rt = content.get();
    if (!rt || !vertical) return;
    const Object* item = &o;
    while (item->parent() && item->parent() != rt->object()) item = item->parent();
    // Also reached when o is the content itself.
    if (!item->parent()) return;  // not in this list
    const RectTransform* itemRT = item->GetComponent<RectTransform>();
    if (!itemRT) return;
    const Rect view = RectTransform::SpaceOf(*object()).CanvasRect();
    const Rect r = itemRT->WorldRect();
    // Up when it hangs below the view, down when it sticks out above; a taller item shows its top.
    float dy = 0;
    if (r.yMax() > view.yMax() || r.height > view.height)
        dy = view.yMax() - r.yMax();
    else if (r.y < view.y)
        dy = view.y - r.y;
    // Called even when dy is 0, which still pulls the content within bounds.
    ScrollBy(dy);
}

}  // namespace engine
