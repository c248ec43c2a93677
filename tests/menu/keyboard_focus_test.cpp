// Keyboard through every screen and dialog: the focus starts on each one's default button,
// Tab goes round, the arrows go to the nearest button on their side, Return and Space press
// it; in play the keys stay the game's.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/quit_game_dialog.h"
#include "engine/ui_focus.h"
#include "gameplay/block.h"
#include "gameplay/game_controller.h"
#include "menu_world.h"

namespace {

using platform::Key;
using Chord = std::vector<Key>;  // keys going down together in one frame

// The table's steps reach into the world, so what they use is public here.
class KeyboardFocus : public MenuWorld {
public:
    using MenuWorld::analytics;
    using MenuWorld::Caption;
    using MenuWorld::dm;
    using MenuWorld::engine;
    using MenuWorld::Escape;
    using MenuWorld::services;
    using MenuWorld::Step;
    using MenuWorld::store;
    // Declared before withBridge, so it is destroyed after the services that hold its address.
    fakes::FakeAndroidBridge bridge;
    // Empty until the quit game rows fill it. As a member it keeps the bridge installed after the
    // step that set it up has returned, through the key press that follows.
    std::optional<ScopedAppServices> withBridge;
    // Each chord takes two frames, one with its keys down and one with them up again. {{Shift,
    // Tab}} is therefore one press of two keys, while {{Down}, {Down}} is two separate presses;
    // without the release between them the second would be the same key still held.
    void Keys(const std::vector<Chord>& chords) {
        for (const Chord& c : chords) {
            for (Key k : c) backend->KeyDown(k);
            Step();
            for (Key k : c) backend->KeyUp(k);
            Step();
        }
    }
    // Keys wait a moment after a screen or dialog comes up (UiFocus::guardSeconds).
    void Settle() { Step(20); }
    // Gives an empty string when nothing has the focus, so a failed comparison prints a name or ""
    // and never follows a null pointer.
    std::string Focused() const {
        const engine::Button* b = engine->focusedButton();
        return b ? b->object()->name() : "";
    }
    // Call it only with the focus on the Play button, since Return presses whatever is focused.
    // The extra frames let the scene change happen. A failed ASSERT leaves just this helper, not
    // the test that called it.
    void Play() {
        Settle();
        Keys({{Key::Return}});  // Play has the focus on the main screen
        Step(3);
        ASSERT_NE(GameController::instance.get(), nullptr);
    }
    // Presses Down until a dialog comes up. The limit of 200 presses turns a game that does not
    // end into a failure instead of a hang; callers store the immediate fall option first to keep
    // the game short.
    void EndTheGame() {
        for (int i = 0; i < 200 && !dm().isActiveDialog(); ++i) Keys({{Key::Down}});
        ASSERT_TRUE(dm().isActiveDialog());
        ASSERT_EQ(dm().activeDialog()->object()->name(), "GameOverDialog");
    }
    // The scene is checked first because CurrentScreen follows the Menu object without a null
    // check, and that object belongs to the menu scene.
    bool OnMenu(const char* screen) const { return engine->activeSceneIndex() == content::kMenuSceneIndex && CurrentScreen() == screen; }
};

// A row runs in the order of its fields: `reach` opens the screen or dialog, `keys` move the
// focus, `focused` names the button that must then have it, `press` goes down once and `pressed`
// looks for the effect. Empty `keys` test the default focus.
struct Case {
    const char* where;
    std::function<void(KeyboardFocus&)> reach;
    std::vector<Chord> keys;
    const char* focused;
    Key press;
    std::function<bool(KeyboardFocus&)> pressed;
};

// The rows are built when the tests are registered, before any world exists, so every step takes
// the world as its argument instead of capturing one.
std::vector<Case> Cases() {
    auto none = [](KeyboardFocus&) {};
    // From Play the first Down reaches Blocks and the second Options, which Return then opens. The
    // wait comes first because keys are held back just after a screen appears.
    auto options = [](KeyboardFocus& w) {
        w.Settle();
        w.Keys({{Key::Down}, {Key::Down}, {Key::Return}});
    };
    auto blocks = [](KeyboardFocus& w) {
        w.Settle();
        w.Keys({{Key::Down}, {Key::Return}});
    };
    // Installs the same services as the base class plus the bridge, so that the Quit row can read
    // back the call made through it. Escape on the main screen then brings up the dialog.
    auto quitGame = [](KeyboardFocus& w) {
        w.withBridge.emplace(AppServices{.settings = &w.store,
                                         .clock = &w.services.clock,
                                         .androidBridge = &w.bridge,
                                         .generalAnalytics = &w.analytics.general(),
                                         .standardAnalytics = &w.analytics.standard()});
        w.Escape();
    };
    auto pause = [](KeyboardFocus& w) {
        w.Play();
        w.Escape();
    };
    auto gameOver = [](KeyboardFocus& w) {
        w.Play();
        w.EndTheGame();
    };
    // Start has already stored the first start's answers, so the question does not come up by
    // itself and is opened from its template.
    auto euQuestion = [](KeyboardFocus& w) { w.dm().CreateAndShowDialog(w.dm().euUserDialogTemplate.get()); };
    auto consentQuestion = [](KeyboardFocus& w) { w.dm().CreateAndShowDialog(w.dm().privacyPolicyDialogTemplate.get()); };
    auto noDialog = [](KeyboardFocus& w) { return !w.dm().isActiveDialog(); };
    // Each board type has its own game scene, so any scene but the menu counts.
    auto inGame = [](KeyboardFocus& w) { return w.engine->activeSceneIndex() != content::kMenuSceneIndex; };
    // Every GetInt check passes a fallback that differs from the value it expects, so a key that
    // was never written fails the row. Some rows also test the edges: Down, Down, Down, Up from
    // Play ends on Blocks because the third Down finds nothing below Options and stays there, and
    // Shift+Tab from Play goes round to Options.
    return {
        {"main", none, {}, "PlayButton", Key::Return, inGame},
        {"main", none, {{Key::Down}}, "BlocksButton", Key::Space, [](KeyboardFocus& w) { return w.OnMenu(kBlocksScreen); }},
        {"main", none, {{Key::Tab}, {Key::Tab}}, "OptionsButton", Key::Return, [](KeyboardFocus& w) { return w.OnMenu(kOptionsScreen); }},
        {"main", none, {{Key::Up}, {Key::Left}}, "PlayButton", Key::Return, inGame},  // nothing lies that way
        {"main", none, {{Key::Shift, Key::Tab}, {Key::Right}}, "OptionsButton", Key::Space, [](KeyboardFocus& w) { return w.OnMenu(kOptionsScreen); }},
        {"main", none, {{Key::Down}, {Key::Down}, {Key::Down}, {Key::Up}}, "BlocksButton", Key::Return, [](KeyboardFocus& w) { return w.OnMenu(kBlocksScreen); }},
        {"options", options, {}, "SoundButton", Key::Return, [](KeyboardFocus& w) { return w.store.GetInt("options_sound", 1) == 0; }},
        {"options", options, {{Key::Down}}, "SpeedButton", Key::Space, [](KeyboardFocus& w) { return w.Caption(kOptionsList + "SpeedRow/SpeedButton") == "1.5x"; }},
        {"options", options, {{Key::Shift, Key::Tab}}, "BackButton", Key::Return, [](KeyboardFocus& w) { return w.OnMenu(kMainScreen); }},
        // Left and Right step the focused row's value and keep the focus on it.
        {"options", options, {}, "SoundButton", Key::Right, [](KeyboardFocus& w) { return w.store.GetInt("options_sound", 1) == 0; }},
        {"options", options, {{Key::Down}, {Key::Right}, {Key::Right}}, "SpeedButton", Key::Left, [](KeyboardFocus& w) { return w.Caption(kOptionsList + "SpeedRow/SpeedButton") == "1.5x"; }},
        {"options", options, {{Key::Down}, {Key::Left}}, "SpeedButton", Key::Left, [](KeyboardFocus& w) { return w.Caption(kOptionsList + "SpeedRow/SpeedButton") == "2x"; }},
        {"options", options, {{Key::Down}, {Key::Down}, {Key::Left}}, "BoardTypeButton", Key::Left, [](KeyboardFocus& w) { return w.store.GetInt("options_board_type", 0) == 6; }},
        {"options", options, {{Key::Down}, {Key::Down}, {Key::Down}}, "ShowBlockOutlineButton", Key::Left, [](KeyboardFocus& w) { return w.store.GetInt("options_show_block_outline", 1) == 0; }},
        {"blocks", blocks, {}, "BlockSet1", Key::Return, [](KeyboardFocus& w) { return w.OnMenu(kMainScreen); }},
        {"blocks", blocks, {{Key::Down}}, "BlockSet2", Key::Return, [](KeyboardFocus& w) { return w.OnMenu(kMainScreen) && w.store.GetInt("selected_blocks", 0) == 1; }},
        {"quit game", quitGame, {}, "CancelButton", Key::Return, [](KeyboardFocus& w) { return !w.dm().isActiveDialog() && w.OnMenu(kMainScreen); }},
        {"quit game", quitGame, {{Key::Left}}, "QuitButton", Key::Space, [](KeyboardFocus& w) { return !w.bridge.calls().empty() && w.bridge.calls().back() == "com.tervane.library.quitapp.QuitApp.quit"; }},
        {"pause", pause, {}, "ContinueButton", Key::Space, noDialog},
        {"pause", pause, {{Key::Left}}, "LeaveButton", Key::Return, [](KeyboardFocus& w) {
             // Leaving the game changes the scene, which needs a few frames before the menu can be
             // looked at.
             w.Step(3);
             return w.OnMenu(kMainScreen);
         }},
        // The privacy questions open on the answer that protects the player.
        {"eu question", euQuestion, {}, "YesButton", Key::Return, [](KeyboardFocus& w) { return w.store.GetInt("eu_user", 0) == 1; }},
        {"eu question", euQuestion, {{Key::Right}}, "NoButton", Key::Space, [](KeyboardFocus& w) { return w.store.HasKey("eu_user") && w.store.GetInt("eu_user", 1) == 0; }},
        {"consent question", consentQuestion, {}, "NonPersonalizedButton", Key::Return, [](KeyboardFocus& w) { return w.store.GetInt("personalized_ads", 1) == 0; }},
        {"consent question", consentQuestion, {{Key::Up}}, "PersonalizedButton", Key::Return, [](KeyboardFocus& w) { return w.store.GetInt("personalized_ads", 0) == 1; }},
        {"game over", gameOver, {}, "RestartButton", Key::Return, [](KeyboardFocus& w) {
             // Restarting also takes a few frames before there is a new piece to find.
             w.Step(3);
             // A closed dialog alone would also fit a return to the menu, so the scene must still
             // be a game and a piece must be in play. The controller is tested for null before it
             // is asked for the piece.
             return !w.dm().isActiveDialog() && w.engine->activeSceneIndex() != content::kMenuSceneIndex &&
                    GameController::instance.get() && GameController::instance->currentBlock();
         }},
        {"game over", gameOver, {{Key::Down}, {Key::Right}, {Key::Left}}, "BackToMenuButton", Key::Space, [](KeyboardFocus& w) {
             w.Step(3);
             return w.OnMenu(kMainScreen);
         }},
    };
}

// The parameter is added in a class of its own so that the plain tests below can use KeyboardFocus
// without one.
class KeyboardFocusTable : public KeyboardFocus, public testing::WithParamInterface<Case> {};

TEST_P(KeyboardFocusTable, MovesAndPresses) {
    const Case& c = GetParam();
    store.SetInt("options_immediate_block_fall", 1);  // a drop lands at once: short games
    Start();
    c.reach(*this);
    // Whatever `reach` opened has only just come up, and keys sent now without the wait would be
    // dropped.
    Settle();
    Keys(c.keys);
    EXPECT_EQ(Focused(), c.focused);
    Keys({{c.press}});
    EXPECT_TRUE(c.pressed(*this));
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAndDialog, KeyboardFocusTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Several rows end on the same button, and test names must be unique:
                             // the index makes them "0_PlayButton" and "3_PlayButton".
                             std::string name = std::to_string(info.index) + "_" + info.param.focused;
                             return name;
                         });

