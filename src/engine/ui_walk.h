#pragma once
// The walk over a canvas's tree shared by drawing and raycasting; only the UI files include it.
#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scroll_view.h"
#include "engine/text_label.h"

namespace engine::ui {

inline constexpr float kDegreesPerRadian = 180.0f / 3.14159265f;

// The part two rectangles share; false when they share nothing.
inline bool Overlap(const Rect& a, const Rect& b, Rect& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

inline Rect Scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

inline float AngleOf(Quat q) {
    if (q == Quat{}) return 0;
    const Vec3 x = q * Vec3{1, 0, 0};
    return std::atan2(x.y, x.x) * kDegreesPerRadian;
}

// What a subtree inherits from above.
struct Inherited {
    float alpha = 1;
    bool blocksRaycasts = true;
    float angle = 0;
    Rect clip;  // canvas units; width 0: none
};

struct Parts {
    const RectTransform* rect = nullptr;
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    const CanvasGroup* group = nullptr;
    const ScrollView* scroll = nullptr;
    const Canvas* canvas = nullptr;
};

inline Parts PartsOf(const Object& obj) {
    Parts p;
    for (const auto& owned : obj.components()) {
        const Component* c = owned.get();
        if (auto* rt = dynamic_cast<const RectTransform*>(c)) {
            if (!p.rect) p.rect = rt;  // layout holds even when disabled
        } else if (!c->isActiveAndEnabled()) {
            continue;
        } else if (auto* img = dynamic_cast<const Image*>(c)) {
            if (!p.image) p.image = img;
        } else if (auto* label = dynamic_cast<const TextLabel*>(c)) {
            if (!p.label) p.label = label;
        } else if (auto* group = dynamic_cast<const CanvasGroup*>(c)) {
            if (!p.group) p.group = group;
        } else if (auto* scroll = dynamic_cast<const ScrollView*>(c)) {
            if (!p.scroll) p.scroll = scroll;
        } else if (auto* canvas = dynamic_cast<const Canvas*>(c)) {
            if (!p.canvas) p.canvas = canvas;
        }
    }
    return p;
}

// Depth first in child order, the order things are drawn in. A canvas nested in
// another one is left to its own pass.
template <class Visitor>
void Walk(const Object& obj, const UiSpace& parentSpace, Inherited in, Visitor& visit, bool isRoot) {
    if (!obj.activeInHierarchy()) return;
    const Parts parts = PartsOf(obj);
    if (!isRoot && parts.canvas) return;
    const UiSpace space = isRoot ? parentSpace : RectTransform::Place(parentSpace, obj, parts.rect);
    if (parts.group) {
        in.alpha *= parts.group->alpha;
        in.blocksRaycasts = in.blocksRaycasts && parts.group->blocksRaycasts;
    }
    if (!visit.Wants(in)) return;
    if (!isRoot) in.angle += AngleOf(obj.localRotation());
    visit.Visit(obj, space, in, parts);
    if (parts.scroll) {
        const Rect view = space.CanvasRect();
        if (in.clip.width > 0) {
            if (!Overlap(in.clip, view, in.clip)) return;  // scrolled entirely out of sight
        } else {
            if (view.width <= 0 || view.height <= 0) return;
            in.clip = view;
        }
    }
    for (const Object* child : obj.children()) Walk(*child, space, in, visit, false);
}

}  // namespace engine::ui
