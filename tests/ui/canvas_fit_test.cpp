#include "ui/canvas_fit.h"

#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "engine/canvas.h"

namespace {

// A canvas switched on while the game is still being set up (the toast about an unreadable
// settings file) must not keep the scale of the default screen once the window is known.
TEST(CanvasFit, ACanvasShownBeforeTheWindowIsKnownTakesTheWindowsScaleAtItsFirstFrame) {
    engine::Engine engine;
    backends::headless::HeadlessBackend backend{engine};
    engine::Object* obj = engine.CreateObject("Toast");
    auto* canvas = obj->AddComponent<engine::Canvas>();
    obj->AddComponent<CanvasFit>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);  // the default 1080 x 1920 screen

    backend.SetScreen(540, 960);
    backend.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 0.5f);
}

}  // namespace
