// The local house-ad network: notifications from its own thread reaching
// the main thread in order, delivery counted in frames, clicks, and the overlay's input.
#include "services/local_ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/ads_world.h"

namespace {

using services::AdOp;
using services::AdPlacement;
using services::LocalAdConfig;
using services::LocalAdNetwork;

// One notification as it arrived on the game's side. The flag is worked out inside the queued work
// itself, so it tells where that work ran, not where it was queued.
struct Seen {
    std::string what;
    bool onMainThread;
};

// Notifications from the network's real thread reach the main thread through the executor,
// in the order the network sent them.
TEST(LocalAdNetworkThread, NotificationsReachTheMainThreadInOrder) {
    // The executor is reached through static calls, so work left by another test would run in this
    // test's frame. The same call at the end keeps this test's own work, which refers to locals
    // here, from outliving them.
    MainThreadExecutor::ClearAll();
    LocalAdNetwork net({.latency = 0}, nullptr, LocalAdNetwork::Delivery::Thread);
    engine::Engine e;
    e.CreateObject("Executor")->AddComponent<MainThreadExecutor>();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Seen> seen;
    std::vector<std::thread::id> networkThreads;  // written only on the network's thread
    // Runs on the network's thread: it notes that thread's id, then queues the record instead of
    // making it. The text is captured by copy because the parameter is gone by the time a frame
    // runs the queued work; the rest is captured by reference and must outlive that frame.
    auto forward = [&](std::string what) {
        networkThreads.push_back(std::this_thread::get_id());
        MainThreadExecutor::ExecuteInUpdate(
            [&, what] { seen.push_back({what, std::this_thread::get_id() == mainThread}); });
    };
    platform::AdListener listener;
    listener.onLoaded = [&](const std::optional<std::string>&) { forward("loaded"); };
    listener.onOpening = [&] { forward("opening"); };
    listener.onClosed = [&] { forward("closed"); };
    auto interstitial = net.CreateInterstitial("unit", listener);
    auto banner = net.CreateBanner("unit", platform::AdSize::SmartBanner, platform::AdPosition::Bottom, 0, 0, listener);
    // Both ads share one listener, so each load reports the same "loaded" and the expected order
    // below need not say which ad came first.
    banner->LoadAd({});
    interstitial->LoadAd({});
    // The loads are answered on another thread. Without this wait the check of IsLoaded would race
    // with the answer.
    net.WaitIdle();
    ASSERT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    // One long step takes the ad through its whole close delay. Before that the close button
    // refuses the press.
    net.Tick(1, LocalAdNetwork::kCloseDelay);
    ASSERT_TRUE(net.Press("Ads/Close"));
    net.WaitIdle();
    // The list of ids has no lock. Reading it here relies on WaitIdle having returned and on no ad
    // call having been made since.
    for (std::thread::id id : networkThreads) EXPECT_NE(id, mainThread);
    EXPECT_TRUE(seen.empty());  // nothing touches the game before the drain
    // The executor component empties its queue during the update, so this single frame must bring
    // all four notifications.
    e.Frame({}, 1.0f / 60);
    ASSERT_EQ(seen.size(), 4u);
    const char* order[] = {"loaded", "loaded", "opening", "closed"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].what, order[i]);
        EXPECT_TRUE(seen[i].onMainThread);
    }
    MainThreadExecutor::ClearAll();
}

