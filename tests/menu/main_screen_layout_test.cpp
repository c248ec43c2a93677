// The main screen at every window shape: nothing cut off at an edge, nothing on top of
// anything else, the Quit button only where the run's rules ask for it.
#include <tuple>

#include "menu/main_screen_layout.h"
#include "dialogs/quit_game_dialog.h"
#include "menu_world.h"

namespace {

using MainScreenShapes = MenuWorld;

// QuitButton is shown only under the desktop rules; the loop skips parts that are hidden.
constexpr const char* kParts[] = {"MainScreen/Pieces", "MainScreen/Title", "MainScreen/PlayButton",
                                  "MainScreen/BlocksButton", "MainScreen/OptionsButton", "MainScreen/QuitButton"};

// The comparisons are strict, so parts that merely touch do not overlap: with one ending at x = 10
// and the next starting there, 10 < 10 is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST_F(MainScreenShapes, EveryPartFitsTheWindowAndStandsClearOfTheOthers) {
    // The form follows width over height: 540x960 is 0.56 and Portrait, 700x800 is 0.88 and
    // Middle, 320x240 is 1.33 and still Middle, 960x540 is 1.78 and Landscape.
    const std::tuple<int, int, MainScreenLayout::Form> shapes[] = {
        {540, 960, MainScreenLayout::Form::Portrait},
        {390, 844, MainScreenLayout::Form::Portrait},
        {960, 540, MainScreenLayout::Form::Landscape},
        {1920, 1080, MainScreenLayout::Form::Landscape},
        {800, 700, MainScreenLayout::Form::Middle},
        {1280, 1024, MainScreenLayout::Form::Middle},
        {320, 240, MainScreenLayout::Form::Middle},
        {700, 800, MainScreenLayout::Form::Middle},
    };
    for (const bool desktop : {false, true}) {
        // Starts from a copy of the current services so that just the one rule differs, and is
        // installed before Start so that the scene is built under it.
        AppServices withRules = AppServices::current();
        withRules.rules.quitButton = desktop;
        ScopedAppServices installed(withRules);
        for (const auto& [w, h, form] : shapes) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (desktop ? " desktop" : " phone"));
            EXPECT_EQ(MainScreenLayout::FormFor(static_cast<float>(w) / static_cast<float>(h)), form);
            Start(w, h);
            EXPECT_EQ(Visible("MainScreen/QuitButton"), desktop);
            std::vector<engine::Rect> shown;
            for (const char* part : kParts) {
                if (!Visible(part)) continue;
                const engine::Rect r = Get<engine::RectTransform>(part)->ScreenRect();
                EXPECT_GE(r.x, 0) << part;
                EXPECT_GE(r.y, 0) << part;
                EXPECT_LE(r.xMax(), static_cast<float>(w)) << part;
                EXPECT_LE(r.yMax(), static_cast<float>(h)) << part;
                // Comparing each part with those already accepted covers every pair once: six
                // visible parts make 15 comparisons.
                for (const engine::Rect& other : shown) EXPECT_FALSE(Overlap(r, other)) << part;
                shown.push_back(r);
            }
        }
    }
}

TEST_F(MainScreenShapes, ADesktopQuitButtonOpensTheQuitDialog) {
    AppServices withRules = AppServices::current();
    withRules.rules.quitButton = true;
    ScopedAppServices installed(withRules);
    Start(960, 540);
    Step(30);
    Press("MainScreen/QuitButton");
    Step();
    EXPECT_TRUE(Visible("QuitGameDialog"));
    // Being visible is not enough: the dialog manager must also hold this dialog as the active
    // one.
    EXPECT_EQ(dm().activeDialog(), Get<QuitGameDialog>("QuitGameDialog"));
}

// A 390x844 phone is narrower than the lists are laid out for: their rows keep a margin.
TEST_F(MainScreenShapes, ListRowsKeepAMarginOnANarrowPhone) {
    Start(390, 844);
    for (const auto& [button, row] : {std::pair{"MainScreen/OptionsButton", kOptionsList + "SoundRow"},
                                      std::pair{"MainScreen/BlocksButton", kBlocksList + "BlockSet1"}}) {
        Press(button);
        Step(2);
        const engine::Rect r = Get<engine::RectTransform>(row)->ScreenRect();
        // With a width of 390 the row has to stay between 12 and 378.
        EXPECT_GE(r.x, 12) << row;
        EXPECT_LE(r.xMax(), 390 - 12) << row;
        // The list screen hides the main screen, and Press refuses a button that is not active, so
        // the main screen must be back before the next pass.
        menu().ShowMainScreen();
        Step(2);
    }
}

}  // namespace
