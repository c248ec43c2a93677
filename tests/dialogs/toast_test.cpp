// Toasts: one at a time in order, a repeat of the last queued text dropped, 20-frame fades,
// a hold in game time, and they go on across a scene change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/toast_manager.h"
#include "engine/ui_system.h"
#include "support/shell_world.h"

namespace {

using support::ShellWorld;

ToastManager& Toasts() { return *GameManager::toast.get(); }

// Returns -1 when there is no toast or no canvas group, which cannot be mistaken for a toast faded
// to 0.
float Alpha() {
    ToastMessage* t = Toasts().front();
    return t && t->canvasGroup ? t->canvasGroup->alpha : -1;
}

// Runs until nothing is queued; returns the texts in the order they came on screen.
std::vector<std::string> Shown(ShellWorld& w) {
    std::vector<std::string> out;
    const ToastMessage* last = nullptr;
    // Stops when the queue is empty, or after 60 * 60 = 3600 steps if a toast never leaves.
    for (int f = 0; f < 60 * 60 && Toasts().queued() > 0; ++f) {
        // Compares the toast object and not its text, so in A, B, A the second A is recorded as a
        // new toast.
        if (ToastMessage* t = Toasts().front(); t && t != last && t->object()->activeSelf()) {
            out.push_back(t->message->text);
            last = t;
        }
        w.Step();
    }
    return out;
}

// A text is compared with the last one queued, not with the whole queue: A, B, B, C loses one B,
// while A, B, A keeps both A's.
TEST(Toast, TheQueueKeepsOrderAndDropsOnlyARepeatOfTheLastQueuedText) {
    struct Case {
        std::vector<std::string> asked;
        std::vector<std::string> shown;
    } cases[] = {
        {{"A", "A"}, {"A"}},
        {{"A", "B", "A"}, {"A", "B", "A"}},
        {{"A", "B", "B", "C"}, {"A", "B", "C"}},
        {{"A", "a"}, {"A", "a"}},  // case matters
    };
    for (const Case& c : cases) {
        ShellWorld w;
        w.Start(0);
        for (const std::string& t : c.asked) Toasts().Show(t, ToastManager::DURATION_LONG);
        EXPECT_EQ(Shown(w), c.shown);
        EXPECT_FALSE(Toasts().isVisible());
    }
}

// Once the queue has emptied there is no last text left to compare with, so the same text is
// accepted again.
TEST(Toast, TheSameTextAfterItsToastFadedOutComesAgain) {
    ShellWorld w;
    w.Start(0);
    Toasts().Show("A", 0);
    EXPECT_EQ(Shown(w), std::vector<std::string>{"A"});
    Toasts().Show("A", 0);
    EXPECT_EQ(Shown(w), std::vector<std::string>{"A"});
}

TEST(Toast, FadesTakeTwentyFramesEachAndTheHoldIsGameTime) {
    ShellWorld w;
    w.Start(0);
    Toasts().Show("hold", 0.5f);
    EXPECT_TRUE(Toasts().isVisible());
    // A fade of 20 steps changes alpha by 1/20 = 0.05 per step, and Show itself already makes the
    // first.
    EXPECT_FLOAT_EQ(Alpha(), 0.05f);  // the first step runs at once
    // 19 more steps complete the 20 and bring alpha to 1.
    w.Step(19);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    engine::Time::SetTimeScale(0);
    w.Step(200);  // the hold waits while the clock stands
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    engine::Time::SetTimeScale(1);
    int frames = 0;
    while (Alpha() == 1.0f && frames < 100) {
        w.Step();
        ++frames;
    }
    // Half a second at 60 frames is 30 frames, and one more makes the first fade-out step: 31. One
    // frame either way is allowed for rounding in the summed time.
    EXPECT_NEAR(frames, 31, 1);  // half a second and the first fade-out step
    w.Step(19);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // A toast at alpha 0 still counts as visible; it is removed one frame later.
    EXPECT_TRUE(Toasts().isVisible());
    w.Step();
    EXPECT_FALSE(Toasts().isVisible());
}

TEST(Toast, ADurationOfZeroStillFadesInAndOut) {
    ShellWorld w;
    w.Start(0);
    Toasts().Show("quick", 0);
    int frames = 0;
    while (Toasts().isVisible() && frames < 200) {
        w.Step();
        ++frames;
    }
    // 19 steps finish the fade-in that Show began, 20 fade out and one removes the toast: 40.
    EXPECT_EQ(frames, 40);
}

TEST(Toast, TheNextToastStartsOnTheFrameTheFirstIsRemoved) {
    ShellWorld w;
    w.Start(0);
    Toasts().Show("one", 0);
    Toasts().Show("two", 0);
    ToastMessage* second = nullptr;
    // Leaves the loop on the very frame the first toast is removed, so the checks below see what
    // that same frame did for the second.
    for (int f = 0; f < 100 && Toasts().queued() == 2; ++f) w.Step();
    ASSERT_EQ(Toasts().queued(), 1u);
    second = Toasts().front();
    EXPECT_EQ(second->message->text, "two");
    EXPECT_TRUE(second->object()->activeSelf());
    // 0.05 means the second toast has already made its first fade step, with no empty frame
    // between the two.
    EXPECT_FLOAT_EQ(second->canvasGroup->alpha, 0.05f);
}

TEST(Toast, AToastGoesOnAcrossASceneChangeAndTakesNoTouches) {
    ShellWorld w;
    w.Start(0);
    Toasts().Show("across", ToastManager::DURATION_SHORT);
    w.Step(10);
    ToastMessage* t = Toasts().front();
    w.gm().LoadScene(1);
    w.Step(2);
    EXPECT_EQ(w.engine->activeSceneIndex(), 1);
    // The same object must still be in front: the toast was kept through the load, not made anew.
    ASSERT_EQ(Toasts().front(), t);
    EXPECT_TRUE(t->object()->activeInHierarchy());
    EXPECT_TRUE(w.backend->HasTextContaining("across"));
    const engine::Rect r = t->panel->ScreenRect();
    // A ray through the centre of the panel hits nothing, so buttons under a toast can still be
    // pressed.
    EXPECT_EQ(engine::UiRaycast(*w.engine, {r.x + r.width / 2, r.y + r.height / 2}), nullptr);
}

}  // namespace