// A window too short for the list: the focus walks down the rows and each one it reaches
// is scrolled wholly into the list's view, and back up again.
TEST_F(KeyboardFocus, TheFocusedOptionRowIsAlwaysInView) {
    Start(960, 400);
    Settle();
    Keys({{Key::Down}, {Key::Down}, {Key::Return}});
    Settle();
    // Read once, because scrolling moves the rows and not the view they are seen through.
    const engine::Rect view = Get<engine::RectTransform>("OptionsScreen/List")->WorldRect();
    // In the order the focus meets them from top to bottom. SoundRow has the focus when the screen
    // opens, so the walk down starts at index 1.
    const char* rows[] = {"SoundRow", "SpeedRow", "BoardTypeRow", "ShowBlockOutlineRow", "ImmediateBlockFallRow",
                          "ContinuousMovementRow", "ShowArrowsUIRow"};
    // The row must lie inside the view at both ends; half a unit is allowed for rounding, so an
    // overhang of 0.4 still passes and 0.6 does not.
    auto inView = [&](const char* row) {
        const engine::Rect r = Get<engine::RectTransform>(kOptionsList + row)->WorldRect();
        return r.y >= view.y - 0.5f && r.yMax() <= view.yMax() + 0.5f;
    };
    // Without this the test could pass in a window where nothing ever has to scroll.
    ASSERT_FALSE(inView(rows[6])) << "the window must be too short for the whole list";
    for (int i = 1; i < 7; ++i) {
        Keys({{Key::Down}});
        EXPECT_TRUE(inView(rows[i])) << rows[i];
    }
    // Six Downs have left the focus on the last row, index 6, so the first Up lands on index 5.
    for (int i = 5; i >= 0; --i) {
        Keys({{Key::Up}});
        EXPECT_TRUE(inView(rows[i])) << rows[i];
    }
}