// Runs the ad manager from AdsWorld over a LocalAdNetwork. The network does not exist until a test
// calls Begin. After that, tests with frame delivery move on with Frame, while the one on the real
// thread uses WaitIdle and then Step.
class LocalNetworkWithManager : public support::AdsWorld {
public:
    // The base goes first because the world was started with a plain pointer to the network, which
    // must still be alive while the world is taken down. Some tests also call this by hand,
    // followed by SetUp and Begin, to start over inside one test.
    void TearDown() override {
        support::AdsWorld::TearDown();
        local.reset();
    }
    // Builds the network, starts the world on it, then gives it the screen. The trace sink goes in
    // before Start, so that whatever the manager asks for from its start is recorded too.
    void Begin(LocalAdConfig config, LocalAdNetwork::Delivery delivery) {
        local = std::make_unique<LocalAdNetwork>(config, &urls, delivery);
        // The sink is called on the network's thread too; only frame delivery keeps it on this one.
        if (delivery == LocalAdNetwork::Delivery::Frames)
            local->SetTraceSink([this](AdPlacement p, AdOp op, std::optional<bool> npa) {
                // The suffix is added only when the operation carries a value: a load gives
                // "banner load npa=0", a click only "banner leave".
                std::string line = std::string(services::PlacementName(p)) + " " + std::string(services::OpName(op));
                if (npa) line += *npa ? " npa=1" : " npa=0";
                trace.push_back(line);
            });
        Start(local.get());
        local->SetScreen(backend->Metrics());
        // A step of no length gives the network the current frame number without moving its time
        // on.
        local->Tick(backend->framesRun(), 0);
    }
    // One headless frame: the network first, then the engine.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The network gets the number of the frame that Step is about to run. Ticking it
            // before the engine is what lets a notification be delivered and drained within one
            // frame; the other way round the manager would hear of it a frame later.
            local->Tick(backend->framesRun() + 1, backends::headless::kStep);
            Step();
        }
    }
    std::unique_ptr<LocalAdNetwork> local;
    std::vector<std::string> trace;
};

TEST_F(LocalNetworkWithManager, TheManagerOnTheRealThreadShowsTheBannerAndLoadsTheInterstitial) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Thread);
    ads().ShowBanner();
    ads().LoadInterstitial();
    // The answers come from the network's thread. Once it is idle they are all queued, and the one
    // Step below is enough to hand them to the manager.
    local->WaitIdle();
    Step();
    EXPECT_TRUE(ads().isBannerVisible());
    // A unit is a pixel at 160 dpi, so 50 * 480 / 160 = 150.
    EXPECT_FLOAT_EQ(ads().bannerHeight(), 150);  // 50 units at 480 dpi
    EXPECT_TRUE(ads().isInterstitialLoaded());
    EXPECT_FALSE(ads().isInterstitialLoading());
}

TEST_F(LocalNetworkWithManager, FrameDeliveryIsCountedInFramesAndReplaysTheSame) {
    // Plays one whole session from a fresh world and returns its trace, leaving the fixture ready
    // for another. Both runs start from the same seed, so their traces must agree entry by entry.
    auto run = [this] {
        Begin({.fill = 0.5, .latency = 0.5, .seed = 9}, LocalAdNetwork::Delivery::Frames);
        ads().ShowBanner();
        Frame(29);  // 0.5 s is 30 frames
        EXPECT_TRUE(ads().isBannerLoading());
        Frame(1);  // delivered, and drained in the same frame
        EXPECT_FALSE(ads().isBannerLoading());
        for (int i = 0; i < 6; ++i) {
            ads().LoadInterstitial();
            // 32 frames outlast the 30 frames of latency, so each load is answered before the next
            // one is asked for.
            Frame(32);
        }
        // Copied before the world is taken down, so nothing traced during the teardown gets into
        // the result. TearDown and SetUp do not empty the trace, which is why it is cleared last;
        // otherwise the second run would begin with the first one's lines.
        std::vector<std::string> t = trace;
        TearDown();
        SetUp();
        trace.clear();
        return t;
    };
    const std::vector<std::string> first = run();
    EXPECT_EQ(first.front(), "banner load npa=0");
    EXPECT_EQ(first, run());
}

