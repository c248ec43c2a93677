// The game scene's HUD: the count-up, the side panel, the fit above the frame, the new-best
// pulse and the frame-rate display.
#include <gtest/gtest.h>

#include "animation/number_incerement_animation.h"
#include "animation/transform_animation.h"
#include "dialogs/game_over_dialog.h"
#include "engine/camera.h"
#include "engine/rect_transform.h"
#include "engine/sprite_renderer.h"
#include "engine/text_label.h"
#include "gameplay/board_geometry.h"
#include "gameplay/hud_stats.h"
#include "support/game_fixture.h"
#include "ui/fps_toggle.h"
#include "ui/hud_layout.h"

namespace {

class Hud : public GameFixture {
protected:
    engine::TextLabel* Label(const char* name) { return engine->FindObject(name)->GetComponent<engine::TextLabel>(); }
    engine::Rect ScreenRect(const char* name) {
        return engine->FindObject(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    }
    // The manager's copy, not the one in its template.
    engine::Object* FpsCanvas() { return gm().object()->FindChild("FpsDisplay/FpsCanvas"); }
    // One landing that clears the bottom row of a 10-wide board: 500 points.
    void ClearOneRow() {
        store.SetInt("options_immediate_block_fall", 1);
        for (int c = 1; c < gc().cols; ++c) Fill(gc().rows - 1, c);
        gc().SetCurrentBlockForTest(2, 0, 0);
        Press(platform::Key::Down);
    }
};

TEST_F(Hud, ScoreCountsUpWhileTheGameKeepsItsOwnValue) {
    store.SetInt("options_immediate_block_fall", 1);
    Start(0);
    ClearOneRow();
    const int score = gc().score();
    ASSERT_GT(score, 0);
    EXPECT_EQ(gc().scoreText->text, std::to_string(score));  // what the game stores and reports
    const std::string shown = Label("ScoreText")->text;
    EXPECT_NE(shown, std::to_string(score));  // still counting
    Step(25);
    EXPECT_EQ(Label("ScoreText")->text, std::to_string(score));
    EXPECT_EQ(gc().score(), score);
}

TEST_F(Hud, GameOverShowsTheFinalScoreAtOnce) {
    store.SetInt("options_immediate_block_fall", 1);
    Start(0);
    ClearOneRow();
    // Fill the top so the next landing ends the game while the count is still running.
    for (int r = 0; r < 3; ++r) FillRow(r, 0);
    gc().SetCurrentBlockForTest(1, 0, 0);
    Press(platform::Key::Down);
    ASSERT_EQ(gm().gameState, GameManager::GameState::Ended);
    Step();
    EXPECT_EQ(Label("ScoreText")->text, std::to_string(gc().score()));
}

// The game manager's state stays Ended into a restarted game: the new game's count-up must not
// take that for its own end.
TEST_F(Hud, ARestartedGameCountsUpAgainAndEndsOnItsTrueScore) {
    store.SetInt("options_immediate_block_fall", 1);
    Start(0);
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        ClearOneRow();
        const int score = gc().score();
        ASSERT_GT(score, 0);
        EXPECT_NE(Label("ScoreText")->text, std::to_string(score)) << "counting up";
        for (int r = 0; r < 3; ++r) FillRow(r, 0);
        gc().SetCurrentBlockForTest(1, 0, 0);
        Press(platform::Key::Down);
        ASSERT_TRUE(gc().isOver());
        EXPECT_EQ(Label("ScoreText")->text, std::to_string(gc().score())) << "the true score under the dialog";
        gc().gameOverDialog->Restart();
        Step(2);
        ASSERT_FALSE(gc().isOver());
    }
}

// Clears coming faster than the count-up would keep it behind for good: it never trails the
// game's score for more than a moment.
TEST_F(Hud, TheShownScoreNeverTrailsForLong) {
    store.SetInt("options_immediate_block_fall", 1);
    Start(0);
    int behind = 0, longest = 0, matched = 0;
    for (int i = 0; i < 60; ++i) {
        // A lying straight piece completes the bottom row and leaves nothing behind.
        for (int c = 4; c < gc().cols; ++c) Fill(gc().rows - 1, c);
        gc().SetCurrentBlockForTest(1, 0, 0);
        Press(platform::Key::Down);
        for (int f = 0; f < 2; ++f) {
            Step();
            const bool same = Label("ScoreText")->text == std::to_string(gc().score());
            behind = same ? 0 : behind + 1;
            longest = std::max(longest, behind);
            matched += same ? 1 : 0;
        }
    }
    // Frames of 1/60 s: the lag stays within HudStats::kMaxLag and a frame or so of counting.
    EXPECT_LE(longest, static_cast<int>(HudStats::kMaxLag * 60) + 4);
    EXPECT_GT(matched, 0);
    EXPECT_EQ(gc().removedRowsCount(), 60);
}

TEST_F(Hud, LandscapeShowsTheSidePanelWithBestAndRows) {
    store.SetInt("options_immediate_block_fall", 1);
    Start(0, 7, 1920, 1080);
    gm().SetHighscore(12345);
    Step();
    engine::Object* side = engine->FindObject("SidePanel");
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->activeInHierarchy());
    ClearOneRow();
    Step();
    EXPECT_EQ(Label("RowsText")->text, "1");
    EXPECT_EQ(Label("BestText")->text, std::to_string(std::max(12345, gc().score())));
    // The panel lies beside the well, left of the board's frame.
    const engine::Camera* cam = gc().mainCamera.get();
    const float frameLeft = cam->WorldToScreenPoint({-0.25f * static_cast<float>(gc().cols) - 0.08f, 0, 0}).x;
    EXPECT_LT(ScreenRect("SidePanel").xMax(), frameLeft);
    EXPECT_LT(ScreenRect("ScoreText").xMax(), frameLeft);
}

