// The game scene drawn for real through SDL's offscreen driver, then checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/app_services.h"
#include "app/game_manager.h"
#include "backends/sdl/desktop.h"
#include "backends/sdl/picture.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "engine/camera.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "fakes/memory_settings_store.h"
#include "gameplay/game_controller.h"
#include "sdl_test_util.h"
#include "ui/theme.h"

namespace {

int Distance(backends::sdl::Rgba a, backends::sdl::Rgba b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

backends::sdl::Rgba ToRgba(engine::Color c) {
    auto u = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
    return {u(c.r), u(c.g), u(c.b), 255};
}

TEST(GamePicture, BoardLandedPieceAndScoreAreDrawn) {
    sdltest::UseVirtualDevices();
    fakes::MemorySettingsStore store;
    store.SetInt("options_show_arrows_ui", 0);  // nothing faint over the cells we look at
    store.SetInt("options_show_block_outline", 0);
    ScopedAppServices services{AppServices{.settings = &store}};
    engine::Random::InitState(11);
    engine::Engine e;
    e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
    content::RegisterGameScenes(e);
    content::EnsureManager(e);

    const std::string shot = std::string(BLOCKFALL_BINARY_DIR) + "/game_picture.bmp";
    backends::sdl::DesktopOptions o;
    o.windowW = 540;
    o.windowH = 960;
    o.renderer = "software";
    o.firstScene = 1;
    o.maxFrames = 90;
    o.fixedStep = true;
    o.screenshotPath = shot;
    // Hold the fast drop: the first piece lands after about 50 frames, the second is in the air.
    o.scriptedInput = [](std::uint64_t frame) {
        std::vector<platform::InputEvent> v;
        if (frame == 1) v.push_back({platform::InputEventType::KeyDown, platform::Key::Down});
        if (frame == 60) v.push_back({platform::InputEventType::KeyUp, platform::Key::Down});
        return v;
    };
    ASSERT_EQ(backends::sdl::RunDesktop(e, o), 0);

    backends::sdl::Picture pic;
    ASSERT_TRUE(backends::sdl::LoadBmp(shot, pic));
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);
    GameController& gc = *GameController::instance.get();
    engine::Camera& cam = *gc.mainCamera.get();
    e.SetScreen([] {
        platform::ScreenMetrics m;
        m.width = 540;
        m.height = 960;
        return m;
    }());
    auto at = [&](engine::Vec3 world) {
        const engine::Vec2 p = cam.WorldToScreenPoint(world);
        return pic.At(static_cast<int>(p.x), pic.height - 1 - static_cast<int>(p.y));
    };

    // The frame on the left edge of the board, halfway up.
    EXPECT_LT(Distance(at({-2.5f - 0.04f, 0.25f, 0}), ToRgba(theme::kBoardFrame)), 30);
    // An empty cell shows the dark well.
    EXPECT_LT(Distance(at({-2.25f + 0.04f, 4.5f - 0.04f, 0}), ToRgba(theme::kBoardWell)), 30);

    // Every landed cell shows its block picture: bright, nothing like the well.
    int landed = 0;
    for (int r = 0; r < gc.rows; ++r) {
        for (int c = 0; c < gc.cols; ++c) {
            engine::Object* cell = gc.board(r, c);
            if (!cell) continue;
            ++landed;
            const backends::sdl::Rgba px = at(cell->position() + engine::Vec3{0.08f, -0.08f, 0});
            EXPECT_GT(Distance(px, ToRgba(theme::kBoardWell)), 120) << "cell " << r << "," << c;
        }
    }
    EXPECT_EQ(landed, 4);

    // The score label has light text pixels inside its box.
    const engine::Rect box = e.FindObject("ScoreText")->GetComponent<engine::RectTransform>()->ScreenRect();
    int bright = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x) {
            const backends::sdl::Rgba p = pic.At(x, pic.height - 1 - y);
            bright += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
        }
    EXPECT_GT(bright, 40);
}

}  // namespace
