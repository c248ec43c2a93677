// A paused game takes no input, and a touch that begins on the UI is never the piece's.
#include <gtest/gtest.h>

#include "engine/rect_transform.h"
#include "engine/ui_system.h"
#include "support/game_fixture.h"

namespace {

class PausedInput : public GameFixture {
protected:
    engine::Vec2 CentreOf(const std::string& name) {
        const engine::Rect r = engine->FindObject(name)->GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    struct State {
        int type, column;
        bool speedUp;
        float y;
    };
    State Now() {
        return {gc().currentBlock()->type, gc().currentColumn(), gc().speedUp(), gc().currentBlock()->object()->position().y};
    }
    void ExpectSame(const State& a, const State& b, const char* what) {
        EXPECT_EQ(a.type, b.type) << what;
        EXPECT_EQ(a.column, b.column) << what;
        EXPECT_EQ(a.speedUp, b.speedUp) << what;
        EXPECT_EQ(a.y, b.y) << what;
    }
};

TEST_F(PausedInput, NothingMovesThePieceWhileTheQuitDialogIsOpen) {
    store.SetInt("options_continuous_movement", 1);
    Start(0);
    gc().SetCurrentBlockForTest(7, 5, 4);
    Press(platform::Key::Escape);
    ASSERT_TRUE(dm().isActiveDialog());
    const State paused = Now();
    // These move the dialog's focus now; Space and Return press the focused button (focus tests).
    for (platform::Key k : {platform::Key::Left, platform::Key::Right, platform::Key::Down, platform::Key::Up}) Press(k);
    ExpectSame(paused, Now(), "keys");
    const float w = 1080, h = 1920;
    const engine::Vec2 zones[] = {{0.1f * w, 0.5f * h}, {0.9f * w, 0.5f * h}, {0.5f * w, 0.1f * h}, {0.5f * w, 0.6f * h}};
    for (engine::Vec2 p : zones) {
        backend->TouchDown(1, p.x, p.y);
        Step(3);  // held
        backend->TouchUp(1, p.x, p.y);
        Step();
    }
    ExpectSame(paused, Now(), "touches");
    // The tap that closes the dialog does not turn the piece when it lifts.
    const engine::Vec2 c = CentreOf("ContinueButton");
    backend->Tap(c.x, c.y, 2);
    Step();
    ASSERT_FALSE(dm().isActiveDialog());
    EXPECT_EQ(gc().currentBlock()->type, paused.type);
    EXPECT_EQ(gc().currentColumn(), paused.column);
    // And the game goes on taking input (once the repeat delay of held moves has run).
    Step(12);
    Press(platform::Key::Left);
    EXPECT_EQ(gc().currentColumn(), paused.column - 1);
}

TEST_F(PausedInput, TheTapOnTheBackButtonDoesNotMoveThePieceFirst) {
    Start(0);
    gc().SetCurrentBlockForTest(7, 5, 4);
    const int column = gc().currentColumn();
    const engine::Vec2 back = CentreOf("BackButton");
    ASSERT_LT(back.x, 0.25f * 1080) << "the button sits in the left-move zone";
    backend->Tap(back.x, back.y, 3);
    Step();
    EXPECT_TRUE(dm().isActiveDialog());
    EXPECT_EQ(gc().currentColumn(), column);
}

TEST_F(PausedInput, TheZoneGuidesTakeNoTouches) {
    Start(0);
    gc().SetCurrentBlockForTest(7, 5, 4);
    const int column = gc().currentColumn();
    const engine::Vec2 left{0.125f * 1080, 0.5f * 1920};  // the centre of the guide in the left zone
    EXPECT_EQ(engine::UiRaycast(*engine, left), nullptr);
    backend->Tap(left.x, left.y, 4);
    Step();
    EXPECT_EQ(gc().currentColumn(), column - 1);
}

}  // namespace