TEST_F(KeyboardFocus, InPlayTheKeysStayTheGames) {
    Start();
    Play();
    EXPECT_EQ(engine->focusedButton(), nullptr);
    // Turning a piece changes its type number, so a type other than 7 at the end shows that Space
    // reached the game.
    GameController::instance->SetCurrentBlockForTest(7, 5, 4);  // a piece that turns
    // In a menu these would move the focus and press a button; here they must leave the game
    // without a dialog.
    Keys({{Key::Tab}, {Key::Return}});
    EXPECT_FALSE(dm().isActiveDialog());
    Keys({{Key::Space}});
    EXPECT_NE(GameController::instance->currentBlock()->type, 7);  // Space turned it
}

// The Space that presses Continue must not also turn the piece once the dialog has gone.
TEST_F(KeyboardFocus, TheKeyThatClosesADialogIsNotAlsoAGameKey) {
    Start();
    Play();
    GameController::instance->SetCurrentBlockForTest(7, 5, 4);
    // Escape in play opens the pause dialog, whose default button is Continue.
    Escape();
    Settle();
    // Pressed by hand because Keys would release it again, and the check below needs the key still
    // down.
    backend->KeyDown(Key::Space);
    Step();
    EXPECT_FALSE(dm().isActiveDialog());
    // The key is physically down, yet the game must not see it: the dialog has used up this press.
    EXPECT_FALSE(engine->input().GetKey(Key::Space));
    backend->KeyUp(Key::Space);
    Step();
    // Checked after the release too, so neither half of the press may turn the piece.
    EXPECT_EQ(GameController::instance->currentBlock()->type, 7);
}

