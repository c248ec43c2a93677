// The two banner placements as state tables against the scripted network: each row sets up a
// start state, applies one event, and checks the flags after and the calls made.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "support/ads_world.h"

namespace {

using Kind = fakes::ScriptedAdNetwork::Kind;

// Turns the manager's state into short flag strings, so that a table row compares several flags at
// once and a failure prints them together.
class Banners : public support::AdsWorld {
public:
    // V L G W for the bottom banner.
    std::string BannerFlags() {
        // Visible, loaded, loading and wanted in that order, 1 for true: a shown banner reads "V1
        // L1 G0 W1", one waiting for its first load "V0 L0 G1 W1".
        AdsManager& a = ads();
        auto f = [](char c, bool on) { return std::string(1, c) + (on ? "1" : "0"); };
        return f('V', a.isBannerVisible()) + " " + f('L', a.isBannerLoaded()) + " " + f('G', a.isBannerLoading()) +
               " " + f('W', a.showBannerWhenReady);
    }
    // RV RL RG RW P for the rectangle.
    std::string RectangleFlags() {
        // The same four letters behind an R; P1 means the right-edge position, P0 the centre.
        AdsManager& a = ads();
        auto f = [](const char* c, bool on) { return std::string(c) + (on ? "1" : "0"); };
        return f("RV", a.isRectangleBannerVisible()) + " " + f("RL", a.isRectangleBannerLoaded()) + " " +
               f("RG", a.isRectangleBannerLoading()) + " " + f("RW", a.showRectangleBannerWhenReady) + " " +
               f("P", a.isRectangleBannerRightCenterPosition);
    }
    // A notification from the network reaches the manager at the next drain.
    void Deliver(const std::function<void()>& fire) {
        // Firing comes first: the notification waits until the step drains it, so a check between
        // the two would still see the old flags.
        fire();
        Step();
    }
    // Needs Start() to have run. The show creates the view the height is set on, and the height
    // must be in place before the load arrives, since that is when a wanted banner becomes
    // visible.
    void LoadedBannerShown(float height = 150) {
        ads().ShowBanner();
        net.ad(Kind::Banner)->height = height;
        Deliver([&] { net.FireLoaded(Kind::Banner); });
    }
};

// flags is the whole string expected after the event; calls and visibilityEvents cover the event
// alone, not the start step, with calls in the order made.
struct Row {
    const char* name;
    std::function<void(Banners&)> start;
    std::function<void(Banners&)> event;
    const char* flags;
    std::vector<std::string> calls;
    int visibilityEvents;
};

// W records the wish apart from what is on screen: a failed load leaves it set, a hide clears it,
// and an arriving load reads it to choose between show and hide. LoadBanner() on a visible banner
// clears L but leaves V, as the old ad is still on display. A turn of the device replaces a view
// that exists and creates none otherwise.
TEST_F(Banners, BottomBannerTable) {
    const std::vector<Row> rows = {
        {"show, no view", [](Banners&) {}, [](Banners& t) { t.ads().ShowBanner(); }, "V0 L0 G1 W1", {"banner create bottom", "banner load"}, 0},
        // One request at a time: the show waits for the one on its way.
        {"show, view not loaded", [](Banners& t) { t.ads().LoadBanner(); }, [](Banners& t) { t.ads().ShowBanner(); }, "V0 L0 G1 W1", {}, 0},
        {"show, view loaded",
         [](Banners& t) {
             // Hiding keeps the view and its loaded ad, so the show under test makes one call,
             // starts no request and raises one event for V going from 0 to 1.
             t.LoadedBannerShown();
             t.ads().HideBanner();
         },
         [](Banners& t) { t.ads().ShowBanner(); },
         "V1 L1 G0 W1",
         {"banner show"},
         1},
        {"load, any", [](Banners& t) { t.LoadedBannerShown(); }, [](Banners& t) { t.ads().LoadBanner(); }, "V1 L0 G1 W1", {"banner load"}, 0},
        {"hide, visible", [](Banners& t) { t.LoadedBannerShown(); }, [](Banners& t) { t.ads().HideBanner(); }, "V0 L1 G0 W0", {"banner hide"}, 1},
        {"hide, no view", [](Banners&) {}, [](Banners& t) { t.ads().HideBanner(); }, "V0 L0 G0 W0", {}, 0},
        {"loaded, wanted", [](Banners& t) { t.ads().ShowBanner(); }, [](Banners& t) { t.Deliver([&] { t.net.FireLoaded(Kind::Banner); }); }, "V1 L1 G0 W1", {"banner show"}, 1},
        {"loaded, not wanted", [](Banners& t) { t.ads().LoadBanner(); }, [](Banners& t) { t.Deliver([&] { t.net.FireLoaded(Kind::Banner); }); }, "V0 L1 G0 W0", {"banner hide"}, 0},
        {"loaded with a failure record", [](Banners& t) { t.ads().ShowBanner(); }, [](Banners& t) { t.Deliver([&] { t.net.FireLoadedWithFailure(Kind::Banner); }); }, "V0 L0 G0 W1", {}, 0},
        {"failed, view shows nothing", [](Banners& t) { t.ads().ShowBanner(); }, [](Banners& t) { t.Deliver([&] { t.net.FireFailed(Kind::Banner); }); }, "V0 L0 G0 W1", {}, 0},
        {"failed, view still displays an ad",
         [](Banners& t) {
             // The second load is still out when it fails. The first ad, 150 high, remains on
             // display, so V stays 1 and no event is raised.
             t.LoadedBannerShown();
             t.ads().LoadBanner();
         },
         [](Banners& t) { t.Deliver([&] { t.net.FireFailed(Kind::Banner); }); },
         "V1 L0 G0 W1",
         {},
         0},
        {"failed, displayed ad of height 0",
         [](Banners& t) {
             // With a height of 0 the view has nothing on display, so the failed reload turns V
             // from 1 to 0 and raises the event once, where the row above keeps V.
             t.LoadedBannerShown(0);
             t.ads().LoadBanner();
         },
         [](Banners& t) { t.Deliver([&] { t.net.FireFailed(Kind::Banner); }); },
         "V0 L0 G0 W1",
         {},
         1},
        {"leaving application", [](Banners& t) { t.LoadedBannerShown(); }, [](Banners& t) { t.Deliver([&] { t.net.FireLeaving(Kind::Banner); }); }, "V1 L1 G0 W1", {}, 0},
        {"orientation, loaded and visible", [](Banners& t) { t.LoadedBannerShown(); }, [](Banners&) { GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape); }, "V0 L0 G1 W1", {"banner hide", "banner destroy", "banner create bottom", "banner load"}, 1},
        {"orientation, loading", [](Banners& t) { t.ads().LoadBanner(); }, [](Banners&) { GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape); }, "V0 L0 G1 W0", {"banner hide", "banner destroy", "banner create bottom", "banner load"}, 0},
        {"orientation, nothing", [](Banners&) {}, [](Banners&) { GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape); }, "V0 L0 G0 W0", {}, 0},
        {"quit", [](Banners& t) { t.LoadedBannerShown(); }, [](Banners& t) { t.ads().OnAppQuit(); }, "V0 L0 G0 W1", {"banner hide", "banner destroy"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework sets the fixture up once per test, not per row, so the loop does it by
        // hand; otherwise a row would begin in the state the one before left behind.
        TearDown();
        SetUp();
        net.Reset();
        Start();
        row.start(*this);
        // Drops what the preparation caused. Without this, "hide, visible" would also list the
        // banner's create, load and show, and count the event of its appearing.
        TakeCalls();
        TakeVisibilityEvents();
        const int clicks = gm().bannerClickCount;
        row.event(*this);
        EXPECT_EQ(BannerFlags(), row.flags);
        EXPECT_EQ(TakeCalls(), row.calls);
        EXPECT_EQ(TakeVisibilityEvents(), row.visibilityEvents);
        // The row is picked out by its name, so renaming "leaving application" means changing this
        // text too. The count is compared as a difference, which keeps it independent of the
        // starting value.
        EXPECT_EQ(gm().bannerClickCount - clicks, std::string(row.name) == "leaving application" ? 1 : 0);
    }
}

