#pragma once
// What the engine asks a back end to draw for one frame, in drawing order.
// Coordinates are screen pixels with the origin at the bottom left.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class DrawKind : std::uint8_t { Sprite,
                                     Rect,
                                     Text };
enum class TextAlign : std::uint8_t { UpperLeft,
                                      UpperCenter,
                                      UpperRight,
                                      MiddleLeft,
                                      MiddleCenter,
                                      MiddleRight,
                                      LowerLeft,
                                      LowerCenter,
                                      LowerRight };

struct DrawCommand {
    // Packed to 80 bytes, small fields first: a frame writes thousands of these, and at 96
    // bytes the engine frame of 2,000 objects ran half as slow again.
    DrawKind kind = DrawKind::Rect;
    bool ui = false;  // drawn over the world, on the canvas
    TextAlign align = TextAlign::MiddleCenter;
    std::uint8_t slice = 0;       // sprites: whole picture pixels kept unstretched at each edge; 0 stretches
    std::int16_t fontSize = 0;    // pixels
    std::uint16_t sliceSize = 0;  // whole pixels those edges take on screen
    Rect rect;                    // pixels; for text, the label's box
    Rect clip;                    // pixels; width 0 means no clipping
    Color color;                  // tint (sprites) or fill (rects, text), alpha includes group opacity
    float rotation = 0;           // degrees, counter-clockwise, about the rect centre
    std::uint32_t objectId = 0;   // slot of the drawing object, for tests and diffing
    // Picture path (sprites); null draws a plain rect. It stays as it is while it is drawn (a
    // sprite's, loaded once), so back ends may take the same pointer for the same picture.
    const std::string* texture = nullptr;
    const std::string* text = nullptr;  // text commands
};
static_assert(sizeof(DrawCommand) <= 80, "keep DrawCommand small: the engine frame writes thousands");

struct DrawList {
    std::vector<DrawCommand> commands;
    Color clearColor{0.07f, 0.08f, 0.12f, 1};
    void Clear() { commands.clear(); }
};

}  // namespace engine