TEST_F(LocalNetworkWithManager, OffFailsEveryLoadAndTheRetryRuns) {
    Begin({.off = true, .latency = 0}, LocalAdNetwork::Delivery::Frames);
    ads().ShowBanner();
    Frame(2);
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom error ads=banner_failed_to_load"}));
    // 30 * 60 + 2 frames are just over 30 seconds, enough for the manager's retry to be sent and
    // to fail as well. TakeAnalytics hands over what was gathered since the last call, so the
    // single line expected here belongs to the retry alone.
    Frame(30 * 60 + 2);
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom error ads=banner_failed_to_load"}));
    // The first load and its one retry.
    EXPECT_EQ(local->requests().size(), 2u);
}

TEST_F(LocalNetworkWithManager, ABannerClickOpensThePromotionAndCounts) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
    ads().ShowBanner();
    Frame(2);
    ASSERT_TRUE(ads().isBannerVisible());
    // The banner is 150 pixels high on this screen, so y = 20 lies on it and y = 1000 is well
    // clear of it.
    EXPECT_TRUE(local->HitTest(540, 20));
    EXPECT_FALSE(local->HitTest(540, 1000));
    // The tap that misses goes first and must report that it was not taken. The single opened
    // address and the click count of one below then belong to the second tap alone.
    EXPECT_FALSE(local->Tap(540, 1000));
    EXPECT_TRUE(local->Tap(540, 20));
    Frame(2);
    EXPECT_EQ(gm().bannerClickCount, 1);
    ASSERT_EQ(urls.opened().size(), 1u);
    // Loads take the promotions in turn, so the first banner carries the first entry of the
    // catalogue.
    EXPECT_EQ(urls.opened()[0], services::HouseCatalogue()[0].url);
    EXPECT_EQ(trace.back(), "banner leave");
}

TEST_F(LocalNetworkWithManager, AnOpenInterstitialTakesEveryInputAndClosesAfterItsCountdown) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
    ads().LoadInterstitial();
    Frame(2);
    ASSERT_TRUE(ads().ShowInterstitial());
    Frame(2);
    EXPECT_TRUE(local->capturesInput());
    // True means that the ad has taken the key, whether or not the key does anything; a key that
    // was not taken would go on to the game.
    EXPECT_TRUE(local->KeyDown(platform::Key::Space));
    EXPECT_TRUE(local->KeyDown(platform::Key::Escape));  // too early: taken, nothing closes
    EXPECT_FALSE(local->Press("Ads/Close"));
    std::vector<platform::AdOverlayItem> items;
    local->Collect(items);
    ASSERT_FALSE(items.empty());
    // The close button is the last item collected, so back() finds it. That also holds for the
    // second Collect below, whether the list is refilled or added to.
    EXPECT_EQ(items.back().kind, platform::AdOverlayKind::CloseButton);
    EXPECT_EQ(items.back().countdown, 3);
    // The countdown read 3 a moment after the show, so three more seconds of 60 frames bring it to
    // 0. Only from then on does Press work.
    Frame(3 * 60);
    local->Collect(items);
    EXPECT_EQ(items.back().countdown, 0);
    EXPECT_TRUE(local->Press("Ads/Close"));
    // The ad gives up the input as soon as it is pressed closed, but the manager learns of it from
    // a notification, so its own state is checked only after some frames.
    EXPECT_FALSE(local->capturesInput());
    Frame(2);
    EXPECT_FALSE(ads().isInterstitialShowing());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(ads().isInterstitialLoaded());  // the next one came in
    // The test asks for one load only. The second "interstitial load" comes from the manager,
    // which asks for a new ad once the old one has closed.
    const std::vector<std::string> expected = {"interstitial load npa=0", "interstitial loaded", "interstitial show",
                                               "interstitial opening", "interstitial closed", "interstitial load npa=0",
                                               "interstitial loaded"};
    EXPECT_EQ(trace, expected);
}

