// The interstitial and the rewarded video as state tables, the 90-second rule on file times,
// the 30-minute expiry at the return from the background, and the game clock while one is open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ads_world.h"

namespace {

using Kind = fakes::ScriptedAdNetwork::Kind;

// Brings the two full-screen ads into a known state for the table and the longer tests; the
// helpers expect Start() to have run.
class FullScreen : public support::AdsWorld {
public:
    // G, D and S are the interstitial's loading, loaded and showing, VG and VD the video's loading
    // and loaded, and H tells whether the video's event handler is set.
    std::string Flags() {
        AdsManager& a = ads();
        auto f = [](const char* c, bool on) { return std::string(c) + (on ? "1" : "0"); };
        return f("G", a.isInterstitialLoading()) + " " + f("D", a.isInterstitialLoaded()) + " " +
               f("S", a.isInterstitialShowing()) + " " + f("VG", a.isRewardVideoLoading()) + " " +
               f("VD", a.isRewardVideoLoaded()) + " " + f("H", a.rewardVideoEventHandlerSet());
    }
    void Deliver(const std::function<void()>& fire) {
        fire();
        Step();
    }
    void LoadedInterstitial() {
        ads().LoadInterstitial();
        Deliver([&] { net.FireLoaded(Kind::Interstitial); });
    }
    void LoadedVideo() {
        ads().LoadRewardVideo();
        Deliver([&] { net.FireLoaded(Kind::Video); });
    }
};

// flags, calls and analytics are what the event alone must lead to; the start step's calls and
// reports are dropped before it.
struct Row {
    const char* name;
    std::function<void(FullScreen&)> start;
    std::function<void(FullScreen&)> event;
    const char* flags;
    std::vector<std::string> calls;
    std::vector<std::string> analytics;
};

// A repeated load differs between the two: while one is on its way, the interstitial makes no
// second call but the video passes the load on again. Showing clears the loaded flag, so a second
// show needs a new load; closing the interstitial requests that load by itself. Quitting destroys
// the interstitial and leaves the video's flags as they are.
TEST_F(FullScreen, InterstitialAndVideoTable) {
    const std::vector<std::string> none;
    const std::vector<Row> rows = {
        {"load, no object", [](FullScreen&) {}, [](FullScreen& t) { t.ads().LoadInterstitial(); }, "G1 D0 S0 VG0 VD0 H0", {"interstitial create", "interstitial load"}, none},
        {"load, loading", [](FullScreen& t) { t.ads().LoadInterstitial(); }, [](FullScreen& t) { t.ads().LoadInterstitial(); }, "G1 D0 S0 VG0 VD0 H0", {}, none},
        {"load, not loading", [](FullScreen& t) { t.LoadedInterstitial(); }, [](FullScreen& t) { t.ads().LoadInterstitial(); }, "G1 D0 S0 VG0 VD0 H0", {"interstitial load"}, none},
        {"loaded", [](FullScreen& t) { t.ads().LoadInterstitial(); }, [](FullScreen& t) { t.Deliver([&] { t.net.FireLoaded(Kind::Interstitial); }); }, "G0 D1 S0 VG0 VD0 H0", {}, none},
        {"loaded with a failure record", [](FullScreen& t) { t.ads().LoadInterstitial(); }, [](FullScreen& t) { t.Deliver([&] { t.net.FireLoadedWithFailure(Kind::Interstitial); }); }, "G0 D0 S0 VG0 VD0 H0", {}, {"standard custom error ads=interstitial_failed_to_load"}},
        {"failed", [](FullScreen& t) { t.ads().LoadInterstitial(); }, [](FullScreen& t) { t.Deliver([&] { t.net.FireFailed(Kind::Interstitial); }); }, "G0 D0 S0 VG0 VD0 H0", {}, {"standard custom error ads=interstitial_failed_to_load"}},
        {"show, nothing loaded", [](FullScreen&) {}, [](FullScreen& t) { EXPECT_FALSE(t.ads().ShowInterstitial()); }, "G0 D0 S0 VG0 VD0 H0", {}, none},
        {"show, loaded", [](FullScreen& t) { t.LoadedInterstitial(); }, [](FullScreen& t) { EXPECT_TRUE(t.ads().ShowInterstitial()); }, "G0 D0 S1 VG0 VD0 H0", {"interstitial show"}, none},
        {"closed", [](FullScreen& t) { t.LoadedInterstitial(); t.ads().ShowInterstitial(); }, [](FullScreen& t) { t.Deliver([&] { t.net.FireClosed(Kind::Interstitial); }); }, "G1 D0 S0 VG0 VD0 H0", {"interstitial load"}, none},
        {"quit", [](FullScreen& t) { t.ads().LoadInterstitial(); }, [](FullScreen& t) { t.ads().OnAppQuit(); }, "G0 D0 S0 VG0 VD0 H0", {"interstitial destroy"}, none},
        {"video load, no object", [](FullScreen&) {}, [](FullScreen& t) { t.ads().LoadRewardVideo(); }, "G0 D0 S0 VG1 VD0 H1", {"video attach", "video load"}, none},
        {"video load, loading", [](FullScreen& t) { t.ads().LoadRewardVideo(); }, [](FullScreen& t) { t.ads().LoadRewardVideo(); }, "G0 D0 S0 VG1 VD0 H1", {"video load"}, none},
        {"video loaded", [](FullScreen& t) { t.ads().LoadRewardVideo(); }, [](FullScreen& t) { t.Deliver([&] { t.net.FireLoaded(Kind::Video); }); }, "G0 D0 S0 VG0 VD1 H1", {}, none},
        {"video failed", [](FullScreen& t) { t.ads().LoadRewardVideo(); }, [](FullScreen& t) { t.Deliver([&] { t.net.FireFailed(Kind::Video); }); }, "G0 D0 S0 VG0 VD0 H1", {}, {"standard custom error ads=reward_video_failed_to_load"}},
        {"video show, nothing loaded", [](FullScreen&) {}, [](FullScreen& t) { EXPECT_FALSE(t.ads().ShowRewardVideo()); }, "G0 D0 S0 VG0 VD0 H0", {}, none},
        {"video show, loaded", [](FullScreen& t) { t.LoadedVideo(); }, [](FullScreen& t) { EXPECT_TRUE(t.ads().ShowRewardVideo()); }, "G0 D0 S0 VG0 VD0 H1", {"video show"}, none},
        {"video quit", [](FullScreen& t) { t.LoadedVideo(); }, [](FullScreen& t) { t.ads().OnAppQuit(); }, "G0 D0 S0 VG0 VD1 H1", {}, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rebuilt by hand for each row, as the framework does it once per test: a row expecting
        // "interstitial create" needs a manager that has no object yet.
        TearDown();
        SetUp();
        net.Reset();
        Start();
        row.start(*this);
        TakeCalls();
        TakeAnalytics();
        row.event(*this);
        EXPECT_EQ(Flags(), row.flags);
        EXPECT_EQ(TakeCalls(), row.calls);
        EXPECT_EQ(TakeAnalytics(), row.analytics);
    }
}

// The time scale holds the game from the show to the close: five seconds of steps leave time()
// where it was, while a click notification is still handled. Closing sets both the scale and the
// allowed scale back to 1.
TEST_F(FullScreen, AnOpenInterstitialHoldsTheGameClockAndItsClickCounts) {
    Start();
    LoadedInterstitial();
    ASSERT_TRUE(ads().ShowInterstitial());
    EXPECT_EQ(engine::Time::timeScale(), 0);        // from the show on, before the opening arrives
    EXPECT_EQ(GameManager::AllowedTimeScale(), 0);  // a dialog closing now must not start the game
    Deliver([&] { net.FireOpening(Kind::Interstitial); });
    const float before = engine::Time::time();
    StepSeconds(5);
    EXPECT_EQ(engine::Time::time(), before);
    const int clicks = gm().interstitialClickCount;
    Deliver([&] { net.FireLeaving(Kind::Interstitial); });
    EXPECT_EQ(gm().interstitialClickCount, clicks + 1);
    Deliver([&] { net.FireClosed(Kind::Interstitial); });
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(GameManager::AllowedTimeScale(), 1);
}

TEST_F(FullScreen, TheRestartRuleCountsNinetySecondsOfWallClock) {
    Start();
    EXPECT_TRUE(ads().CanShowInterstitial());  // the first show of the run
    LoadedInterstitial();
    ads().ShowInterstitial();
    // after is the time since the show. The limit is inclusive: one unit short of 90 s is refused,
    // 90 s exactly is allowed.
    const struct {
        platform::FileTime after;
        bool can;
    } cases[] = {{0, false}, {89 * kSecond, false}, {90 * kSecond - 1, false}, {90 * kSecond, true}, {400 * kSecond, true}};
    // Read straight after the show, so it stands for the time of the show. The cases set the clock
    // from it, so their offsets do not add up.
    const platform::FileTime shown = clock.NowFileTime();
    for (const auto& c : cases) {
        clock.Set(shown + c.after);
        EXPECT_EQ(ads().CanShowInterstitial(), c.can) << c.after;
    }
}

TEST_F(FullScreen, AStaleAdIsRequestedAgainWhenTheAppReturns) {
    Start();
    LoadedInterstitial();
    LoadedVideo();
    TakeCalls();
    // Read once both ads have arrived, so 30 minutes later neither is younger than the limit: a
    // return at 29 minutes requests nothing, one at 30 requests both.
    const platform::FileTime loaded = clock.NowFileTime();
    clock.Set(loaded + 29 * 60 * kSecond);
    ads().OnAppPause(false);
    EXPECT_TRUE(TakeCalls().empty());
    clock.Set(loaded + 30 * 60 * kSecond);
    ads().OnAppPause(true);  // going to the background does nothing
    EXPECT_TRUE(TakeCalls().empty());
    ads().OnAppPause(false);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"interstitial load", "video load"}));
}

