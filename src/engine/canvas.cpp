/*
 * Measures the screen in canvas units and finds an object's canvas; 1080 by 1920 pixels at factor
 * 2 measure 540 by 960.
 */
#include "engine/canvas.h"

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

Vec2 Canvas::size() const {
    const auto& screen = object()->engine().screen();
    const float s = pixelsPerUnit();
    return {static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s};
}

Canvas* Canvas::Of(const Object& obj) { return obj.GetComponentInParent<Canvas>(); }

}  // namespace engine