// Taps in the first half second of an open full-screen ad were meant for the game beneath.
TEST_F(LocalNetworkWithManager, TapsInTheAdsFirstHalfSecondOpenNothing) {
    // At 60 frames a second, 29 frames are 0.483 s and 31 are 0.517 s, one on each side of the
    // half second. 30 would fall right on the limit, where rounding of the summed steps could
    // decide.
    const struct {
        int frames;  // after the show
        bool clicks;
    } cases[] = {{1, false}, {29, false}, {31, true}, {120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        // Each case needs its own world, with no ad open and no time run up. The fixture is
        // already set up when the first case begins, so that one is taken down as well.
        TearDown();
        SetUp();
        Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
        ads().LoadInterstitial();
        Frame(2);
        ASSERT_TRUE(ads().ShowInterstitial());
        Frame(c.frames);
        // The checks below compare growth, not totals, so they do not depend on what the counts
        // were before the tap.
        const std::size_t opened = urls.opened().size();
        const int clicks = gm().interstitialClickCount;
        EXPECT_TRUE(local->Tap(540, 960));  // taken either way: nothing reaches the game
        Frame(2);
        EXPECT_EQ(urls.opened().size() - opened, c.clicks ? 1u : 0u);
        EXPECT_EQ(gm().interstitialClickCount - clicks, c.clicks ? 1 : 0);
    }
}

// A finger that went down on the banner before the interstitial opened lifts over the ad
// without clicking it; a tap that begins on the open ad (after its first half second) does.
TEST_F(LocalNetworkWithManager, AFingerFromBeforeTheAdOpenedNeverClicksIt) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
    // With the overlay installed the back end moves the network on and passes touches to it, so
    // this test uses Step alone. Ticking through Frame as well would run the ad's time twice.
    backend->SetAdOverlay(local.get());
    ads().ShowBanner();
    ads().LoadInterstitial();
    Step(2);
    ASSERT_TRUE(ads().isBannerVisible());
    backend->TouchDown(3, 540, 20);  // on the banner
    Step();
    ASSERT_TRUE(ads().ShowInterstitial());
    // 60 steps are a full second, well past the half second in which taps are ignored. If the lift
    // below opens nothing, it is because of where the finger went down, not because it came early.
    Step(60);
    backend->TouchUp(3, 540, 960);
    Step(2);
    EXPECT_TRUE(urls.opened().empty());
    // A new finger that goes down and lifts on the open ad, at the very spot where the old one
    // lifted, does click.
    backend->Tap(540, 960, 4);
    Step(2);
    EXPECT_EQ(urls.opened().size(), 1u);
    EXPECT_EQ(gm().interstitialClickCount, 1);
    // The back end holds a plain pointer to the network, which TearDown destroys, so the pointer
    // is taken back first.
    backend->SetAdOverlay(nullptr);
}

// The full-screen ad says it is an ad, as the banners do, and the label stays clear of the close button.
TEST_F(LocalNetworkWithManager, TheFullScreenAdCarriesAnAdLabel) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
    // Collects the overlay afresh on each call and keeps the text items that read exactly "Ad".
    // Items without text are passed over before the text is looked at.
    auto labels = [this] {
        std::vector<platform::AdOverlayItem> items, found;
        local->Collect(items);
        for (const auto& item : items)
            if (item.kind == platform::AdOverlayKind::Text && item.text && *item.text == "Ad") found.push_back(item);
        return found;
    };
    // Both kinds are shown one after the other in the same world, so the last check of each round
    // also proves that the label leaves with its ad.
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "interstitial");
        if (video) {
            ads().LoadRewardVideo();
            Frame(2);
            ASSERT_TRUE(ads().ShowRewardVideo());
        } else {
            ads().LoadInterstitial();
            Frame(2);
            ASSERT_TRUE(ads().ShowInterstitial());
        }
        Frame(1);
        const auto found = labels();
        ASSERT_EQ(found.size(), 1u);
        const auto close = local->closeButtonRect();
        ASSERT_TRUE(close);
        // Compares the label's right edge with the button's left edge: they may not even touch.
        EXPECT_LT(found[0].x + found[0].width, close->x);
        EXPECT_GE(found[0].x, 0);
        EXPECT_LE(found[0].y + found[0].height, 1920);
        // Six seconds bring either kind of ad to the point where its close button takes the press.
        Frame(6 * 60);
        ASSERT_TRUE(local->Press("Ads/Close"));
        Frame(2);
        EXPECT_TRUE(labels().empty());
    }
}