// A rectangle view belongs to the position it was created for: asking for the same position reuses
// it, asking for the other hides and destroys it and makes a new request. ShowRectangleBanner()
// without a position shows what is loaded or merely notes the wish, with no request. Unlike the
// bottom banner, a reload takes a visible rectangle's RV to 0.
TEST_F(Banners, RectangleBannerTable) {
    // Builds a start step that leaves the rectangle loaded and visible at the given position.
    // right is captured by value because the returned function runs after this call has ended.
    auto loadedAt = [](bool right) {
        return [right](Banners& t) {
            t.ads().ShowRectangleBanner(right);
            t.Deliver([&] { t.net.FireLoaded(Kind::Rectangle); });
        };
    };
    // which selects the notification: 0 loaded, 1 failed, 2 leaving the application.
    auto raise = [](Banners& t, Kind k, int which) {
        t.Deliver([&] {
            if (which == 0) t.net.FireLoaded(k);
            if (which == 1) t.net.FireFailed(k);
            if (which == 2) t.net.FireLeaving(k);
        });
    };
    // A 1080 x 1920 screen is not a listed tablet: the right-edge position is (780, 0).
    const std::vector<Row> rows = {
        {"show(p), loaded at p", loadedAt(true), [](Banners& t) { t.ads().ShowRectangleBanner(true); }, "RV1 RL1 RG0 RW1 P1", {"rectangle show"}, 0},
        {"show(p), no view", [](Banners&) {}, [](Banners& t) { t.ads().ShowRectangleBanner(true); }, "RV0 RL0 RG1 RW1 P1", {"rectangle create custom 780,0", "rectangle load"}, 0},
        {"show(p), view for the other position", loadedAt(true), [](Banners& t) { t.ads().ShowRectangleBanner(false); }, "RV0 RL0 RG1 RW1 P0", {"rectangle hide", "rectangle destroy", "rectangle create center", "rectangle load"}, 0},
        {"show(), loaded", [loadedAt](Banners& t) { loadedAt(false)(t); t.ads().HideRectangleBanner(); }, [](Banners& t) { t.ads().ShowRectangleBanner(); }, "RV1 RL1 RG0 RW1 P0", {"rectangle show"}, 0},
        {"show(), nothing loaded", [](Banners&) {}, [](Banners& t) { t.ads().ShowRectangleBanner(); }, "RV0 RL0 RG0 RW1 P0", {}, 0},
        {"load(p), view for p", loadedAt(true), [](Banners& t) { t.ads().LoadRectangleBanner(true); }, "RV0 RL0 RG1 RW1 P1", {"rectangle load"}, 0},
        {"hide, view", loadedAt(true), [](Banners& t) { t.ads().HideRectangleBanner(); }, "RV0 RL1 RG0 RW0 P1", {"rectangle hide"}, 0},
        {"hide, no view", [](Banners& t) { t.ads().showRectangleBannerWhenReady = true; }, [](Banners& t) { t.ads().HideRectangleBanner(); }, "RV0 RL0 RG0 RW0 P0", {}, 0},
        {"loaded, wanted", [](Banners& t) { t.ads().ShowRectangleBanner(false); }, [raise](Banners& t) { raise(t, Kind::Rectangle, 0); }, "RV1 RL1 RG0 RW1 P0", {"rectangle show"}, 0},
        {"loaded, not wanted", [](Banners& t) { t.ads().LoadRectangleBanner(false); }, [raise](Banners& t) { raise(t, Kind::Rectangle, 0); }, "RV0 RL1 RG0 RW0 P0", {"rectangle hide"}, 0},
        // The bottom banner stands in for a wanted rectangle that failed.
        {"failed, wanted", [](Banners& t) { t.ads().ShowRectangleBanner(true); }, [raise](Banners& t) { raise(t, Kind::Rectangle, 1); }, "RV0 RL0 RG0 RW1 P1", {"banner create bottom", "banner load"}, 0},
        {"failed, not wanted", [](Banners& t) { t.ads().LoadRectangleBanner(true); }, [raise](Banners& t) { raise(t, Kind::Rectangle, 1); }, "RV0 RL0 RG0 RW0 P1", {}, 0},
        {"leaving application", loadedAt(false), [raise](Banners& t) { raise(t, Kind::Rectangle, 2); }, "RV1 RL1 RG0 RW1 P0", {}, 0},
        {"quit", loadedAt(false), [](Banners& t) { t.ads().OnAppQuit(); }, "RV0 RL0 RG0 RW1 P0", {"rectangle hide", "rectangle destroy"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh world per row here too: a hide leaves P as it was, so a row expecting P0 could
        // otherwise inherit P1.
        TearDown();
        SetUp();
        net.Reset();
        Start();
        row.start(*this);
        TakeCalls();
        const int clicks = gm().rectangleBannerClickCount;
        row.event(*this);
        EXPECT_EQ(RectangleFlags(), row.flags);
        EXPECT_EQ(TakeCalls(), row.calls);
        EXPECT_EQ(gm().rectangleBannerClickCount - clicks, std::string(row.name) == "leaving application" ? 1 : 0);
    }
}

// The click counters stop at the top of the int range, as the other counters do, instead of
// wrapping to a negative count on disk.
TEST_F(Banners, ClickCountersSaturate) {
    struct Case {
        const char* name;
        Kind kind;
        // A pointer to member, so that one loop can set and read a different field of the game
        // manager for each placement.
        int GameManager::*counter;
        const char* key;  // where it is stored; the rectangle's is not
    };
    const std::vector<Case> cases = {
        {"bottom banner", Kind::Banner, &GameManager::bannerClickCount, "bcc"},
        {"rectangle banner", Kind::Rectangle, &GameManager::rectangleBannerClickCount, nullptr},
        {"interstitial", Kind::Interstitial, &GameManager::interstitialClickCount, "icc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        net.Reset();
        Start();
        // Requests an ad so that the placement has an object to notify from; no load has to arrive
        // before a click is counted.
        if (c.kind == Kind::Banner) ads().ShowBanner();
        if (c.kind == Kind::Rectangle) ads().ShowRectangleBanner(false);
        if (c.kind == Kind::Interstitial) ads().LoadInterstitial();
        // One below the top: the first click brings the counter to 2147483647 and the second has
        // to leave it there, where a plain increment would overflow.
        gm().*c.counter = INT_MAX - 1;
        Deliver([&] { net.FireLeaving(c.kind); });
        EXPECT_EQ(gm().*c.counter, INT_MAX);
        Deliver([&] { net.FireLeaving(c.kind); });
        EXPECT_EQ(gm().*c.counter, INT_MAX);
        gm().SavePrefs();
        if (c.key) {
            EXPECT_EQ(store.GetInt(c.key, 0), INT_MAX);
        }
    }
}

// The rectangle's arrival hides the bottom banner, and hiding the rectangle does not undo that: it
// takes a new ShowBanner(), which works at once because the hidden banner is still loaded.
TEST_F(Banners, AVisibleRectangleHidesTheBottomBannerAndTheNextShowBringsItBack) {
    Start();
    LoadedBannerShown();
    ads().ShowRectangleBanner(false);
    Deliver([&] { net.FireLoaded(Kind::Rectangle); });
    EXPECT_TRUE(ads().isRectangleBannerVisible());
    EXPECT_FALSE(ads().isBannerVisible());
    ads().HideRectangleBanner();  // leaving a game for the menu
    EXPECT_FALSE(ads().isBannerVisible());
    ads().ShowBanner();
    EXPECT_TRUE(ads().isBannerVisible());
}

TEST_F(Banners, FirstShowRaisesTheEventOnceWhenTheLoadArrivesAndAHeightChangeRaisesItAgain) {
    Start();
    ads().ShowBanner();
    EXPECT_FALSE(ads().isBannerVisible());
    net.ad(Kind::Banner)->height = 150;
    Deliver([&] { net.FireLoaded(Kind::Banner); });
    EXPECT_EQ(TakeVisibilityEvents(), 1);
    EXPECT_EQ(ads().bannerHeight(), 150);
    // ShowBanner() on a visible banner compares its height with that of the last show: going from
    // 150 to 90 raises the event, staying at 90 does not.
    net.ad(Kind::Banner)->height = 90;  // the network changed the banner's size
    ads().ShowBanner();
    EXPECT_EQ(TakeVisibilityEvents(), 1);
    EXPECT_EQ(ads().lastBannerHeight(), 90);
    ads().ShowBanner();
    EXPECT_EQ(TakeVisibilityEvents(), 0);
}

// HideBanner() withdraws the wish but not the request, so the load still arrives and the view is
// kept, loaded and hidden.
TEST_F(Banners, HideBeforeTheLoadLeavesItLoadedAndALaterShowNeedsNoRequest) {
    Start();
    ads().ShowBanner();
    ads().HideBanner();
    Deliver([&] { net.FireLoaded(Kind::Banner); });
    EXPECT_TRUE(ads().isBannerLoaded());
    EXPECT_FALSE(ads().isBannerVisible());
    TakeCalls();
    ads().ShowBanner();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"banner show"}));
}

