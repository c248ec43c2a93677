#pragma once
// A game scene on the headless back end with settings in memory.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/headless/headless_backend.h"
#include "content/board_sizes.h"
#include "content/game_scene.h"
#include "dialogs/dialog_manager.h"
#include "engine/random.h"
#include "gameplay/game_controller.h"
#include "support/test_services.h"

class GameFixture : public ::testing::Test {
protected:
    void TearDown() override {
        backend.reset();
        engine.reset();
        MainThreadExecutor::ClearAll();  // the queue is the process's
    }

    // Settings are written before the scene is built, as the launcher does.
    void Start(int boardType, std::uint64_t seed = 7, int width = 1080, int height = 1920) {
        engine::Random::InitState(seed);
        engine = std::make_unique<engine::Engine>();
        backend = std::make_unique<backends::headless::HeadlessBackend>(*engine);
        backend->SetScreen(width, height);
        engine->SetScreen(backend->Metrics());
        engine->SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
        content::RegisterGameScenes(*engine);
        engine->Start(content::GameSceneIndex(boardType));
        backend->Step();  // the start runs in the first frame
    }

    GameController& gc() { return *GameController::instance.get(); }
    GameManager& gm() { return *GameManager::instance(); }
    DialogManager& dm() { return *GameManager::dialogManager.get(); }
    void Step(int n = 1) { backend->Step(n); }
    void Press(platform::Key k) {
        backend->KeyDown(k);
        Step();
        backend->KeyUp(k);
        Step();
    }

    // A landed cell that belongs to a piece object of its own.
    engine::Object* Fill(int row, int col) {
        engine::Object* piece = engine->CreateObject("Landed");
        engine::Object* cell = engine->CreateObject("Cell", piece);
        gc().SetBoardCell(row, col, cell);
        return cell;
    }
    void FillRow(int row, int exceptCol = -1) {
        for (int c = 0; c < gc().cols; ++c)
            if (c != exceptCol) Fill(row, c);
    }
    std::string Row(int r) {
        std::string s;
        for (int c = 0; c < gc().cols; ++c) s += gc().IsOccupied(r, c) ? '#' : '.';
        return s;
    }

    support::TestServices services;
    fakes::MemorySettingsStore& store = services.store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<backends::headless::HeadlessBackend> backend;
};
