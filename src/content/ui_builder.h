#pragma once
// Small helpers that build UI objects the way a scene editor would.
#include <string>

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/text_label.h"

namespace content {

struct Layout {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
};

engine::Object* MakeUi(engine::Object* parent, const std::string& name, const Layout& layout);
engine::Object* MakeStretch(engine::Object* parent, const std::string& name);
engine::Image* MakeImage(engine::Object* parent, const std::string& name, const Layout& layout, engine::Color color,
                         const char* sprite = nullptr, bool raycast = false);
engine::TextLabel* MakeLabel(engine::Object* parent, const std::string& name, const Layout& layout,
                             const std::string& text, float fontSize, engine::Color color,
                             engine::TextAlign align = engine::TextAlign::MiddleCenter);
// A rounded button with a caption; the caller binds onClick.
engine::Button* MakeButton(engine::Object* parent, const std::string& name, const Layout& layout,
                           const std::string& caption, engine::Color color);
// A canvas of its own that fills the screen and follows its scale.
engine::Object* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder);

// Every dialog's frame: an inactive canvas root with a backdrop that takes the touches
// behind it and the panel in the middle. Returns the panel; the root is its parent.
engine::Object* MakeDialogFrame(engine::Engine& e, const std::string& name, int sortingOrder, engine::Vec2 panelSize,
                                engine::Object* parent = nullptr);
// Anchored at one point of the parent.
Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});

}  // namespace content
