#pragma once
#include <string>

#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/math.h"

namespace engine {

// A line of text in its rect. The font size is in canvas units; the draw list gets pixels.
class TextLabel : public Component {
    ENGINE_COMPONENT(TextLabel)
    TextLabel() : Component(UiPart::TextLabel) {}

public:
    std::string text;
    float fontSize = 40;
    Color color;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool raycastTarget = false;
    bool shrinkToFit = false;  // a smaller font when the line is wider than the rect
};

}  // namespace engine