// The game ends while the player hammers the game keys: those presses neither restart it nor
// move the focus off Restart; once the dialog has been up a moment the keys work.
TEST_F(KeyboardFocus, KeysWaitAMomentAfterADialogComesUp) {
    store.SetInt("options_immediate_block_fall", 1);
    Start();
    Play();
    EndTheGame();
    // Sent without Settle on purpose: three chords are six frames, all within the waiting time.
    // Were they let through, Return would restart the game and close the dialog.
    Keys({{Key::Space}, {Key::Down}, {Key::Return}});
    EXPECT_TRUE(dm().isActiveDialog());
    EXPECT_EQ(Focused(), "RestartButton");
    Settle();
    Keys({{Key::Left}});
    EXPECT_EQ(Focused(), "BackToMenuButton");
}

// A privacy question over the menu holds the keys: none reach the screen beneath it.
TEST_F(KeyboardFocus, APrivacyQuestionTakesTheFocusFromTheScreenBeneath) {
    Start();
    dm().CreateAndShowDialog(dm().euUserDialogTemplate.get());
    Settle();
    ASSERT_TRUE(dm().isActiveDialog());
    const engine::Object* dialog = dm().activeDialog()->object();
    const engine::Button* b = engine->focusedButton();
    ASSERT_NE(b, nullptr);
    // Climbs from the focused button through its parents until it meets the dialog or runs out at
    // null, so a button on the screen beneath ends with null and fails.
    const engine::Object* o = b->object();
    while (o && o != dialog) o = o->parent();
    EXPECT_EQ(o, dialog) << b->object()->name() << " is not on " << dialog->name();
}