// On a small window the full-screen ad's lines take smaller type rather than run off its card.
TEST_F(LocalNetworkWithManager, TheFullScreenAdsLinesFitItsCardOnASmallWindow) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
    SetScreen(320, 240, 160);
    // Begin already gave the network the size of the first screen. Changing the back end's screen
    // does not reach it by itself, so it has to be told again before an ad is laid out.
    local->SetScreen(backend->Metrics());
    for (std::size_t shown = 0; shown < services::HouseCatalogue().size(); ++shown) {
        ads().LoadInterstitial();
        Frame(2);
        ASSERT_TRUE(ads().ShowInterstitial());
        Frame(1);
        std::vector<platform::AdOverlayItem> items;
        local->Collect(items);
        for (const auto& item : items) {
            if (item.kind != platform::AdOverlayKind::Text || !item.text) continue;
            SCOPED_TRACE(*item.text);
            // Measured at the size the item itself asks for, so type that was made smaller is
            // judged by the width it really takes.
            const platform::TextSize size = backend->Measure(*item.text, item.fontSize);
            // The card takes 0.84 of the window's width, here 268.8 of 320 pixels.
            EXPECT_LE(size.width, 0.84f * 320);
        }
        Frame(4 * 60);
        ASSERT_TRUE(local->Press("Ads/Close"));
        Frame(2);
    }
}

TEST_F(LocalNetworkWithManager, TheVideoPlaysItsCardThenRewards) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
    ads().LoadRewardVideo();
    Frame(2);
    ASSERT_TRUE(ads().ShowRewardVideo());
    // The length is in seconds, so times 60 gives frames. The cast drops any fraction and the two
    // extra frames make up for it.
    Frame(static_cast<int>(LocalAdNetwork::kVideoLength * 60) + 2);
    // Looks for the reward anywhere in the trace, because the other steps of the video are
    // recorded there too.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "video reward"), trace.end());
    EXPECT_TRUE(local->Press("Ads/Close"));
}

TEST_F(LocalNetworkWithManager, EachRequestRecordsItsNpa) {
    Begin({.latency = 0}, LocalAdNetwork::Delivery::Frames);
    // An EU user who has refused personalized ads gets npa set. Each request takes the settings as
    // they are when it is made, so changing the choice before the third load affects that one
    // only. No frame has to run: the requests are on record as soon as they are asked for.
    store.SetInt("eu_user", 1);
    store.SetInt("personalized_ads", 0);
    ads().LoadBanner();
    ads().LoadInterstitial();
    store.SetInt("personalized_ads", 1);
    ads().LoadRewardVideo();
    const auto r = local->requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].npa);
    EXPECT_TRUE(r[1].npa);
    EXPECT_FALSE(r[2].npa);
    EXPECT_EQ(r[0].placement, AdPlacement::Banner);
}

}  // namespace

namespace {

using services::PlayerSetup;
using services::Promotion;

// Gives the first entry with this suggestion, or the size of the catalogue when there is none.
// That value is not a valid index, so a caller has to check it before using it.
std::size_t IndexOf(Promotion::Suggests suggests) {
    const auto all = services::HouseCatalogue();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].suggests == suggests) return i;
    return all.size();
}

