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
// A rounded button with a caption; the caller binds onClick. With an empty caption it is a
// plain rectangle that the caller gives a picture of its own (or rounds, as a toggle).
engine::Button* MakeButton(engine::Object* parent, const std::string& name, const Layout& layout,
                           const std::string& caption, engine::Color color);
// A button that is only a picture (the back arrow).
engine::Button* MakeIconButton(engine::Object* parent, const std::string& name, const Layout& layout,
                               const char* picture, engine::Color color);
// A canvas of its own that fills the screen and follows its scale.
engine::Object* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder);

// Every dialog's frame: an inactive canvas root with a backdrop that takes the touches
// behind it and the panel in the middle, with its entrance. Returns the panel; the root is
// its parent.
engine::Object* MakeDialogFrame(engine::Engine& e, const std::string& name, int sortingOrder, engine::Vec2 panelSize,
                                engine::Object* parent = nullptr);
// Makes a dialog panel the rounded, shadowed picture. Call it once the panel's contents are
// placed: the rect grows by the shadow's inset and the contents move with it, so they keep
// their places against the body's edges.
void RoundDialogPanel(engine::Object* panel);
// The dialog fades in and its panel grows into place each time it shows, on real time (a
// dialog may stop the game clock). The buttons take presses from the first frame.
void AddDialogEntrance(engine::Object* root, engine::Object* panel);
// Anchored at one point of the parent.
Layout At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});

}  // namespace content