TEST_F(Hud, PortraitHasNoSidePanel) {
    Start(0);
    Step();
    EXPECT_FALSE(engine->FindObject("SidePanel")->activeInHierarchy());
}

// Every board, portrait 9:16 and a taller phone: the score and the back button stay clear of the frame.
TEST_F(Hud, ScoreAndBackButtonClearTheFrameOnEveryBoard) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        for (int t = 0; t < board_geometry::kBoardTypes; ++t) {
            TearDown();
            Start(t, 7, w, h);
            Step();
            const engine::Camera* cam = gc().mainCamera.get();
            const float top = board_geometry::BoardTop(gc().rows) + 0.08f;
            const float half = 0.25f * static_cast<float>(gc().cols) + 0.08f;
            const float frameTop = cam->WorldToScreenPoint({0, top, 0}).y;
            const float frameLeft = cam->WorldToScreenPoint({-half, 0, 0}).x;
            const engine::Rect score = ScreenRect("ScoreText");
            const engine::Rect back = ScreenRect("BackButton");
            EXPECT_GE(score.y + 0.5f, frameTop) << "board " << t << " " << h;
            EXPECT_TRUE(back.y + 0.5f >= frameTop || back.xMax() <= frameLeft + 0.5f) << "board " << t << " " << h;
            EXPECT_GE(back.width, 40.0f * 0.5f) << "board " << t;  // still a button a finger can find
        }
    }
}

bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

bool Inside(engine::Rect in, engine::Rect out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.xMax() <= out.xMax() + 0.5f && in.yMax() <= out.yMax() + 0.5f;
}

