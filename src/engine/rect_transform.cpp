/*
 * Works out where UI elements lie by walking from an object up to its canvas, or to the screen
 * when there is none, and placing each child in its parent's space on the way back down. SpaceOf
 * does the walk and Place does one step of it. Nothing is cached, so every rectangle query repeats
 * the walk and sees the current anchors, positions and scales.
 */
#include "engine/rect_transform.h"

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// A negative scale mirrors; the rectangle itself stays the right way round.
Rect Normalized(Rect r) {
    // x = 5 with width -3 covers 2 to 5, so it becomes x = 2 with width 3.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

RectTransform* RectOf(const Object& obj) {
    for (const auto& c : obj.components())
        if (c->uiPart() == UiPart::RectTransform) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

}  // namespace

Rect UiSpace::CanvasRect() const {
    return Normalized({origin.x + scale.x * rect.x, origin.y + scale.y * rect.y, scale.x * rect.width, scale.y * rect.height});
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }

Vec2 RectTransform::offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vec2{1 - pivot.x, 1 - pivot.y}); }

// The size shrinks by the corner's move d, and the pivot shifts by the share of d that leaves the
// upper-right corner in place. With pivot 0.5, size 100 and position 0, moving the minimum from
// -50 to -30 gives size 80 and position 10; the maximum stays 50.
void RectTransform::SetOffsetMin(Vec2 value) {
    const Vec2 d = value - offsetMin();
    sizeDelta = sizeDelta - d;
    anchoredPosition = anchoredPosition + Mul(d, Vec2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::SetOffsetMax(Vec2 value) {
    const Vec2 d = value - offsetMax();
    sizeDelta = sizeDelta + d;
    // Growing by d pushes the lower-left corner back by d * pivot; this shift cancels that.
    anchoredPosition = anchoredPosition + Mul(d, pivot);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Object* parent = object()->parent();
    const Rect p = parent ? SpaceOf(*parent).rect : Rect{};
    // The anchors already contribute their share of the parent, so only the rest is stored: a size
    // of 200 with anchors 0 and 1 in a parent 300 wide gives -100.
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - p.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - p.height * (anchorMax.y - anchorMin.y);
}

Rect RectTransform::rect() const { return SpaceOf(*object()).rect; }

Rect RectTransform::WorldRect() const { return SpaceOf(*object()).CanvasRect(); }

Rect RectTransform::ScreenRect() const {
    const Rect r = WorldRect();
    const Canvas* canvas = Canvas::Of(*object());
    // Without a canvas the layout is already in screen pixels, so the factor is 1.
    const float s = canvas ? canvas->pixelsPerUnit() : 1;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

UiSpace RectTransform::CanvasSpace(const Canvas& canvas) {
    UiSpace s;
    s.rect = canvas.rect();
    return s;
}

UiSpace RectTransform::SpaceOf(const Object& obj) {
    // A canvas ends the walk: its own parent and RectTransform play no part in the result.
    if (const Canvas* canvas = obj.GetComponent<Canvas>()) return CanvasSpace(*canvas);
    const Object* parent = obj.parent();
    if (!parent) {
        // Not under a canvas: lay out against the screen in pixels.
        const auto& screen = obj.engine().screen();
        UiSpace root;
        root.rect = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        return Place(root, obj, RectOf(obj));
    }
    return Place(SpaceOf(*parent), obj, RectOf(obj));
}

UiSpace RectTransform::Place(const UiSpace& parent, const Object& child, const RectTransform* rt) {
    const Vec3 lp3 = child.localPosition();
    const Vec3 ls3 = child.localScale();
    const Vec2 lp{lp3.x, lp3.y}, ls{ls3.x, ls3.y};
    UiSpace s;
    s.scale = Mul(parent.scale, ls);
    const Rect& p = parent.rect;
    if (!rt) {
        s.origin = parent.origin + Mul(parent.scale, lp);
        s.rect = p;
        // Dividing by the child's scale undoes it, so the rectangle covers the same canvas area as
        // the parent's. For x = 0, width 200, position 10 and scale 2 it becomes x = -5, width
        // 100. A zero scale cannot be undone, and the parent's rectangle stays as it is.
        if (ls.x != 0 && ls.y != 0)
            s.rect = {(p.x - lp.x) / ls.x, (p.y - lp.y) / ls.y, p.width / ls.x, p.height / ls.y};
        return s;
    }
    const Vec2 aMin{p.x + p.width * rt->anchorMin.x, p.y + p.height * rt->anchorMin.y};
    const Vec2 aMax{p.x + p.width * rt->anchorMax.x, p.y + p.height * rt->anchorMax.y};
    const Vec2 span = aMax - aMin;
    // When both anchors coincide the span is zero and sizeDelta is the whole size.
    const Vec2 size = span + rt->sizeDelta;
    const Vec2 pivotAt = aMin + Mul(span, rt->pivot) + rt->anchoredPosition + lp;
    // Only the parent's scale applies here: the child's own scale works about the pivot and must
    // not move it.
    s.origin = parent.origin + Mul(parent.scale, pivotAt);
    s.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    return s;
}

}  // namespace engine
