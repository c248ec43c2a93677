// The analytics facade: which event of which service each report becomes, before and after
// the general service is ready.
#include "analytics/analytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "fakes/recording_analytics.h"

namespace {

using Lines = std::vector<std::string>;
using platform::AcquisitionType;

constexpr float kStep = 1.0f / 60.0f;

// Runs a real engine with a recorder standing behind both analytics services, so a test can
// compare what a static Analytics call sends with the exact lines expected. The order of the
// members matters: they are built from top to bottom and destroyed from bottom to top, so the
// engine goes first, then the installed services, and the recorder they point into last.
class Facade : public ::testing::Test {
protected:
    // The scenes build nothing, as only their names count here. Starting in scene 4 makes "Game
    // 10x18" the level name in the level reports; scene 0 is there for the test that changes
    // scenes.
    void SetUp() override {
        e.RegisterScene(0, "Menu", [](engine::Engine&) {});
        e.RegisterScene(4, "Game 10x18", [](engine::Engine&) {});
        e.Start(4);
    }

    // Creating the component also starts the readiness check, so the services a test wants must be
    // in place before this call. The object is marked persistent so that it outlives a scene
    // change. The reference is good only until that object is destroyed.
    Analytics& Make() {
        engine::Object* obj = e.CreateObject("GameManager");
        e.MarkPersistent(obj);
        return *obj->AddComponent<Analytics>();
    }
    // Clears the record first, so the result holds the lines of this call alone. A pending check
    // survives the clearing, which lets a test report first and complete the check afterwards.
    Lines Report(const std::function<void()>& call) {
        rec.Clear();
        call();
        return rec.Lines();
    }

