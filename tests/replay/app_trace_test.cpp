// Headless runs of the app: the press action, the new trace events and a quit through the
// Android bridge that ends the run with 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "app/app_services.h"
#include "content/manager.h"
#include "content/ui_builder.h"
#include "fakes/fake_android_bridge.h"
#include "fakes/memory_settings_store.h"
#include "launch/headless_run.h"
#include "platform/android_bridge.h"
#include "services/android_bridge_stand_in.h"
#include "services/json_settings_store.h"
#include "services/memory_settings_store.h"
#include "services/system_clock.h"

namespace {

// The process id in the name keeps two test processes that run at once apart. Within one process
// the same name gives the same path, so callers remove what they made before the name is used
// again.
std::filesystem::path Temp(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("blockfall-apptrace-" + std::to_string(::getpid()) + "-" + name);
}

// A file that cannot be opened gives an empty string and no exception, so a trace that was never
// written shows up as a failed comparison in the caller.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stand-in menu: a quit button that calls the Android quit class, and a hidden button.
void StandInMenu(engine::Engine& e) {
    // Index 0 is both where a run with scene 0 starts and where leaving a game leads, so the runs
    // below that start in scene 1 end up on this menu too.
    e.RegisterScene(0, "Menu", [](engine::Engine& eng) {
        content::EnsureManager(eng);
        engine::Object* canvas = content::MakeCanvas(eng, "Menu", 0);
        engine::Object* screen = content::MakeStretch(canvas, "MainScreen");
        // The scripts press this button as MainScreen/QuitButton, so the names and the nesting
        // under the screen have to match those lines.
        content::MakeButton(screen, "QuitButton", content::At({0.5f, 0.5f}, {0, 0}, {400, 140}), "Quit", {1, 1, 1, 1})
            ->onClick.Set([] {
                // The bridge is looked up at the click, not when the scene is built. RunWith names
                // no bridge in its services, so the one used here is the one the run itself puts
                // in place.
                AppServices::current().androidBridge->NewObject(services::AndroidBridgeStandIn::QUIT_APP_CLASS)->Call("quit");
            });
        // The button exists but is switched off after it is made, which lets a script tell an
        // inactive button from a path that leads nowhere.
        content::MakeButton(screen, "HiddenButton", content::At({0.5f, 0.2f}, {0, 0}, {400, 140}), "Hidden", {1, 1, 1, 1})
            ->object()
            ->SetActive(false);
    });
}

struct RunResult {
    int rc;
    std::string trace, error;
};

// Parses the script, runs it with a fixed seed and hands back the exit code, the trace and the
// error text. The store stays the caller's, so a test can prepare it before the run and read what
// was saved after it.
RunResult RunWith(const std::string& script, int scene, platform::ISettingsStore& store, std::uint64_t frames = 300,
                  std::optional<std::filesystem::path> dataDir = std::nullopt) {
    std::vector<launch::ScriptEvent> events;
    RunResult r;
    // A fatal ASSERT cannot be used in a function that returns a value, so a script that fails to
    // parse is reported here and the run still goes on.
    EXPECT_TRUE(launch::ParseScript(script, events, r.error)) << r.error;
    launch::HeadlessOptions o;
    o.seed = 3;
    o.frames = frames;
    o.scene = scene;
    o.script = events;
    o.assetsRoot = BLOCKFALL_ASSETS_DIR;
    o.registerScenes = StandInMenu;
    o.dataDir = dataDir;
    // Each call uses this same path, which works because the trace is read and removed again
    // before the call returns.
    o.tracePath = Temp("trace").string();
    r.rc = launch::RunHeadless(o, AppServices{.settings = &store}, r.error);
    r.trace = ReadAll(o.tracePath);
    std::filesystem::remove(o.tracePath);
    return r;
}

TEST(AppTrace, AQuitThroughTheBridgeEndsTheRunWithZeroAndIsTraced) {
    services::MemorySettingsStore store;
    // A returning player outside the EU: no privacy question stands over the menu.
    store.SetInt("first_game_start", 0);
    // The script presses on frame 10 and the run may last 300 frames, so ending at frame 11 can
    // only come from the quit.
    const RunResult r = RunWith("10 press MainScreen/QuitButton\n", 0, store);
    EXPECT_EQ(r.rc, 0) << r.error;
    // The whole trace is compared, not searched, so an extra event before the quit or anything
    // written after it fails the test.
    const std::string expected =
        "{\"e\":\"scene\",\"frame\":0,\"index\":0,\"name\":\"Menu\"}\n"
        "{\"e\":\"http\",\"frame\":0,\"address\":\"https://www.google.com/\",\"result\":false}\n"
        "{\"e\":\"quit\",\"frame\":11}\n";
    EXPECT_EQ(r.trace, expected) << "the press goes down on frame 10 and up, a click, on 11; nothing runs after";
}

// The menu's own quit dialog on a platform without the quit class: the run ends at the press,
// saved, with 0, and nothing after it runs (the back key at 60 would close the dialog).
TEST(AppTrace, AQuitWithoutTheQuitClassEndsTheRunTheOrdinaryWay) {
    // This store can tell what was saved from what was merely set, which the last check of the
    // test relies on.
    fakes::MemorySettingsStore store;
    store.SetInt("first_game_start", 0);
    fakes::FakeAndroidBridge bridge;
    bridge.MakeMissing(services::AndroidBridgeStandIn::QUIT_APP_CLASS);
    std::vector<launch::ScriptEvent> events;
    std::string error;
    // Escape on frame 10 opens the dialog and the press on 30 clicks its quit button. The second
    // escape, on 60, is there to leave a mark in the trace if the run is still going.
    ASSERT_TRUE(launch::ParseScript(
        "10 key_down escape\n11 key_up escape\n30 press QuitGameDialog/Panel/QuitButton\n60 key_down escape\n61 key_up escape\n",
        events, error))
        << error;
    launch::HeadlessOptions o;
    o.seed = 3;
    o.frames = 300;
    o.scene = 0;
    o.script = events;
    o.assetsRoot = BLOCKFALL_ASSETS_DIR;
    o.tracePath = Temp("noquitclass").string();
    // Starting from -1 makes the check for 0 fail as well if the run throws before it returns a
    // code.
    int rc = -1;
    EXPECT_NO_THROW(rc = launch::RunHeadless(o, AppServices{.settings = &store, .androidBridge = &bridge}, error));
    const std::string trace = ReadAll(o.tracePath);
    std::filesystem::remove(o.tracePath);
    EXPECT_EQ(rc, 0) << error;
    // The attempt to make the object is recorded even though the class is missing. It has to be
    // the one call: no quit call may follow it.
    EXPECT_EQ(bridge.calls(), (std::vector<std::string>{"new com.tervane.library.quitapp.QuitApp"}));
    EXPECT_NE(trace.find(R"({"e":"dialog","frame":10,"op":"show","name":"QuitGameDialog"})"), std::string::npos) << trace;
    // A hide event would mean that the escape on frame 60 was still handled, so its absence shows
    // that the run ended before then.
    EXPECT_EQ(trace.find(R"("op":"hide","name":"QuitGameDialog")"), std::string::npos) << trace;
    EXPECT_EQ(store.OnDisk<int>("gsc"), 1) << "saved before the end";
}

TEST(AppTrace, AQuitLeavesTheAnalyticsFilesWritten) {
    const auto dir = Temp("analytics");
    services::MemorySettingsStore store;
    const RunResult r = RunWith("0 key_down escape\n1 key_up escape\n5 press LeaveButton\n9 press MainScreen/QuitButton\n", 1,
                                store, 300, dir);
    EXPECT_EQ(r.rc, 0) << r.error;
    EXPECT_NE(r.trace.find("{\"e\":\"quit\""), std::string::npos);
    const std::string standard = ReadAll(dir / "analytics" / "standard.jsonl");
    const auto start = standard.find("\"event\":\"level_start\",\"name\":\"Game 10x18\"");
    const auto quit = standard.find("\"event\":\"level_quit\",\"name\":\"Game 10x18\"");
    EXPECT_NE(start, std::string::npos) << standard;
    EXPECT_NE(quit, std::string::npos) << standard;
    // A missing text gives npos, the largest value, so a lost level_quit would pass this
    // comparison alone; the two checks before it rule that out.
    EXPECT_LT(start, quit);
    std::filesystem::remove_all(dir);
}

TEST(AppTrace, PressingAButtonThatIsNotActiveStopsTheRunNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"# hidden\n5 press MainScreen/HiddenButton\n", "script line 2: press MainScreen/HiddenButton: no active button there on frame 5"},
        {"5 press MainScreen/Nope\n", "script line 1: press MainScreen/Nope: no active button there on frame 5"},
        {"5 press MainScreen\n", "script line 1: press MainScreen: no active button there on frame 5"},  // not a button
    };
    for (const Case& c : cases) {
        services::MemorySettingsStore store;
        const RunResult r = RunWith(c.script, 0, store);
        EXPECT_EQ(r.rc, 2) << c.script;
        EXPECT_EQ(r.error, c.message);
    }
    std::vector<launch::ScriptEvent> events;
    std::string error;
    // A press without a path is already refused by the parser, so no run is needed; RunWith would
    // also report the failed parse as an error of its own.
    EXPECT_FALSE(launch::ParseScript("1 press\n", events, error));
    EXPECT_EQ(error, "script line 1: press takes one object path, like MainScreen/PlayButton");
}

