// Turning the phone (or resizing the window) while the game is paused: the picture follows the
// screen under the pause dialog, not only once the game runs again.
#include <string>

#include "dialogs/quit_to_main_menu_dialog.h"
#include "engine/camera.h"
#include "gameplay/board_geometry.h"
#include "support/game_fixture.h"
#include "ui/hud_layout.h"

namespace {

class PausedTurn : public GameFixture {
protected:
    // The board's frame, in screen pixels, lies inside the screen.
    void ExpectBoardInside(int w, int h) {
        const engine::Camera* cam = gc().mainCamera.get();
        const float half = 0.25f * static_cast<float>(gc().cols) + 0.08f;
        const float top = board_geometry::BoardTop(gc().rows) + 0.08f;
        const float bottom = board_geometry::BoardBottom(gc().rows) - 0.08f;
        const engine::Vec2 lowLeft = cam->WorldToScreenPoint({-half, bottom, 0});
        const engine::Vec2 upRight = cam->WorldToScreenPoint({half, top, 0});
        EXPECT_GE(lowLeft.x, -0.5f);
        EXPECT_GE(lowLeft.y, -0.5f);
        EXPECT_LE(upRight.x, static_cast<float>(w) + 0.5f);
        EXPECT_LE(upRight.y, static_cast<float>(h) + 0.5f);
    }
    bool SidePanelShown() { return engine->FindObject("SidePanel")->activeInHierarchy(); }
};

TEST_F(PausedTurn, TheLayoutFollowsTheScreenWhilePaused) {
    struct Case {
        const char* what;
        int fromW, fromH, toW, toH;
        bool sidePanel;  // after the turn
    };
    const Case cases[] = {
        // A tall phone: its portrait framing zooms out to fit the board's width.
        {"landscape to portrait", 844, 390, 390, 844, false},
        {"portrait to landscape", 390, 844, 844, 390, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(0, 7, c.fromW, c.fromH);
        Step();
        ASSERT_EQ(SidePanelShown(), !c.sidePanel);
        Press(platform::Key::Escape);
        ASSERT_EQ(dm().activeDialog(), static_cast<DialogWindow*>(gc().quitToMainMenuDialog.get()));
        ASSERT_EQ(engine::Time::timeScale(), 0.0f);
        const float gameTime = engine::Time::time();

        backend->SetScreen(c.toW, c.toH);
        Step(31);  // half a second of real time, and a frame
        EXPECT_EQ(engine::Time::time(), gameTime) << "still paused";
        EXPECT_EQ(dm().activeDialog(), static_cast<DialogWindow*>(gc().quitToMainMenuDialog.get()));
        EXPECT_EQ(SidePanelShown(), c.sidePanel);
        ExpectBoardInside(c.toW, c.toH);
        TearDown();
    }
}

}  // namespace
