// Whoever gives the game clock back (a closing interstitial, a closing pause dialog) restores
// only what the rest allows: the game stays still while the other still holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/quit_to_main_menu_dialog.h"
#include "support/ads_world.h"

namespace {

using Kind = fakes::ScriptedAdNetwork::Kind;

enum class Act { ShowAd,
                 AdCloses,
                 Pause,
                 PauseHides };

// Drives the clock's two holders, an interstitial and a pause dialog, one Act at a time, so that a
// case is just a list of steps.
class ClockRestore : public support::AdsWorld {
public:
    // Made inactive, so that the pause takes hold only when a Pause step shows it. Call it after
    // Start, which sets up the engine it uses.
    void MakePauseDialog() {
        engine::Object* o = engine->CreateObject("QuitToMainMenuDialog");
        o->SetActive(false);
        pause = o->AddComponent<QuitToMainMenuDialog>();
    }
    // Runs one step and then a frame, so its effect is in place before the next one. An ad must be
    // loaded, and the load seen by a frame, before it can be shown. A failed ASSERT leaves only
    // this function, not the test.
    void Do(Act s) {
        switch (s) {
            case Act::ShowAd:
                ads().LoadInterstitial();
                net.FireLoaded(Kind::Interstitial);
                Step();
                ASSERT_TRUE(ads().ShowInterstitial());
                net.FireOpening(Kind::Interstitial);
                break;
            case Act::AdCloses: net.FireClosed(Kind::Interstitial); break;
            case Act::Pause: GameManager::dialogManager->ShowDialog(pause.get()); break;
            case Act::PauseHides: pause->Hide(); break;
        }
        Step();
    }
    engine::Ref<QuitToMainMenuDialog> pause;
};

// The order of taking and letting go must not matter. With ShowAd, Pause, AdCloses the scale stays
// 0 because the pause still holds it; adding PauseHides brings it to 1.
TEST_F(ClockRestore, TheClockRunsOnlyWhenNeitherTheAdNorAPauseHoldsIt) {
    struct Case {
        const char* what;
        std::vector<Act> steps;
        float timeScale;
    };
    const Case cases[] = {
        {"the ad closes over a pause made under it", {Act::ShowAd, Act::Pause, Act::AdCloses}, 0},
        {"the ad closes over a pause made before it", {Act::Pause, Act::ShowAd, Act::AdCloses}, 0},
        {"the pause closes under the open ad", {Act::ShowAd, Act::Pause, Act::PauseHides}, 0},
        {"the ad, then the pause let go", {Act::ShowAd, Act::Pause, Act::AdCloses, Act::PauseHides}, 1},
        {"the pause, then the ad let go", {Act::ShowAd, Act::Pause, Act::PauseHides, Act::AdCloses}, 1},
        {"an ad alone", {Act::ShowAd, Act::AdCloses}, 1},
        {"a pause alone", {Act::Pause, Act::PauseHides}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        MakePauseDialog();
        for (Act s : c.steps) Do(s);
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
        // The scale that is set and the scale that is allowed must agree, whichever holder let go
        // last.
        EXPECT_EQ(GameManager::AllowedTimeScale(), c.timeScale);
        // The clock stands still or runs as the scale says.
        const float before = engine::Time::time();
        StepSeconds(1);
        // Checks the clock itself as well: after a second of steps, the time has moved on only if
        // the scale is above 0.
        EXPECT_EQ(engine::Time::time() > before, c.timeScale > 0);
        // Ends this case's world so that the next Start begins afresh. GoogleTest calls TearDown
        // again after the body, so it must bear being called twice in a row.
        TearDown();
    }
}

}  // namespace