// A world rectangle on the screen, in pixels from the bottom left.
engine::Rect OnScreen(const engine::Camera& cam, engine::Vec2 lo, engine::Vec2 hi) {
    const engine::Vec2 a = cam.WorldToScreenPoint({lo.x, lo.y, 0}), b = cam.WorldToScreenPoint({hi.x, hi.y, 0});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// A sprite's world rectangle, from its position and scale (the white picture is one unit a side at scale 1).
engine::Rect PlateOnScreen(const engine::Camera& cam, const engine::Object* o) {
    const auto* r = o->GetComponent<engine::SpriteRenderer>();
    const float unit = static_cast<float>(r->sprite->width) / r->sprite->pixelsPerUnit;
    const engine::Vec3 p = o->position(), sc = o->localScale();
    const float hw = 0.5f * sc.x * unit, hh = 0.5f * sc.y * unit;
    return OnScreen(cam, {p.x - hw, p.y - hh}, {p.x + hw, p.y + hh});
}

// Portrait on every board: the best and the rows sit in the bands round the board, clear of
// the frame, the score, the back button and the next piece's plate, and on the screen.
TEST_F(Hud, PortraitBandsHoldTheBestAndTheRowsOnEveryBoard) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        for (int t = 0; t < board_geometry::kBoardTypes; ++t) {
            SCOPED_TRACE(testing::Message() << "board " << t << " " << w << "x" << h);
            TearDown();
            Start(t, 7, w, h);
            Step();
            const engine::Camera* cam = gc().mainCamera.get();
            const float frameTop = cam->WorldToScreenPoint({0, board_geometry::BoardTop(gc().rows) + 0.08f, 0}).y;
            const float frameBottom = cam->WorldToScreenPoint({0, board_geometry::BoardBottom(gc().rows) - 0.08f, 0}).y;
            const engine::Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
            EXPECT_EQ(Label("BestLine")->text, "Best 0");
            EXPECT_EQ(Label("RowsLine")->text, "Rows 0");
            const engine::Rect plate = PlateOnScreen(*cam, engine->FindObject("NextPlate")->FindChild("Edge"));
            std::vector<engine::Rect> taken = {ScreenRect("ScoreText"), ScreenRect("BackButton"), plate};
            for (const char* name : {"BestLine", "RowsLine"}) {
                ASSERT_TRUE(engine->FindObject(name)->activeInHierarchy()) << name;
                const engine::Rect r = ScreenRect(name);
                EXPECT_TRUE(Inside(r, screen)) << name;
                EXPECT_TRUE(r.y + 0.5f >= frameTop || r.yMax() <= frameBottom + 0.5f) << name;
                EXPECT_GE(r.height, 20.0f) << name;
                for (const engine::Rect& other : taken) EXPECT_FALSE(Overlap(r, other)) << name;
                taken.push_back(r);
            }
            // A tall phone has room for them under the board.
            EXPECT_EQ(engine->FindObject("HUD")->GetComponent<HudLayout>()->statsBelow(), h == 2340);
        }
    }
}

// The plate lies behind the whole preview, over the frame and under every piece, on every
// board in both orientations, and its "Next" stays inside it and off the piece.
TEST_F(Hud, TheNextPlateFramesThePreviewOnEveryBoard) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1920, 1080}, std::pair{800, 700}}) {
        for (int t = 0; t < board_geometry::kBoardTypes; ++t) {
            SCOPED_TRACE(testing::Message() << "board " << t << " " << w << "x" << h);
            TearDown();
            Start(t, 7, w, h);
            Step();
            const engine::Camera* cam = gc().mainCamera.get();
            const engine::Rect face = PlateOnScreen(*cam, engine->FindObject("NextPlate")->FindChild("Face"));
            const engine::Rect edge = PlateOnScreen(*cam, engine->FindObject("NextPlate")->FindChild("Edge"));
            EXPECT_TRUE(Inside(face, edge));
            EXPECT_TRUE(Inside(edge, {0, 0, static_cast<float>(w), static_cast<float>(h)}));
            // The preview's cells are a quarter unit a side.
            std::vector<engine::Rect> cells;
            for (const auto& part : gc().nextBlock()->parts) {
                const engine::Vec3 p = part->position();
                cells.push_back(OnScreen(*cam, {p.x - 0.125f, p.y - 0.125f}, {p.x + 0.125f, p.y + 0.125f}));
                EXPECT_TRUE(Inside(cells.back(), face));
            }
            // The frame's top line runs under the plate, not through the piece.
            const int frameOrder = engine->FindObject("Board")->FindChild("Frame/Top")->GetComponent<engine::SpriteRenderer>()->sortingOrder;
            const int pieceOrder = gc().nextBlock()->parts[0]->GetComponent<engine::SpriteRenderer>()->sortingOrder;
            for (const char* part : {"Edge", "Face"}) {
                const int order = engine->FindObject("NextPlate")->FindChild(part)->GetComponent<engine::SpriteRenderer>()->sortingOrder;
                EXPECT_GT(order, frameOrder) << part;
                EXPECT_LT(order, pieceOrder) << part;
            }
            engine::Object* caption = engine->FindObject("NextCaption");
            ASSERT_TRUE(caption->activeInHierarchy());
            EXPECT_EQ(caption->GetComponent<engine::TextLabel>()->text, "Next");
            const engine::Rect c = ScreenRect("NextCaption");
            EXPECT_TRUE(Inside(c, face));
            for (const engine::Rect& cell : cells) EXPECT_FALSE(Overlap(c, cell));
        }
    }
}

