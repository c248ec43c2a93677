#include "content/ui_builder.h"

#include "engine/ui_focus.h"

#include "content/theme.h"
#include "engine/canvas.h"
#include "engine/resources.h"
#include "util/canvas_fit.h"

namespace content {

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

engine::Button* MakeButton(engine::Object* parent, const std::string& name, const Layout& layout,
                           const std::string& caption, engine::Color color) {
    engine::Image* bg = MakeImage(parent, name, layout, color, nullptr, true);
    auto* button = bg->object()->AddComponent<engine::Button>();
    MakeLabel(bg->object(), "Caption", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, caption, layout.size.y * 0.42f,
              theme::kText);
    return button;
}

engine::Object* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    engine::Object* o = e.CreateObject(name);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    o->AddComponent<CanvasFit>();
    return o;
}

Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
    return {anchor, anchor, pivot, position, size};
}

engine::Object* MakeDialogFrame(engine::Engine& e, const std::string& name, int sortingOrder, engine::Vec2 panelSize,
                                engine::Object* parent) {
    engine::Object* root = MakeCanvas(e, name, sortingOrder);
    root->SetActive(false);
    root->AddComponent<engine::FocusScope>();  // keys reach its buttons while it is on top
    if (parent) root->SetParent(parent, false);
    MakeImage(root, "Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, theme::kBackdrop, nullptr, true);
    return MakeImage(root, "Panel", At({0.5f, 0.5f}, {0, 0}, panelSize), theme::kPanel, nullptr, true)->object();
}

}  // namespace content
