// Pictures of the game screen for a person to look at, not checked: the HUD, the next-piece
// plate and the landing outline. Run with --gtest_also_run_disabled_tests
// --gtest_filter='GameScreens.*'; BLOCKFALL_SCREENS_PREFIX (default "shot_") starts every name,
// and the BMPs go to <build>/screens/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "app/app_services.h"
#include "app/game_manager.h"
#include "backends/sdl/desktop.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "content/menu_scene.h"
#include "engine/random.h"
#include "fakes/memory_settings_store.h"
#include "gameplay/board_geometry.h"
#include "gameplay/game_controller.h"
#include "sdl_test_util.h"

namespace {

std::string Prefix() {
    const char* p = std::getenv("BLOCKFALL_SCREENS_PREFIX");
    return p ? p : "shot_";
}

// Square pieces laid along the bottom two rows but for the last two columns, so one more
// square there clears both rows: a game with a score, rows removed and a piece in the air.
void LayBottom(engine::Engine& e) {
    auto* gc = e.FindObject("GameController")->GetComponent<GameController>();
    const engine::Object* square = gc->blocks[0].get();
    for (int c = 0; c + 2 < gc->cols; c += 2) {
        engine::Object* copy = engine::Instantiate(square);
        const engine::Vec2 origin = Block::PartOrigin(0);
        copy->SetPosition({board_geometry::Column0X(gc->cols) + 0.5f * static_cast<float>(c) - origin.x,
                           board_geometry::Row0Y(gc->rows) - 0.5f * static_cast<float>(gc->rows - 2) - origin.y, 0});
        Block* b = copy->GetComponent<Block>();
        for (int i = 0; i < 4; ++i) gc->SetBoardCell(gc->rows - 2 + i / 2, c + i % 2, b->parts[static_cast<std::size_t>(i)].get());
    }
    gc->SetCurrentBlockForTest(0, 0, gc->cols - 2);
}

void Shot(const std::string& name, int w, int h, int scene, int blockSet, int frames,
          std::function<std::vector<platform::InputEvent>(std::uint64_t)> input, bool endGame = false) {
    sdltest::UseVirtualDevices();
    fakes::MemorySettingsStore store;
    store.SetInt("selected_blocks", blockSet);
    store.SetInt("options_show_arrows_ui", 0);
    store.SetInt("options_immediate_block_fall", 1);
    ScopedAppServices services{AppServices{.settings = &store}};
    engine::Random::InitState(7);
    engine::Engine e;
    e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
    content::RegisterMenuScene(e);
    content::RegisterGameScenes(e);
    content::EnsureManager(e);
    const std::string dir = std::string(BLOCKFALL_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(dir);
    backends::sdl::DesktopOptions o;
    o.windowW = w;
    o.windowH = h;
    o.renderer = "software";
    o.firstScene = scene;
    o.maxFrames = frames;
    o.fixedStep = true;
    o.screenshotPath = dir + Prefix() + name + ".bmp";
    o.scriptedInput = [&](std::uint64_t frame) {
        if (frame == 5) {
            GameManager::instance()->SetHighscore(123456);
            LayBottom(e);
        }
        // After the clear, fill the board (with cells nobody sees) so the next drop ends the
        // game while the count-up still runs.
        if (endGame && frame == 12) {
            auto* gc = e.FindObject("GameController")->GetComponent<GameController>();
            for (int r = 2; r < gc->rows; ++r)
                for (int c = 0; c < gc->cols - 3; ++c) gc->SetBoardCell(r, c, gc->object());
            gc->SetCurrentBlockForTest(0, 0, 4);
        }
        return input ? input(frame) : std::vector<platform::InputEvent>{};
    };
    ASSERT_EQ(backends::sdl::RunDesktop(e, o), 0);
}

std::vector<platform::InputEvent> Keys(std::uint64_t frame, std::uint64_t at, platform::Key key) {
    std::vector<platform::InputEvent> v;
    if (frame == at) v.push_back({platform::InputEventType::KeyDown, key});
    if (frame == at + 1) v.push_back({platform::InputEventType::KeyUp, key});
    return v;
}

constexpr std::tuple<const char*, int, int> kSizes[] = {
    {"540x960", 540, 960}, {"960x540", 960, 540}, {"800x700", 800, 700}, {"1280x1024", 1280, 1024}, {"320x240", 320, 240}, {"390x844", 390, 844}};

TEST(GameScreens, DISABLED_All) {
    // The square drops into the gap at frame 10, clearing two rows; the next piece is in the air.
    auto play = [](std::uint64_t f) { return Keys(f, 10, platform::Key::Down); };
    for (auto [size, w, h] : kSizes) {
        const std::string s = size;
        Shot("game_10x18_" + s, w, h, 1, 0, 90, play);
        Shot("game_14x28_" + s, w, h, 6, 0, 90, play);
        Shot("pause_10x18_" + s, w, h, 1, 0, 60, [](std::uint64_t f) { return Keys(f, 40, platform::Key::Escape); });
    }
    // Every block set with its landing outline, on the phone's portrait.
    for (int set = 0; set < 5; ++set) Shot("ghost_set" + std::to_string(set + 1) + "_540x960", 540, 960, 1, set, 30, nullptr);
    // The game ends while the count-up still runs.
    Shot(
        "gameover_10x18_540x960", 540, 960, 1, 0, 40, [](std::uint64_t f) {
            return f < 14 ? Keys(f, 10, platform::Key::Down) : Keys(f, 14, platform::Key::Down);
        },
        true);
}

}  // namespace
