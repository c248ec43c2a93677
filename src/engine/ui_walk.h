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
        const UiPart part = c->uiPart();
        if (part == UiPart::RectTransform) {
            if (!p.rect) p.rect = static_cast<const RectTransform*>(c);  // layout holds even when disabled
            continue;
        }
        if ((part == UiPart::None && c->kind() != ComponentKind::Canvas) || !c->isActiveAndEnabled()) continue;
        switch (part) {
            case UiPart::Image:
                if (!p.image) p.image = static_cast<const Image*>(c);
                break;
            case UiPart::TextLabel:
                if (!p.label) p.label = static_cast<const TextLabel*>(c);
                break;
            case UiPart::CanvasGroup:
                if (!p.group) p.group = static_cast<const CanvasGroup*>(c);
                break;
            case UiPart::ScrollView:
                if (!p.scroll) p.scroll = static_cast<const ScrollView*>(c);
                break;
            case UiPart::None:
                if (!p.canvas) p.canvas = static_cast<const Canvas*>(c);
                break;
            case UiPart::RectTransform:
            case UiPart::FocusScope: break;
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
