/*
 * Turns the live canvases into draw commands and answers which object lies under a screen point.
 * Both jobs go through the canvases in the order SortedCanvases gives and send a visitor down each
 * tree with Walk: DrawVisitor appends commands, RaycastVisitor remembers a target. Because the
 * order is shared, the target drawn last is also the one a touch reaches. The two sort buffers are
 * refilled on each call, so the list SortedCanvases returns holds only until it is called again.
 */
#include "engine/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/ui_focus.h"
#include "engine/ui_walk.h"
#include "platform/text.h"

namespace engine {
namespace {

using ui::Inherited;
using ui::Overlap;
using ui::Parts;
using ui::Scaled;
using ui::Walk;

// Appends the commands of one canvas. Layout arrives in canvas units, and everything put into a
// command is scaled to pixels first.
struct DrawVisitor {
    DrawList& out;
    float scale;                      // pixels per canvas unit
    const Object* focused = nullptr;  // gets an outline drawn around it
    Color outlineColor;
    float outlineUnits = 0;
    platform::ITextRasterizer* measure = nullptr;  // for labels that shrink to fit their rect

    // Walk asks this before Visit and leaves the whole subtree on false, so a group with alpha 0
    // hides its children too.
    bool Wants(const Inherited& in) const { return in.alpha > 0; }

    void Visit(const Object& obj, const UiSpace& space, const Inherited& in, const Parts& parts) {
        if (!parts.image && !parts.label) return;
        const Rect r = space.CanvasRect();
        Rect shown;
        if (in.clip.width > 0 && !Overlap(in.clip, r, shown)) return;  // scrolled out of the viewport
        DrawCommand cmd;
        cmd.ui = true;
        cmd.rect = Scaled(r, scale);
        // Without a clip the command keeps its default one; a width of 0 in the inherited rect
        // means there is none.
        if (in.clip.width > 0) cmd.clip = Scaled(in.clip, scale);
        cmd.rotation = in.angle;
        cmd.objectId = obj.handle().index;
        if (parts.image) {
            // The picture's own alpha and that of the groups above multiply: 0.5 inside a group of
            // 0.5 draws at 0.25.
            Color c = parts.image->DrawColor();
            c.a *= in.alpha;
            if (c.a > 0) {
                DrawCommand img = cmd;
                img.kind = parts.image->sprite ? DrawKind::Sprite : DrawKind::Rect;
                img.color = c;
                img.texture = parts.image->sprite ? &parts.image->sprite->texture : nullptr;
                if (img.texture && parts.image->slice > 0 && parts.image->sliceUnits > 0) {
                    // Edges never take more than half the rect, so small buttons stay whole.
                    const float edge = std::min({parts.image->sliceUnits * scale, img.rect.width * 0.5f, img.rect.height * 0.5f});
                    // Whole pixels, as they are drawn.
                    const long slice = std::clamp(std::lround(parts.image->slice), 0L, 255L);
                    // The limits keep both values inside the 8 and 16 bit fields they are cast to
                    // below.
                    const long size = std::clamp(std::lround(edge), 0L, 65535L);
                    // If either rounds to 0, the picture is drawn without slicing.
                    if (slice > 0 && size > 0) {
                        img.slice = static_cast<std::uint8_t>(slice);
                        img.sliceSize = static_cast<std::uint16_t>(size);
                    }
                }
                out.commands.push_back(img);
            }
        }
        // Comes after the picture and before the label, because the order of the commands is the
        // order of drawing.
        if (&obj == focused) Outline(cmd);
        if (parts.label && !parts.label->text.empty()) {
            Color c = parts.label->color;
            c.a *= in.alpha;
            // The size of the vertical scale counts, not its sign, so a mirrored label keeps a
            // positive font size.
            long px = std::lround(parts.label->fontSize * scale * std::fabs(space.scale.y));
            if (parts.label->shrinkToFit && measure && px > 0) {
                // A line too long for its box (a message that varies) gets a smaller font rather than
                // running past the box's edges.
                const float wide = measure->Measure(parts.label->text, static_cast<int>(px)).width;
                // Takes the width to grow in step with the font size: 40 px measuring 500 wide in
                // a rect of 400 gives 32 px. Rounding down keeps the line inside, and the size
                // stays at least 1.
                if (wide > cmd.rect.width && cmd.rect.width > 0)
                    px = std::max(1L, static_cast<long>(std::floor(static_cast<float>(px) * cmd.rect.width / wide)));
            }
            if (c.a > 0 && px > 0) {
                DrawCommand text = cmd;
                text.kind = DrawKind::Text;
                text.color = c;
                // The command points at the label's own string, so the label must live, and its
                // text stay unchanged, until the list has been used.
                text.text = &parts.label->text;
                text.fontSize = static_cast<std::int16_t>(std::min(px, 32767L));
                text.align = parts.label->alignment;
                out.commands.push_back(text);
            }
        }
    }
    void Outline(const DrawCommand& around);
};

// Four bars just outside the focused element, over its picture and under its caption.
void DrawVisitor::Outline(const DrawCommand& around) {
    // At least two pixels, so the outline stays visible on a small canvas scale.
    const float w = std::max(2.0f, outlineUnits * scale);
    const Rect r = around.rect;
    // Two bars take the corners and the other two fit between them, so a translucent colour is not
    // laid down twice. A 100 x 40 rect with w = 10 gets two bars of 120 x 10 and two of 10 x 40.
    const Rect bars[4] = {{r.x - w, r.y - w, r.width + 2 * w, w},
                          {r.x - w, r.yMax(), r.width + 2 * w, w},
                          {r.x - w, r.y, w, r.height},
                          {r.xMax(), r.y, w, r.height}};
    for (const Rect& bar : bars) {
        // The copy keeps the element's clip, so the outline is cut off at a scroll view's edge
        // together with its button.
        DrawCommand c = around;
        c.kind = DrawKind::Rect;
        c.rect = bar;
        c.rotation = 0;
        c.color = outlineColor;
        out.commands.push_back(c);
    }
}

struct RaycastVisitor {
    Vec2 point;  // canvas units
    const Object* hit = nullptr;

