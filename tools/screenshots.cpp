// Screenshots for a person to look at, not checked: the menu screens, a quit dialog, games on
// the smallest and the largest board, the frame-rate display and a row's sparks, in portrait
// and landscape; the game screen's HUD, next-piece plate, pause and game over at every window
// shape, and each block set's landing outline. Each a BMP of the last frame through SDL's
// offscreen driver.
//   build/release/screenshots [OUT_DIR [PREFIX]]    (default: screens/ beside it, prefix "shot_")
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_services.h"
#include "app/game_manager.h"
#include "backends/sdl/desktop.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "content/menu_scene.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/quit_game_dialog.h"
#include "engine/random.h"
#include "gameplay/block.h"
#include "gameplay/board_geometry.h"
#include "gameplay/game_controller.h"
#include "gameplay/object_pooler.h"
#include "menu/main_screen.h"
#include "services/memory_settings_store.h"

namespace {

using Input = std::function<std::vector<platform::InputEvent>(std::uint64_t)>;

std::filesystem::path gDir;
std::string gPrefix = "shot_";
int gFailed = 0;

using Settings = std::function<void(services::MemorySettingsStore&)>;
using Act = std::function<void(engine::Engine&, std::uint64_t frame)>;

// The app on the desktop front end for a number of frames, its last one written as a BMP.
void Run(const std::string& name, int w, int h, int scene, int frames, const Settings& settings, const Act& act,
         const Input& input) {
    services::MemorySettingsStore store;
    store.SetInt("selected_blocks", 1);
    if (settings) settings(store);
    ScopedAppServices services{AppServices{.settings = &store}};
    engine::Random::InitState(7);
    engine::Engine e;
    e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
    content::RegisterMenuScene(e);
    content::RegisterGameScenes(e);
    content::EnsureManager(e);
    backends::sdl::DesktopOptions o;
    o.windowW = w;
    o.windowH = h;
    o.renderer = "software";
    o.firstScene = scene;
    o.maxFrames = frames;
    o.fixedStep = true;
    o.screenshotPath = (gDir / (gPrefix + name + ".bmp")).string();
    o.scriptedInput = [&](std::uint64_t frame) {
        if (act) act(e, frame);
        return input ? input(frame) : std::vector<platform::InputEvent>{};
    };
    if (backends::sdl::RunDesktop(e, o) != 0) {
        std::fprintf(stderr, "screenshots: %s failed\n", name.c_str());
        ++gFailed;
        return;
    }
    std::printf("%s\n", o.screenshotPath.c_str());
}

void Shot(const std::string& name, int w, int h, int scene, int frames, std::function<void(engine::Engine&)> act,
          Input input = nullptr) {
    Run(
        name, w, h, scene, frames, nullptr, [&act](engine::Engine& e, std::uint64_t frame) {
            if (frame == 5 && act) act(e);
        },
        input);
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

// A game screen with a best score, two rows about to clear and (endGame) a game that ends while
// the score still counts up; without arrows, with instant drop, in the given block set.
void GameShot(const std::string& name, int w, int h, int scene, int blockSet, int frames, const Input& input,
              bool endGame = false) {
    Run(
        name, w, h, scene, frames,
        [blockSet](services::MemorySettingsStore& store) {
            store.SetInt("selected_blocks", blockSet);
            store.SetInt("options_show_arrows_ui", 0);
            store.SetInt("options_immediate_block_fall", 1);
        },
        [endGame](engine::Engine& e, std::uint64_t frame) {
            if (frame == 5) {
                GameManager::instance()->SetHighscore(123456);
                LayBottom(e);
            }
            // After the clear, fill the board (with cells nobody sees) so the next drop ends the game.
            if (endGame && frame == 12) {
                auto* gc = e.FindObject("GameController")->GetComponent<GameController>();
                for (int r = 2; r < gc->rows; ++r)
                    for (int c = 0; c < gc->cols - 3; ++c) gc->SetBoardCell(r, c, gc->object());
                gc->SetCurrentBlockForTest(0, 0, 4);
            }
        },
        input);
}

std::vector<platform::InputEvent> Keys(std::uint64_t frame, std::uint64_t at, platform::Key key) {
    std::vector<platform::InputEvent> v;
    if (frame == at) v.push_back({platform::InputEventType::KeyDown, key});
    if (frame == at + 1) v.push_back({platform::InputEventType::KeyUp, key});
    return v;
}

MainScreen* Main(engine::Engine& e) { return e.FindObject("MainScreen")->GetComponent<MainScreen>(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3) {
        std::fprintf(stderr, "usage: screenshots [OUT_DIR [PREFIX]]\n");
        return 2;
    }
    std::error_code ec;
    gDir = argc > 1 ? std::filesystem::path(argv[1])
                    : std::filesystem::path(argv[0]).parent_path() / "screens";
    if (argc > 2) gPrefix = argv[2];
    std::filesystem::create_directories(gDir, ec);
    if (!std::filesystem::is_directory(gDir, ec)) {
        std::fprintf(stderr, "screenshots: cannot make the folder '%s'\n", gDir.string().c_str());
        return 1;
    }
    // No display and no sound card needed.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    for (auto [suffix, w, h] : {std::tuple{"portrait", 540, 960}, std::tuple{"landscape", 960, 540}}) {
        const std::string s = suffix;
        Shot("main_" + s, w, h, 0, 40, nullptr);
        Shot("options_" + s, w, h, 0, 40, [](engine::Engine& e) { Main(e)->ShowOptionsScreen(); });
        Shot("blocks_" + s, w, h, 0, 40, [](engine::Engine& e) { Main(e)->ShowBlocksSelectionScreen(); });
        Shot("quit_" + s, w, h, 0, 40, [](engine::Engine& e) {
            GameManager::dialogManager->ShowDialog(e.FindObject("QuitGameDialog")->GetComponent<QuitGameDialog>());
        });
        // Hold the fast drop for a while so a few pieces have landed.
        auto drop = [](std::uint64_t frame) {
            std::vector<platform::InputEvent> v;
            if (frame % 40 == 1) v.push_back({platform::InputEventType::KeyDown, platform::Key::Down});
            if (frame % 40 == 30) v.push_back({platform::InputEventType::KeyUp, platform::Key::Down});
            if (frame % 80 == 35) v.push_back({platform::InputEventType::KeyDown, platform::Key::Left});
            if (frame % 80 == 36) v.push_back({platform::InputEventType::KeyUp, platform::Key::Left});
            return v;
        };
        Shot("game_8x14_" + s, w, h, 7, 200, nullptr, drop);
        Shot("game_14x28_" + s, w, h, 6, 300, nullptr, drop);
        // The frame-rate display in its corner, as F3 shows it.
        Shot("fps_game_10x18_" + s, w, h, 1, 130, [](engine::Engine&) {
            GameManager::instance()->object()->FindChild("FpsDisplay/FpsCanvas")->SetActive(true);
        });
        // Sparks of a row cleared along the bottom, a few frames into their burst: none outside the well.
        Shot("sparks_8x14_" + s, w, h, 7, 14, [](engine::Engine& e) {
            auto* gc = e.FindObject("GameController")->GetComponent<GameController>();
            auto* pool = gc->object()->GetComponent<ObjectPooler>();
            for (int c = 0; c < gc->cols; ++c)
                if (engine::Object* fx = pool->GetPooledObject()) {
                    fx->SetPosition({board_geometry::Column0X(gc->cols) + 0.5f * static_cast<float>(c),
                                     board_geometry::Row0Y(gc->rows) - 0.5f * static_cast<float>(gc->rows - 1), 0});
                    fx->SetActive(true);
                }
        });
    }
    // The game screen at every window shape. The square drops into the gap at frame 10,
    // clearing two rows; the next piece is in the air.
    const std::tuple<const char*, int, int> sizes[] = {{"540x960", 540, 960}, {"960x540", 960, 540}, {"800x700", 800, 700}, {"1280x1024", 1280, 1024}, {"320x240", 320, 240}, {"390x844", 390, 844}};
    auto play = [](std::uint64_t f) { return Keys(f, 10, platform::Key::Down); };
    for (auto [size, w, h] : sizes) {
        const std::string s = size;
        GameShot("hud_10x18_" + s, w, h, 1, 0, 90, play);
        GameShot("hud_14x28_" + s, w, h, 6, 0, 90, play);
        GameShot("pause_10x18_" + s, w, h, 1, 0, 60, [](std::uint64_t f) { return Keys(f, 40, platform::Key::Escape); });
    }
    // Every block set with its landing outline, on the phone's portrait.
    for (int set = 0; set < 5; ++set) GameShot("ghost_set" + std::to_string(set + 1) + "_540x960", 540, 960, 1, set, 30, nullptr);
    // The game ends while the count-up still runs.
    GameShot(
        "gameover_10x18_540x960", 540, 960, 1, 0, 40, [](std::uint64_t f) {
            return f < 14 ? Keys(f, 10, platform::Key::Down) : Keys(f, 14, platform::Key::Down);
        },
        true);
    return gFailed == 0 ? 0 : 1;
}