TEST(AppTrace, DialogsScreensAnalyticsAndTheSceneOfAGameAreTraced) {
    services::MemorySettingsStore store;
    // The press on frame 20 becomes a click on 21, which is why leaving the game is traced with
    // frame 21 below.
    const RunResult r = RunWith("0 key_down escape\n1 key_up escape\n20 press QuitToMainMenuDialog/Panel/LeaveButton\n", 1, store, 40);
    EXPECT_EQ(r.rc, 0) << r.error;
    // Each line is searched for by itself, so their order in the trace is not checked here.
    for (const char* line : {
             "{\"e\":\"scene\",\"frame\":0,\"index\":1,\"name\":\"Game 10x18\"}\n",
             "{\"e\":\"analytics\",\"frame\":0,\"service\":\"standard\",\"event\":\"level_start\",\"parameters\":{\"name\":\"Game 10x18\"}}\n",
             "{\"e\":\"analytics\",\"frame\":0,\"service\":\"general\",\"event\":\"level_start\",\"parameters\":{\"level_name\":\"Game 10x18\"}}\n",
             "{\"e\":\"dialog\",\"frame\":0,\"op\":\"show\",\"name\":\"QuitToMainMenuDialog\"}\n",
             "{\"e\":\"analytics\",\"frame\":21,\"service\":\"standard\",\"event\":\"level_quit\",\"parameters\":{\"name\":\"Game 10x18\"}}\n",
             "{\"e\":\"dialog\",\"frame\":21,\"op\":\"hide\",\"name\":\"QuitToMainMenuDialog\"}\n",
             "{\"e\":\"scene\",\"frame\":21,\"index\":0,\"name\":\"Menu\"}\n",
         })
        EXPECT_NE(r.trace.find(line), std::string::npos) << line << r.trace;
    EXPECT_EQ(store.GetInt("singleplayer_games_played", 0), 1);  // saved on the way out
}

TEST(AppTrace, AnUnreadableSettingsFileGivesAToast) {
    const auto dir = Temp("data");
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(dir / "settings.json") << "{broken";
    services::SystemClock clock;
    testing::internal::CaptureStderr();
    // The store meets the broken file before there is a run, yet the toast is expected on frame 0:
    // the news has to be kept until the app is up to show it.
    services::JsonSettingsStore store(dir / "settings.json", &clock);
    testing::internal::GetCapturedStderr();
    const RunResult r = RunWith("", 1, store, 5);
    EXPECT_NE(r.trace.find("{\"e\":\"toast\",\"frame\":0,\"text\":\"Unreadable settings kept aside; defaults in use\"}\n"),
              std::string::npos)
        << r.trace;
    std::filesystem::remove_all(dir);
}

}  // namespace