    // Turning a subtree away here is what lets touches pass through a group that blocks none.
    bool Wants(const Inherited& in) const { return in.blocksRaycasts; }

    void Visit(const Object& obj, const UiSpace& space, const Inherited& in, const Parts& parts) {
        const bool target = (parts.image && parts.image->raycastTarget) || (parts.label && parts.label->raycastTarget);
        if (!target) return;
        if (in.clip.width > 0 && !in.clip.Contains(point)) return;
        if (space.CanvasRect().Contains(point)) hit = &obj;  // later ones are drawn over earlier ones
    }
};

}  // namespace

// Live canvases in drawing order: by sorting order, then creation order.
const std::vector<Canvas*>& UiSystem::SortedCanvases(const Engine& engine) {
    const auto& all = engine.ComponentsOfKind(ComponentKind::Canvas);
    mKeys.clear();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->isActiveAndEnabled()) mKeys.emplace_back(static_cast<const Canvas*>(all[i])->sortingOrder, i);
    // Pairs compare by sorting order and then by index, so equal orders keep their creation order
    // although std::sort is not stable.
    std::sort(mKeys.begin(), mKeys.end());
    mSorted.clear();
    for (const auto& k : mKeys) mSorted.push_back(static_cast<Canvas*>(all[k.second]));
    return mSorted;
}

Object* UiSystem::Raycast(const Engine& engine, Vec2 screenPoint) {
    const Object* hit = nullptr;
    for (const Canvas* canvas : SortedCanvases(engine)) {
        const float s = canvas->pixelsPerUnit();
        // Each canvas has its own scale, so the point is converted anew: 540 px at 2 pixels per
        // unit is 270 units.
        RaycastVisitor visit{{screenPoint.x / s, screenPoint.y / s}};
        Walk(*canvas->object(), RectTransform::CanvasSpace(*canvas), Inherited{}, visit, true);
        // A canvas with nothing under the point leaves the hit of a lower canvas standing.
        if (visit.hit) hit = visit.hit;
    }
    return const_cast<Object*>(hit);
}

void UiSystem::Draw(const Engine& engine, DrawList& out) {
    const Button* focus = engine.mFocus->outlined(engine);
    const Object* focused = focus ? focus->object() : nullptr;
    for (const Canvas* canvas : SortedCanvases(engine)) {
        DrawVisitor visit{out, canvas->pixelsPerUnit(), focused, engine.mFocus->outlineColor, engine.mFocus->outlineUnits,
                          engine.textRasterizer()};
        Walk(*canvas->object(), RectTransform::CanvasSpace(*canvas), Inherited{}, visit, true);
    }
}

Object* UiRaycast(Engine& engine, Vec2 screenPoint) { return engine.mUi->Raycast(engine, screenPoint); }

}  // namespace engine