TEST(HousePromotions, ANonePromotionSuggestsWhatThePlayerHas) {
    // Each row pairs a suggestion with a player's setup. A 10 x 18 board may be offered both a
    // bigger and a smaller one, while 8 x 16 and 8 x 14 are not offered a smaller one. A setup
    // without a board rules out no board suggestion.
    const struct {
        Promotion::Suggests suggests;
        PlayerSetup setup;
        bool fits;
    } cases[] = {
        {Promotion::Suggests::InstantDrop, {.instantDrop = false}, true},
        {Promotion::Suggests::InstantDrop, {.instantDrop = true}, false},
        {Promotion::Suggests::BiggerBoard, {.columns = 10, .rows = 18}, true},
        {Promotion::Suggests::BiggerBoard, {.columns = 12, .rows = 24}, false},  // the board it names
        {Promotion::Suggests::BiggerBoard, {.columns = 14, .rows = 28}, false},  // bigger already
        {Promotion::Suggests::SmallerBoard, {.columns = 10, .rows = 18}, true},
        {Promotion::Suggests::SmallerBoard, {.columns = 8, .rows = 16}, false},
        {Promotion::Suggests::SmallerBoard, {.columns = 8, .rows = 14}, false},
        {Promotion::Suggests::BiggerBoard, {}, true},  // the board not known
        {Promotion::Suggests::Nothing, {.instantDrop = true, .columns = 8, .rows = 16}, true},
    };
    for (const auto& c : cases) {
        const std::size_t i = IndexOf(c.suggests);
        // Stops the test before the catalogue is indexed with the "not found" value of IndexOf.
        ASSERT_LT(i, services::HouseCatalogue().size());
        SCOPED_TRACE(services::HouseCatalogue()[i].line);
        EXPECT_EQ(services::Fits(services::HouseCatalogue()[i], c.setup), c.fits);
    }
}

// The safe area covers the whole window, so nothing is kept clear at the edges. A dpi left at 0
// stands for an unknown density, which the tests below count as one pixel to the unit.
platform::ScreenMetrics Window(int w, int h, float dpi = 0) {
    return {.width = w, .height = h, .dpi = dpi, .safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)}};
}

// Widths as the headless back end gives them.
struct EstimatedText final : platform::ITextRasterizer {
    // Counts bytes, not characters: 20 bytes at 10 px measure 110 by 12. A character of several
    // bytes therefore comes out wider than a plain letter.
    platform::TextSize Measure(std::string_view text, int px) override {
        return {0.55f * static_cast<float>(px) * static_cast<float>(text.size()), 1.2f * static_cast<float>(px)};
    }
};

// A network on its own, with no engine or manager, moved on by hand through Tick. The setup is
// declared before the network, so it is destroyed after it, and the network can ask for it as long
// as it lives.
struct Picks {
    PlayerSetup setup;
    LocalAdNetwork net{{.latency = 0}, nullptr, LocalAdNetwork::Delivery::Frames};
    std::uint64_t frame = 0;
    Picks() {
        net.SetScreen(Window(540, 960));
        // Reads the member at the time of the call, so a test changes the player's settings simply
        // by writing to it between ticks. It holds the address of this object, which therefore
        // must not be copied or moved.
        net.SetPlayerSetup([this] { return setup; });
    }
    void Tick() { net.Tick(++frame, 1.0f / 60); }
};

// Loads in turn never carry a promotion that does not fit, and each fitting one comes round.
TEST(HousePromotions, BannersPickOnlyPromotionsThatFit) {
    Picks p;
    // This setup rules out the Instant drop promotion and the one for a bigger board, leaving the
    // smaller board and the one that suggests nothing.
    p.setup = {.instantDrop = true, .columns = 12, .rows = 24};
    p.Tick();
    auto banner = p.net.CreateBanner("unit", platform::AdSize::SmartBanner, platform::AdPosition::Bottom, 0, 0, {});
    banner->Show();
    std::vector<std::size_t> seen;
    for (int load = 0; load < 8; ++load) {
        banner->LoadAd({});
        // A load is answered at a tick, so the promotion can be read only after it.
        p.Tick();
        ASSERT_TRUE(p.net.bannerPromotion());
        seen.push_back(*p.net.bannerPromotion());
    }
    for (const std::size_t i : seen) EXPECT_TRUE(services::Fits(services::HouseCatalogue()[i], p.setup)) << i;
    EXPECT_NE(std::find(seen.begin(), seen.end(), IndexOf(Promotion::Suggests::Nothing)), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), IndexOf(Promotion::Suggests::SmallerBoard)), seen.end());
}