// Counts the rectangles drawn for the focused button in the outline's colour; a drawn outline is
// four of them, and no focus gives 0. The colour is compared exactly, so changing it in the engine
// makes this return 0.
int OutlinesOf(const engine::Engine& e) {
    const engine::Button* b = e.focusedButton();
    int n = 0;
    for (const engine::DrawCommand& c : e.drawList().commands)
        if (b && c.objectId == b->object()->handle().index && c.kind == engine::DrawKind::Rect && c.color.r == 1.0f &&
            c.color.g == 0.84f)
            ++n;
    return n;
}

// The browser's choice: the focus is kept, but drawn only while the keys are in use.
TEST_F(KeyboardFocus, AnOutlineThatWaitsForKeysShowsAtTheFirstKeyAndHidesAtATouch) {
    Start();
    // Has to follow Start, which creates the engine.
    engine->SetFocusOutlineAfterKeysOnly(true);
    Settle();
    EXPECT_EQ(Focused(), "PlayButton");
    // The focus is there already, as the line above shows; only its drawing waits.
    EXPECT_EQ(OutlinesOf(*engine), 0);
    Keys({{Key::Down}});
    EXPECT_EQ(Focused(), "BlocksButton");
    EXPECT_EQ(OutlinesOf(*engine), 4);
    // The touch must miss every button, or it would press one and change more than the outline.
    backend->TouchDown(0, 10, 10);  // a corner with no button
    Step();
    backend->TouchUp(0, 10, 10);
    Step();
    EXPECT_EQ(Focused(), "BlocksButton");
    EXPECT_EQ(OutlinesOf(*engine), 0);
}

TEST_F(KeyboardFocus, TheFocusedButtonIsOutlinedAndNothingIsInPlay) {
    auto outlines = [this] {
        const engine::Button* b = engine->focusedButton();
        int n = 0;
        for (const engine::DrawCommand& c : engine->drawList().commands)
            if (b && c.objectId == b->object()->handle().index && c.kind == engine::DrawKind::Rect &&
                c.color.r == 1.0f && c.color.g == 0.84f)
                ++n;
        return n;
    };
    Start();
    // With the outline not set to wait for keys, it is drawn from the first frame, before any key.
    EXPECT_EQ(outlines(), 4);
    Settle();
    Keys({{Key::Down}});
    EXPECT_EQ(Focused(), "BlocksButton");
    EXPECT_EQ(outlines(), 4);
    // Puts the focus back on Play, because Play() presses Return on whatever button has it.
    Keys({{Key::Up}});
    Play();
    EXPECT_EQ(outlines(), 0);
}

}  // namespace