    fakes::RecordingAnalytics rec;
    // Optional, so that a test can take the services away early with reset(). It holds pointers
    // into rec and must not outlive it.
    std::optional<ScopedAppServices> installed{
        AppServices{.generalAnalytics = &rec.general(), .standardAnalytics = &rec.standard()}};
    engine::Engine e;
};

// One report with the lines it must leave in each state. The order within a list counts: where
// both services get a line, the standard one comes first.
struct Case {
    const char* what;
    std::function<void()> call;
    Lines notReady;
    Lines ready;
};

TEST_F(Facade, EveryReportBeforeAndAfterTheGeneralServiceIsReady) {
    // LevelStart shows the pattern: one standard line before the check ends, then the same line
    // followed by the general one with level_name. LogAppOpen has only a general form, so it
    // leaves nothing before. LevelComplete is named level_end in the general service, and
    // LevelQuit, the item reports, custom events and errors stay with the standard one. Amounts
    // print with six decimals, 2.5 as 2.500000, and empty texts keep their key.
    const std::vector<Case> cases = {
        {"LogAppOpen", [] { Analytics::LogAppOpen(); }, {}, {"general app_open"}},
        {"GameStart", [] { Analytics::GameStart(); }, {"standard game_start"}, {"standard game_start"}},
        {"GameOver", [] { Analytics::GameOver(); }, {"standard game_over"}, {"standard game_over"}},
        {"LevelStart", [] { Analytics::LevelStart(); }, {"standard level_start Game 10x18"}, {"standard level_start Game 10x18", "general level_start level_name=Game 10x18"}},
        {"LevelComplete", [] { Analytics::LevelComplete(); }, {"standard level_complete Game 10x18"}, {"standard level_complete Game 10x18", "general level_end level_name=Game 10x18"}},
        {"LevelQuit", [] { Analytics::LevelQuit(); }, {"standard level_quit Game 10x18"}, {"standard level_quit Game 10x18"}},
        {"ScreenVisit", [] { Analytics::ScreenVisit("OptionsScreen"); }, {"standard screen_visit OptionsScreen"}, {"standard screen_visit OptionsScreen", "general set_current_screen OptionsScreen screen_class="}},
        {"ItemAcquired",
         [] { Analytics::ItemAcquired(AcquisitionType::Premium, "shop", 2.5f, "coins", "currency", "Game 10x18", "t1"); },
         {"standard item_acquired acquisition_type=premium transaction_context=shop amount=2.500000 item_id=coins "
          "item_type=currency level=Game 10x18 transaction_id=t1"},
         {"standard item_acquired acquisition_type=premium transaction_context=shop amount=2.500000 item_id=coins "
          "item_type=currency level=Game 10x18 transaction_id=t1"}},
        {"ItemSpent",
         [] { Analytics::ItemSpent(AcquisitionType::Soft, "", 1.0f, "hint", "boost", "", ""); },
         {"standard item_spent acquisition_type=soft transaction_context= amount=1.000000 item_id=hint "
          "item_type=boost level= transaction_id="},
         {"standard item_spent acquisition_type=soft transaction_context= amount=1.000000 item_id=hint "
          "item_type=boost level= transaction_id="}},
        // The entry is kept with its empty value.
        {"CustomEvent", [] { Analytics::CustomEvent("feedback", "rate", ""); }, {"standard custom feedback rate="}, {"standard custom feedback rate="}},
        // The category is the key, not a value.
        {"Error", [] { Analytics::Error("ads", "banner_failed_to_load"); }, {"standard custom error ads=banner_failed_to_load"}, {"standard custom error ads=banner_failed_to_load"}},
    };
    Make();
    // Stops here if the check has already ended, because the "not ready" lists would then be
    // compared in the wrong state.
    ASSERT_TRUE(rec.checkPending());
    for (const Case& c : cases) EXPECT_EQ(Report(c.call), c.notReady) << c.what << ", not ready";
    // Splits the two passes: all cases run before it and the same calls again after it, so
    // readiness is all that differs.
    rec.CompleteCheck(true);
    for (const Case& c : cases) EXPECT_EQ(Report(c.call), c.ready) << c.what << ", ready";
}

// The custom events the game sends, through the facade's own names.
TEST_F(Facade, CustomEventVocabulary) {
    // The views own no text, so whatever they point to must live as long as the table.
    struct Row {
        std::string_view name, key, value;
        const char* line;
    };
    using A = Analytics;
    // The left side uses the facade's constants and the right side spells the sent text out, so a
    // changed constant fails here. Booleans have two spellings: OptionText(true) gives "True" for
    // options, LowerCaseText(false) gives "false" for privacy.
    const std::vector<Row> rows = {
        {A::EVENT_FEEDBACK, A::FEEDBACK_RATE, "", "standard custom feedback rate="},
        {A::EVENT_FEEDBACK, A::FEEDBACK_LATER, "", "standard custom feedback later="},
        {A::EVENT_FEEDBACK, A::FEEDBACK_DONT_SHOW_AGAIN, "", "standard custom feedback dont_show_again="},
        {A::EVENT_FEEDBACK, A::FEEDBACK_BACK_PRESSED, "", "standard custom feedback back_pressed="},
        {A::EVENT_OPTIONS, A::OPTIONS_SOUND, A::OptionText(true), "standard custom options sound=True"},
        {A::EVENT_OPTIONS, A::OPTIONS_SPEED, "1.5", "standard custom options speed=1.5"},
        {A::EVENT_OPTIONS, A::OPTIONS_BOARD_TYPE, "3", "standard custom options board_type=3"},
        {A::EVENT_OPTIONS, A::OPTIONS_SHOW_BLOCK_OUTLINE, A::OptionText(false), "standard custom options show_block_outline=False"},
        {A::EVENT_OPTIONS, A::OPTIONS_IMMEDIATE_BLOCK_FALL, A::OptionText(true), "standard custom options immediate_block_fall=True"},
        {A::EVENT_OPTIONS, A::OPTIONS_CONTINUOUS_MOVEMENT, A::OptionText(false), "standard custom options continuous_movement=False"},
        {A::EVENT_OPTIONS, A::OPTIONS_SHOW_ARROWS_UI, A::OptionText(true), "standard custom options show_arrows_ui=True"},
        {A::EVENT_OPTIONS, A::OPTIONS_PRIVACY, A::OPTIONS_PRIVACY_SHOW, "standard custom options privacy=show"},
        {A::EVENT_PRIVACY, A::PRIVACY_EU_USER, A::LowerCaseText(false), "standard custom privacy eu_user=false"},
        {A::EVENT_PRIVACY, A::PRIVACY_CONSENT_GIVEN, A::PRIVACY_PERSONALIZED_ADS, "standard custom privacy consent_given=personalized_ads"},
        {A::EVENT_PRIVACY, A::PRIVACY_CONSENT_UPDATE, A::PRIVACY_NON_PERSONALIZED_ADS, "standard custom privacy consent_update=non_personalized_ads"},
        {A::EVENT_PRIVACY, A::PRIVACY_OPEN_URL, "", "standard custom privacy open_url="},
    };
    Make();
    rec.CompleteCheck(true);  // custom events never reach the general service anyway
    // Compares with a list of exactly one line, so a second line from either service would fail
    // too.
    for (const Row& r : rows) EXPECT_EQ(Report([&] { Analytics::CustomEvent(r.name, r.key, r.value); }), Lines{r.line});
    const Lines errors = {
        "standard custom error ads=banner_failed_to_load",
        "standard custom error ads=rectangle_banner_failed_to_load",
        "standard custom error ads=interstitial_failed_to_load",
        "standard custom error ads=reward_video_failed_to_load",
    };
    // All four calls share one Report, so their order is checked along with their text.
    EXPECT_EQ(Report([] {
                  Analytics::Error(A::ERROR_ADS, A::ADS_BANNER_FAILED_TO_LOAD);
                  Analytics::Error(A::ERROR_ADS, A::ADS_RECTANGLE_BANNER_FAILED_TO_LOAD);
                  Analytics::Error(A::ERROR_ADS, A::ADS_INTERSTITIAL_FAILED_TO_LOAD);
                  Analytics::Error(A::ERROR_ADS, A::ADS_REWARD_VIDEO_FAILED_TO_LOAD);
              }),
              errors);
}

// The app id stays 0 until the check succeeds, then becomes the recorder's own.
TEST_F(Facade, TheCheckStartsAtCreationAndMayFinishOnAnotherThread) {
    Analytics& a = Make();
    EXPECT_EQ(rec.checksStarted(), 1);
    EXPECT_FALSE(Analytics::analyticsReady());
    EXPECT_EQ(a.app().id, 0u);
    rec.CompleteCheck(true, /*onAnotherThread=*/true);
    // Read with no frame in between: a result from another thread must count at once, not at the
    // next engine step.
    EXPECT_TRUE(Analytics::analyticsReady());
    EXPECT_EQ(a.app().id, fakes::RecordingAnalytics::APP.id);
    e.Frame({}, kStep);
    EXPECT_TRUE(Analytics::analyticsReady());  // never cleared while the component lives
}

// A failed check ends like one still pending: LogAppOpen leaves nothing, and the other two leave
// their standard line only. The record is not cleared after Make, so the check itself must add no
// line either.
TEST_F(Facade, AFailedCheckLeavesTheGeneralServiceUnusedForTheRun) {
    Make();
    rec.CompleteCheck(false);
    EXPECT_FALSE(Analytics::analyticsReady());
    Analytics::LogAppOpen();
    Analytics::LevelStart();
    Analytics::ScreenVisit("MainScreen");
    EXPECT_EQ(rec.Lines(), (Lines{"standard level_start Game 10x18", "standard screen_visit MainScreen"}));
}

// The level name comes from the scene active at the time of the call, while ScreenVisit uses the
// name it is given. The check is left open, so only standard lines appear.
TEST_F(Facade, LevelNamesFollowTheLoadedScene) {
    Make();
    Analytics::LevelStart();
    Analytics::LevelQuit();
    e.LoadScene(0);
    // The frame carries out the scene change; the next level report then names "Menu".
    e.Frame({}, kStep);
    Analytics::ScreenVisit("MainScreen");
    Analytics::LevelStart();
    EXPECT_EQ(rec.Lines(), (Lines{"standard level_start Game 10x18", "standard level_quit Game 10x18",
                                  "standard screen_visit MainScreen", "standard level_start Menu"}));
}

// The late answer must neither touch the destroyed component nor switch the general service on.
// Standard reports still arrive, as they need the installed services and not the component.
TEST_F(Facade, ACheckFinishingAfterTheComponentIsGoneChangesNothing) {
    Analytics& a = Make();
    engine::Destroy(a.object());
    // Lets the destruction run its course before the check answers.
    e.Frame({}, kStep);
    rec.CompleteCheck(true, /*onAnotherThread=*/true);
    EXPECT_FALSE(Analytics::analyticsReady());
    Analytics::ScreenVisit("MainScreen");
    EXPECT_EQ(rec.Lines(), (Lines{"standard screen_visit MainScreen"}));
}

TEST_F(Facade, WithoutServicesEveryReportIsANoOp) {
    // Must come before Make, so that the component is created with no service to ask. The recorder
    // itself lives on and can show that nothing reached it.
    installed.reset();
    Make();
    Analytics::LevelStart();
    Analytics::CustomEvent("feedback", "later", "");
    Analytics::ItemSpent(AcquisitionType::Soft, "", 0, "", "", "", "");
    EXPECT_FALSE(Analytics::analyticsReady());
    EXPECT_TRUE(rec.records().empty());
}

}  // namespace