// Counts how often the failure event is raised, so that the test can tell in which step that
// happens.
struct EventCount {
    int failed = 0;
    void OnFailed() { ++failed; }
};

TEST_F(FullScreen, AVideoFailureIsRaisedOnTheMainThreadAFrameLaterAndTheRewardDoesNothing) {
    Start();
    EventCount count;
    AdsManager::OnRewardVideoFailedToLoad.Subscribe(&count, &EventCount::OnFailed);
    ads().LoadRewardVideo();
    // The failure reaches subscribers in two hops: one step runs the handler, which hands the
    // event over, and the next raises it. A count of 1 after the first step would mean it was
    // raised inside the handler.
    net.FireFailed(Kind::Video, /*onAnotherThread=*/true);
    EXPECT_EQ(count.failed, 0);
    Step();  // the handler runs
    EXPECT_EQ(count.failed, 0);
    Step();  // and the event it handed over
    EXPECT_EQ(count.failed, 1);
    // The event is static and was given the address of a local, so it is cleared before count goes
    // out of scope.
    AdsManager::OnRewardVideoFailedToLoad.Clear();
    LoadedVideo();
    ads().ShowRewardVideo();
    net.FireRewarded();
    // Three steps leave room for a delayed effect of the reward. The failure's report was not
    // taken earlier, so a list of one means that neither the show nor the reward added to it.
    Step(3);
    EXPECT_EQ(TakeAnalytics().size(), 1u);  // only the failure
}

// The stored answers are read per request, not at the start: they are set after Start(), and the
// later change shows in the fifth load. The list has one entry per load in the order made: four
// true with personalized_ads at 0, then one false at 1.
TEST_F(FullScreen, EveryRequestFollowsTheStoredAnswers) {
    Start();
    store.SetInt("eu_user", 1);
    store.SetInt("personalized_ads", 0);
    ads().LoadBanner();
    ads().LoadRectangleBanner(false);
    ads().LoadInterstitial();
    ads().LoadRewardVideo();
    store.SetInt("personalized_ads", 1);
    Deliver([&] { net.FireLoaded(Kind::Banner); });  // one banner request at a time
    ads().LoadBanner();
    EXPECT_EQ(net.npaOfLoads, (std::vector<bool>{true, true, true, true, false}));
}

}  // namespace