// The wish outlives the old view: no ShowBanner() follows the turn, and the new view's load alone
// brings the banner back.
TEST_F(Banners, TurningTheDeviceBringsAWantedBannerBackInTheNewSize) {
    Start();
    LoadedBannerShown();
    TakeVisibilityEvents();
    GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape);
    EXPECT_FALSE(ads().isBannerVisible());
    EXPECT_EQ(TakeVisibilityEvents(), 1);
    // The ad is looked up again because the turn destroyed the old view and created this one. 96
    // differs from the 150 of the last show, which adds the second event.
    net.ad(Kind::Banner)->height = 96;
    Deliver([&] { net.FireLoaded(Kind::Banner); });
    EXPECT_TRUE(ads().isBannerVisible());
    // Visible again, and a height other than at the last show: both are news to layouts.
    EXPECT_EQ(TakeVisibilityEvents(), 2);
    EXPECT_EQ(ads().bannerHeight(), 96);
}

TEST_F(Banners, ANotificationOfADestroyedViewChangesNothing) {
    Start();
    ads().ShowBanner();
    // Copied before the quit so that the callback can still be called once its view is gone, as a
    // late answer from the network would do.
    platform::AdListener old = net.ad(Kind::Banner)->listener;
    ads().OnAppQuit();  // destroys the view with its load outstanding
    old.onLoaded(std::nullopt);
    // Without this step the notification would still be waiting, and the checks would pass without
    // testing anything.
    Step();
    EXPECT_FALSE(ads().isBannerLoaded());
    EXPECT_FALSE(ads().isBannerVisible());
}