// A near-square window still has the side panel, drawn smaller, its numbers inside it.
TEST_F(Hud, ANarrowSideGetsASmallerPanel) {
    Start(0, 7, 800, 700);
    gm().SetHighscore(1234567);
    Step();
    ASSERT_TRUE(engine->FindObject("SidePanel")->activeInHierarchy());
    const engine::Rect panel = ScreenRect("SidePanel");
    EXPECT_LT(engine->FindObject("SidePanel")->localScale().x, 1.0f);
    for (const char* name : {"ScoreText", "BestText", "RowsText", "BestCaption", "RowsCaption"}) EXPECT_TRUE(Inside(ScreenRect(name), panel)) << name;
    EXPECT_FALSE(Overlap(ScreenRect("BestCaption"), ScreenRect("BestText")));
    const float frameLeft = gc().mainCamera->WorldToScreenPoint({-0.25f * static_cast<float>(gc().cols) - 0.08f, 0, 0}).x;
    EXPECT_LT(panel.xMax(), frameLeft);
    EXPECT_FALSE(engine->FindObject("BestLine")->activeInHierarchy());
}

TEST_F(Hud, ANewBestPulsesAndAnOrdinaryEndDoesNot) {
    struct Case {
        int best;
        bool pulses;
    };
    for (const Case c : {Case{0, true}, Case{1'000'000, false}}) {
        TearDown();
        store.SetInt("options_immediate_block_fall", 1);
        Start(0);
        gm().SetHighscore(c.best);
        ClearOneRow();
        for (int r = 0; r < 3; ++r) FillRow(r, 0);
        gc().SetCurrentBlockForTest(1, 0, 0);
        Press(platform::Key::Down);
        ASSERT_EQ(gm().gameState, GameManager::GameState::Ended);
        engine::Object* line = gc().gameOverDialog->highscoreText->object();
        EXPECT_EQ(gc().gameOverDialog->newHighscore, c.pulses) << c.best;
        Step(10);
        EXPECT_EQ(line->GetComponent<TransformAnimation>()->enabled(), c.pulses) << c.best;
        EXPECT_EQ(line->localScale().x > 1.0f, c.pulses) << c.best;
    }
}

TEST_F(Hud, F3ShowsAndHidesTheFrameRate) {
    Start(0);
    engine::Object* canvas = FpsCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->activeInHierarchy());
    Press(platform::Key::F3);
    EXPECT_TRUE(canvas->activeInHierarchy());
    Step(120);  // the average settles
    EXPECT_NE(backend->FindText("FPS: 60 (16.7 ms)"), nullptr);
    Press(platform::Key::F3);
    EXPECT_FALSE(canvas->activeInHierarchy());
    EXPECT_EQ(backend->FindText("FPS: 60 (16.7 ms)"), nullptr);
}

TEST_F(Hud, TheLauncherCanShowTheFrameRateFromTheStart) {
    AppServices withRules = AppServices::current();
    withRules.rules.showFpsAtStart = true;
    const ScopedAppServices installed(withRules);
    Start(0);
    Step();
    EXPECT_TRUE(FpsCanvas()->activeInHierarchy());
}

}  // namespace
