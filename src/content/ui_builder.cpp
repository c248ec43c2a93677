/*
 * Builds UI objects in code, the larger helpers resting on the smaller: MakeUi creates an object
 * with its rect, MakeImage and MakeLabel add what is drawn, and MakeButton combines the two. A
 * dialog starts with MakeDialogFrame, which returns the panel for the caller to fill.
 * RoundDialogPanel comes after the filling, because it moves only the children already there.
 */
#include "content/ui_builder.h"

#include "engine/ui_focus.h"

#include "animation/transform_animation.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/resources.h"
#include "menu/screen_fade_in.h"
#include "ui/canvas_fit.h"
#include "ui/theme.h"

namespace content {

// The engine is taken from the parent, so parent must not be null; MakeCanvas is the way to a root
// object.
engine::Object* MakeUi(engine::Object* parent, const std::string& name, const Layout& layout) {
    engine::Object* o = parent->engine().CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = layout.anchorMin;
    rt->anchorMax = layout.anchorMax;
    rt->pivot = layout.pivot;
    rt->anchoredPosition = layout.position;
    rt->sizeDelta = layout.size;
    return o;
}

// Anchors at the parent's corners with a zero size delta make the rect equal to the parent's,
// whatever size that takes.
engine::Object* MakeStretch(engine::Object* parent, const std::string& name) {
    return MakeUi(parent, name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
}

engine::Image* MakeImage(engine::Object* parent, const std::string& name, const Layout& layout, engine::Color color,
                         const char* sprite, bool raycast) {
    engine::Object* o = MakeUi(parent, name, layout);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->sprite = sprite ? engine::Resources::Load(sprite) : nullptr;
    img->raycastTarget = raycast;
    return img;
}

engine::TextLabel* MakeLabel(engine::Object* parent, const std::string& name, const Layout& layout,
                             const std::string& text, float fontSize, engine::Color color, engine::TextAlign align) {
    engine::Object* o = MakeUi(parent, name, layout);
    auto* label = o->AddComponent<engine::TextLabel>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = align;
    return label;
}

// The background image is the touch target, so its raycast flag is on. The caption's font size is
// 0.42 of layout.size.y: a height of 100 gives 42. With vertically stretched anchors size.y is
// only a difference from the parent, so the font would not follow the real height. The Caption
// label is made even when the text is empty.
engine::Button* MakeButton(engine::Object* parent, const std::string& name, const Layout& layout,
                           const std::string& caption, engine::Color color) {
    engine::Image* bg = MakeImage(parent, name, layout, color, nullptr, true);
    auto* button = bg->object()->AddComponent<engine::Button>();
    if (!caption.empty()) {
        bg->sprite = engine::Resources::Load(theme::kButtonFace);
        bg->slice = theme::kButtonSlice;
        bg->sliceUnits = theme::kButtonSliceUnits;
    }
    MakeLabel(bg->object(), "Caption", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, caption, layout.size.y * 0.42f,
              theme::kText);
    return button;
}

// The empty caption keeps MakeButton from setting the button face and its slices, which are not
// meant for this picture.
engine::Button* MakeIconButton(engine::Object* parent, const std::string& name, const Layout& layout,
                               const char* picture, engine::Color color) {
    engine::Button* button = MakeButton(parent, name, layout, "", color);
    if (auto* img = button->object()->GetComponent<engine::Image>()) img->sprite = engine::Resources::Load(picture);
    return button;
}

engine::Object* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    engine::Object* o = e.CreateObject(name);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    o->AddComponent<CanvasFit>();
    return o;
}

// With both anchors at one point, size is the rect's full width and height, not a difference from
// the parent's.
Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
    return {anchor, anchor, pivot, position, size};
}