// Turning Instant drop on under a banner that asks for it gives the banner another promotion at
// the next frame; an interstitial loaded before is refitted when it is shown.
TEST(HousePromotions, ASettingTurnedOnReplacesAShownPromotionThatAskedForIt) {
    Picks p;
    p.Tick();
    auto banner = p.net.CreateBanner("unit", platform::AdSize::SmartBanner, platform::AdPosition::Bottom, 0, 0, {});
    auto interstitial = p.net.CreateInterstitial("unit", {});
    banner->Show();
    const std::size_t drop = IndexOf(Promotion::Suggests::InstantDrop);
    // With everything fitting, loads take the promotions in turn: the banner gets the Instant
    // drop one, a hidden banner takes the others, and the interstitial gets it again.
    auto other = p.net.CreateBanner("unit", platform::AdSize::SmartBanner, platform::AdPosition::Bottom, 0, 0, {});
    // Runs drop + 1 times, so that the last load takes the entry at index drop: with drop = 2 the
    // loads take entries 0, 1 and 2.
    for (std::size_t load = 0; load <= drop; ++load) {
        banner->LoadAd({});
        p.Tick();
    }
    ASSERT_EQ(p.net.bannerPromotion(), drop);
    // One load fewer than there are entries takes each of the others once, so the interstitial's
    // load comes round to the Instant drop one again.
    for (std::size_t load = 1; load < services::HouseCatalogue().size(); ++load) other->LoadAd({});
    interstitial->LoadAd({});
    p.Tick();
    p.setup.instantDrop = true;
    p.Tick();
    ASSERT_TRUE(p.net.bannerPromotion());
    EXPECT_NE(*p.net.bannerPromotion(), drop);
    // No tick comes between the show and the check, so the promotion must have been replaced
    // during Show itself.
    interstitial->Show();
    ASSERT_TRUE(p.net.openPromotion());
    EXPECT_NE(*p.net.openPromotion(), drop);
}

// During the countdown no key closes the full-screen ad; after it Return and Escape do, and the
// close button wears the focus outline; Tab and the rest are taken and do nothing.
TEST(FullScreenAdKeys, ReturnAndEscapeCloseOnlyOnceItCanClose) {
    const struct {
        platform::Key key;
        bool afterCountdown;
        bool closes;
    } cases[] = {
        {platform::Key::Escape, false, false},
        {platform::Key::Return, false, false},
        {platform::Key::Tab, false, false},
        {platform::Key::Escape, true, true},
        {platform::Key::Return, true, true},
        {platform::Key::Tab, true, false},
        {platform::Key::Space, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + (c.afterCountdown ? " after" : " during"));
        Picks p;
        p.Tick();
        auto interstitial = p.net.CreateInterstitial("unit", {});
        interstitial->LoadAd({});
        p.Tick();
        interstitial->Show();
        ASSERT_TRUE(p.net.capturesInput());
        // 60 frames are one second, still inside the countdown. The other count is the whole delay
        // plus one frame, since many added steps of 1/60 may fall a little short of it.
        const int frames = c.afterCountdown ? static_cast<int>(LocalAdNetwork::kCloseDelay * 60) + 1 : 60;
        for (int f = 0; f < frames; ++f) p.Tick();
        EXPECT_TRUE(p.net.KeyDown(c.key));
        // The ad holds the input for as long as it is open, so this tells whether the key closed
        // it.
        EXPECT_EQ(p.net.capturesInput(), !c.closes);
    }
}