// Failures are reported once and retried after 30 s of game time, which stands still at scale 0.
TEST_F(Banners, FailuresAreReportedAndRetriedAfterThirtySecondsOfGameTime) {
    Start();
    ads().ShowBanner();
    ads().ShowRectangleBanner(false);
    TakeAnalytics();
    Deliver([&] {
        net.FireFailed(Kind::Banner);
        net.FireFailed(Kind::Rectangle);
    });
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom error ads=banner_failed_to_load",
                                                         "standard custom error ads=rectangle_banner_failed_to_load"}));
    TakeCalls();
    // Game time since the failures: 10 s, then 60 s at scale 0 that add nothing, then 19.5 s for
    // 29.5 s in all, so still no call. The last second passes the 30 s mark.
    StepSeconds(10);
    engine::Time::SetTimeScale(0);
    StepSeconds(60);
    EXPECT_TRUE(TakeCalls().empty());
    engine::Time::SetTimeScale(1);
    StepSeconds(19.5f);
    EXPECT_TRUE(TakeCalls().empty());
    StepSeconds(1);
    std::vector<std::string> calls = TakeCalls();
    // Both retries fall due together; sorting keeps their order out of the check.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"banner load", "rectangle load"}));
}

// Shows and loads while a placement's request is out or its retry waits start nothing: a
// failing network sees one chain of requests per placement, 30 s apart, however often the
// game asks (each pause shows the bottom banner).
TEST_F(Banners, OneRequestOrRetryAtATimePerPlacement) {
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(Banners&)> ask;
        const char* load;
    };
    const std::vector<Case> cases = {
        {"bottom banner", Kind::Banner, [](Banners& t) { t.ads().ShowBanner(); }, "banner load"},
        {"rectangle banner", Kind::Rectangle, [](Banners& t) { t.ads().ShowRectangleBanner(false); }, "rectangle load"},
        {"interstitial", Kind::Interstitial, [](Banners& t) { t.ads().LoadInterstitial(); }, "interstitial load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        net.Reset();
        Start();
        int requests = 0;
        // Takes the calls made since the last look, adds the loads among them to the total and
        // returns how many were new, so a request is not counted twice.
        auto newRequests = [&] {
            const std::vector<std::string> calls = TakeCalls();
            // Other calls are passed over on purpose: a wanted rectangle that fails can also make
            // the bottom banner load, which is not a rectangle request.
            const auto n = static_cast<int>(std::count(calls.begin(), calls.end(), std::string(c.load)));
            requests += n;
            return n;
        };
        c.ask(*this);
        c.ask(*this);  // while the first is on its way
        EXPECT_EQ(newRequests(), 1);
        Deliver([&] { net.FireFailed(c.kind); });
        // 66 s of asking every 1.5 s (a pause and more each time), the network failing each request.
        for (int i = 0; i < 44; ++i) {
            c.ask(*this);
            if (c.kind == Kind::Banner) ads().HideBanner();
            // Looked at after the ask and again after the time step, as a retry starts while time
            // passes. Failing the request straight away starts the next 30 s wait; left
            // unanswered, it would hold back the rest.
            if (newRequests() > 0) Deliver([&] { net.FireFailed(c.kind); });
            StepSeconds(1.5f);
            if (newRequests() > 0) Deliver([&] { net.FireFailed(c.kind); });
        }
        // The first request and the retries after 30 s and 60 s.
        EXPECT_EQ(requests, 3);
        TakeAnalytics();
    }
}

}  // namespace