engine::Object* MakeDialogFrame(engine::Engine& e, const std::string& name, int sortingOrder, engine::Vec2 panelSize,
                                engine::Object* parent) {
    engine::Object* root = MakeCanvas(e, name, sortingOrder);
    // Switched off before the rest is built, so the caller can fill the panel while the dialog is
    // still hidden.
    root->SetActive(false);
    root->AddComponent<engine::FocusScope>();  // keys reach its buttons while it is on top
    if (parent) root->SetParent(parent, false);
    // Created before the panel, so in sibling order it lies beneath it.
    MakeImage(root, "Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, theme::kBackdrop, nullptr, true);
    engine::Object* panel = MakeImage(root, "Panel", At({0.5f, 0.5f}, {0, 0}, panelSize), theme::kPanel, nullptr, true)->object();
    AddDialogEntrance(root, panel);
    return panel;
}

// Each call adds the insets again, so a panel must go through here once. A child added afterwards
// is placed against the grown rect, shadow included.
void RoundDialogPanel(engine::Object* panel) {
    using theme::kPanelInsetBottom;
    using theme::kPanelInsetSide;
    using theme::kPanelInsetTop;
    // An anchor at fraction a of the body must move by this much against the grown rect.
    const auto shiftX = [](float a) { return kPanelInsetSide - a * 2 * kPanelInsetSide; };
    // If the insets were 10 at the bottom and 6 at the top, an anchor at the bottom (a = 0) would
    // move by 10, one at the top (a = 1) by -6 and one in the middle by 2.
    const auto shiftY = [](float a) { return kPanelInsetBottom - a * (kPanelInsetTop + kPanelInsetBottom); };
    for (engine::Object* child : panel->children()) {
        auto* rt = child->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        const engine::Vec2 lo{shiftX(rt->anchorMin.x), shiftY(rt->anchorMin.y)};
        const engine::Vec2 hi{shiftX(rt->anchorMax.x), shiftY(rt->anchorMax.y)};
        // lo and hi are the moves of the rect's two corners. The pivot lies between them, so it
        // moves by their mix; the size changes by hi - lo, which is zero when both anchors are the
        // same.
        rt->anchoredPosition = {rt->anchoredPosition.x + lo.x * (1 - rt->pivot.x) + hi.x * rt->pivot.x,
                                rt->anchoredPosition.y + lo.y * (1 - rt->pivot.y) + hi.y * rt->pivot.y};
        rt->sizeDelta = {rt->sizeDelta.x + hi.x - lo.x, rt->sizeDelta.y + hi.y - lo.y};
    }
    if (auto* rt = panel->GetComponent<engine::RectTransform>()) {
        // The body stays where it was; the rect takes in the shadow about it.
        rt->anchoredPosition.x += -kPanelInsetSide + rt->pivot.x * 2 * kPanelInsetSide;
        // Growth spreads about the pivot, and this cancels the shift it would give the body: at
        // pivot 0 the position drops by the bottom inset, at pivot 1 it rises by the top one.
        rt->anchoredPosition.y += -kPanelInsetBottom + rt->pivot.y * (kPanelInsetTop + kPanelInsetBottom);
        rt->sizeDelta = {rt->sizeDelta.x + 2 * kPanelInsetSide, rt->sizeDelta.y + kPanelInsetTop + kPanelInsetBottom};
    }
    if (auto* img = panel->GetComponent<engine::Image>()) {
        img->sprite = engine::Resources::Load(theme::kPanelPicture);
        img->slice = theme::kPanelSlice;
        img->sliceUnits = theme::kPanelSliceUnits;
        // The panel's colour stays as a tint, but its alpha goes to 1 so that it does not thin the
        // picture.
        img->color = {img->color.r, img->color.g, img->color.b, 1};
    }
}

void AddDialogEntrance(engine::Object* root, engine::Object* panel) {
    // A group already on the root is kept, so a second one is not added.
    if (!root->GetComponent<engine::CanvasGroup>()) root->AddComponent<engine::CanvasGroup>();
    auto* pop = panel->AddComponent<TransformAnimation>();
    pop->type = TransformAnimation::Type::Scale;
    // A panel 1000 wide starts at 920 and grows to its full width.
    pop->startValue = {0.92f, 0.92f, 1};
    pop->endValue = {1, 1, 1};
    pop->duration = 0.16f;
    pop->unscaledTime = true;
    root->AddComponent<ScreenFadeIn>()->pop = pop;
}

}  // namespace content