// The outline is drawn as four thin rectangles, so this gives 4 when it is there and 0 when it is
// not. They are known only by their exact colour: if the network's colour changes, these numbers
// have to change with it.
std::size_t OutlineEdges(LocalAdNetwork& net) {
    std::vector<platform::AdOverlayItem> items;
    net.Collect(items);
    return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const platform::AdOverlayItem& i) {
        return i.kind == platform::AdOverlayKind::Rect && i.r == 1.0f && i.g == 0.84f && i.b == 0.25f;
    }));
}

TEST(FullScreenAdKeys, TheCloseButtonWearsTheFocusOutlineOnceItCanClose) {
    for (const bool afterKeysOnly : {false, true}) {
        SCOPED_TRACE(afterKeysOnly ? "outline after keys only" : "outline at once");
        Picks p;
        p.net.SetOutlineAfterKeysOnly(afterKeysOnly);
        p.Tick();
        auto interstitial = p.net.CreateInterstitial("unit", {});
        interstitial->LoadAd({});
        p.Tick();
        interstitial->Show();
        p.Tick();
        EXPECT_EQ(OutlineEdges(p.net), 0u);  // counting down: nothing to press yet
        for (int f = 0; f < static_cast<int>(LocalAdNetwork::kCloseDelay * 60) + 1; ++f) p.Tick();
        EXPECT_EQ(OutlineEdges(p.net), afterKeysOnly ? 0u : 4u);
        // Tab does not close the ad, but it shows that keys are in use, which brings out the
        // outline where it had been waiting for one.
        p.net.KeyDown(platform::Key::Tab);
        EXPECT_EQ(OutlineEdges(p.net), 4u);
        const auto close = p.net.closeButtonRect();
        ASSERT_TRUE(close);
        std::vector<platform::AdOverlayItem> items;
        p.net.Collect(items);
        for (const auto& i : items) {  // on the screen
            EXPECT_GE(i.x, 0);
            // The window is 540 x 960; half a pixel is allowed for rounding.
            EXPECT_LE(i.x + i.width, 540.5f);
            EXPECT_LE(i.y + i.height, 960.5f);
        }
    }
}

// Every line of the ads at a readable size and within its box, portrait, landscape and small.
TEST(HousePromotions, AdLinesAreReadableAndFitTheirBoxes) {
    const struct {
        int w, h;
        float dpi;
    } screens[] = {{540, 960, 0}, {960, 540, 0}, {320, 240, 0}, {1080, 1920, 480}, {844, 390, 160}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Picks p;
        EstimatedText text;
        p.net.SetScreen(Window(s.w, s.h, s.dpi));
        p.net.SetTextMeasure(&text);
        p.Tick();
        auto banner = p.net.CreateBanner("unit", platform::AdSize::SmartBanner, platform::AdPosition::Bottom, 0, 0, {});
        banner->Show();
        // One load for each entry, as loads take the promotions in turn, so the lines of every
        // promotion are measured on every screen.
        for (std::size_t load = 0; load < services::HouseCatalogue().size(); ++load) {
            banner->LoadAd({});
            p.Tick();
            std::vector<platform::AdOverlayItem> items;
            p.net.Collect(items);
            for (const auto& i : items) {
                if (i.kind != platform::AdOverlayKind::Text || !i.text) continue;
                SCOPED_TRACE(*i.text);
                // 480 dpi gives a unit of 3, so type must be at least 31.5 px there. At 160 dpi or
                // an unknown density the unit is 1 and the limit 10.5 px, unless kReadablePx is
                // higher.
                const float unit = s.dpi > 0 ? s.dpi / 160.0f : 1.0f;
                EXPECT_GE(i.fontSize, std::max<float>(LocalAdNetwork::kReadablePx, 10.5f * unit));
                // Measured with the same rasterizer the network was given, with one pixel to spare
                // for rounding.
                EXPECT_LE(text.Measure(*i.text, i.fontSize).width, i.width + 1);
                EXPECT_GE(i.x, 0);
                EXPECT_LE(i.x + i.width, static_cast<float>(s.w) + 0.5f);
            }
        }
    }
}

}  // namespace
