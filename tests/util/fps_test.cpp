/*
 * Runs an FPS component on a headless engine and checks its smoothed frame time and the label text
 * made from it. The fixture wires the component to a label; each test then steps frames or sets
 * the average by hand and reads the text back.
 */
#include "util/fps.h"

#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"
#include "engine/text_label.h"

namespace {

struct Fps : ::testing::Test {
    engine::Engine engine;
    backends::headless::HeadlessBackend backend{engine};
    engine::TextLabel* label = engine.CreateObject("FpsText")->AddComponent<engine::TextLabel>();
    FPS* fps = nullptr;
    void SetUp() override {
        fps = engine.CreateObject("Fps")->AddComponent<FPS>();
        fps->fpsText = label;
    }
};

TEST_F(Fps, SettlesOnSixtyAtOneSixtiethOfASecond) {
    backend.Step(300);
    EXPECT_EQ(label->text, "FPS: 60 (16.7 ms)");
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-6f);
}

TEST_F(Fps, AveragesInATenthOfTheWayEachFrame) {
    backend.Step();
    // The first frame moves the average a tenth of the way from 0: 1/600 s.
    EXPECT_NEAR(fps->deltaTime, 1.0f / 600, 1e-7f);
    // The text comes from the average, not the last frame: 1 / (1/600) = 600, and 1000 / 600 =
    // 1.67 ms is padded to 01.7.
    EXPECT_EQ(label->text, "FPS: 600 (01.7 ms)");
}

TEST_F(Fps, RealTimeNotGameTime) {
    // Scaled time would stand still here and leave the average at 0, which prints as "--".
    engine.SetTimeScale(0);
    backend.Step(300);
    EXPECT_EQ(label->text, "FPS: 60 (16.7 ms)");
}

TEST_F(Fps, TwoDigitsAtLeast) {
    const struct {
        float deltaTime;
        const char* text;
    } cases[] = {
        {1.0f / 8, "FPS: 08 (125.0 ms)"},
        {1.0f / 60, "FPS: 60 (16.7 ms)"},
        {1.0f / 144, "FPS: 144 (06.9 ms)"},
        {1.0f, "FPS: 01 (1000.0 ms)"},
        {0.0f, "FPS: -- (00.0 ms)"},  // nothing averaged in yet
    };
    for (const auto& c : cases) {
        // Setting the average directly skips the smoothing, so only the formatting is tested.
        fps->deltaTime = c.deltaTime;
        fps->SetFPS();
        EXPECT_EQ(label->text, c.text) << c.deltaTime;
    }
}

TEST_F(Fps, SlowFramesShowUpInTheAverage) {
    // After 300 frames 0.9^300, about 2e-14, of the starting error is left.
    for (int i = 0; i < 300; ++i) engine.Frame({}, 0.125f);
    EXPECT_EQ(label->text, "FPS: 08 (125.0 ms)");
}

TEST_F(Fps, WithoutATextItDoesNothing) {
    fps->fpsText = nullptr;
    backend.Step(3);
    EXPECT_GT(fps->deltaTime, 0.0f);
}

}  // namespace
