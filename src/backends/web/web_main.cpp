// The browser build's start: the same services, settings and game set-up as the desktop
// run, with the page's canvas, sound, storage, network and links. The page calls main with
// its query's options (index.html): --seed N, --fixed-step, --debug, --set KEY=VALUE.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics.h"
#include "app/game_manager.h"
#include "app/link_opener.h"
#include "app/main_thread_executor.h"
#include "backends/web/debug_probe.h"
#include "backends/web/fetch_http_client.h"
#include "backends/web/local_storage_mirror.h"
#include "backends/web/web_js.h"
#include "backends/web/web_loop.h"
#include "backends/web/web_url_opener.h"
#include "content/board_sizes.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "gameplay/game_controller.h"
#include "launch/game_setup.h"
#include "services/android_bridge_stand_in.h"
#include "services/data_dir.h"
#include "services/local_ad_network.h"
#include "services/local_analytics.h"

namespace backends::web {
namespace {

constexpr const char* kDataDir = "/data";       // the page's memory file system
constexpr const char* kAssetsRoot = "/assets";  // packed in blockfall.data
constexpr const char* kGoodbyeInTab = "Thanks for playing Blockfall. Reload the page to play again.";
constexpr const char* kGoodbyeInstalled = "Thanks for playing Blockfall. Open it again from the home screen to play.";

// A piece falls: a game that is neither paused (its dialog stops time, as does an ad) nor over.
bool GameInPlay(const engine::Engine& e) {
    const GameController* game = GameController::instance.get();
    return game && game->currentBlock() && e.time().timeScale > 0;
}

struct PageOptions {
    std::optional<std::uint64_t> seed;
    bool fixedStep = false;
    bool debug = false;
    std::vector<std::string> sets;
};

// The ad network is made before the run's opener is installed and outlives it: it opens
// with whichever opener is installed when asked, and says what happened as the game's links do.
class CurrentUrlOpener final : public platform::IUrlOpener {
public:
    bool Open(const std::string& url) override {
        return AppServices::current().urlOpener != this && LinkOpener::Open(url);
    }
};

PageOptions ReadOptions(int argc, char** argv) {
    PageOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long v = std::strtoull(argv[++i], &end, 10);
            if (end && *end == '\0') o.seed = v;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--set" && i + 1 < argc) {
            o.sets.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr, "blockfall: page option '%s' ignored\n", a.c_str());
        }
    }
    return o;
}

// Everything a run holds, made in the desktop run's order and torn down in reverse.
class WebApp {
public:
    explicit WebApp(const PageOptions& o)
        : mMirror(services::SettingsFilePath(kDataDir)),
          mRun(launch::RunServices::Settings::File, std::string(kDataDir)),
          mBridge([this] { mEngine->RequestQuit(); }) {
        std::string error;
        if (!launch::ApplySettings(o.sets, mRun.settings(), error)) std::fprintf(stderr, "blockfall: %s\n", error.c_str());
        mInstalled.emplace(mRun.services());
        engine::Random::InitState(o.seed ? *o.seed : bf_random_seed());
        mAds.emplace(services::LocalAdConfig{}, &mAdOpener, services::LocalAdNetwork::Delivery::Frames);
        mAds->SetPlayerSetup(launch::CurrentPlayerSetup);
        mAds->SetOutlineAfterKeysOnly(true);  // as the page's own focus outline
        mEngine.emplace();
        mEngine->SetAssetsRoot(kAssetsRoot);
        Analytics::SetServices(&mGeneral, &mStandard);
        AppServices with = mRun.services();
        with.http = &mHttp;
        with.urlOpener = &mUrlOpener;
        with.androidBridge = &mBridge;
        with.generalAnalytics = &mGeneral;
        with.standardAnalytics = &mStandard;
        with.adNetwork = &*mAds;
        mInstalledWiring.emplace(with);
        if (o.debug) mProbe.emplace();
        // A window can be resized, and a phone turned: the layouts follow.
        GameManager::WatchScreenResolution(true);
        GameController::pauseWhenFocusLost = true;
        const int boardType = launch::SetUpGame(*mEngine, std::nullopt);
        launch::TellAboutTheSettingsFile(with);
        if (const auto* file = dynamic_cast<const services::JsonSettingsStore*>(with.settings); file && file->keptAside())
            mMirror.KeepAside(*file->keptAside());

        WebLoopOptions options;
        options.firstScene = mEngine->HasScene(0) ? 0 : content::GameSceneIndex(boardType);
        options.fixedStep = o.fixedStep;
        options.adOverlay = &*mAds;
        options.inPlay = &GameInPlay;
        mLoop.emplace(*mEngine, options);
        mLoop->Open();
        AppServices withBackend = with;
        withBackend.text = mLoop->text();
        withBackend.audio = mLoop->audio();
        mInstalledBackend.emplace(withBackend);
    }

    ~WebApp() {
        End();
        mInstalledBackend.reset();
        mLoop.reset();
        mProbe.reset();
        mEngine.reset();
        mAds.reset();
        Analytics::SetServices(nullptr, nullptr);
    }

    // One animation frame; false once the game has quit.
    bool Frame(double nowMs) {
        if (mEnded) return false;
        const bool going = mLoop->Tick(nowMs);
        mMirror.Sync();
        if (!going) End();
        return going;
    }

    // Hidden (another tab, the phone locked, the page closing): keep what a phone keeps on pause.
    void SetHidden(bool hidden) {
        if (mEnded) return;
        mLoop->SetHidden(hidden);
        if (hidden) Save();
    }

    WebLoop& loop() { return *mLoop; }
    const services::LocalAdNetwork& ads() const { return *mAds; }
    engine::Engine& engine() { return *mEngine; }
    DebugProbe* probe() { return mProbe ? &*mProbe : nullptr; }

private:
    void Save() {
        if (GameManager* m = GameManager::instance()) m->SavePrefs();
        mMirror.Sync();
    }

    // The quit dialog's quit: what closing the desktop window keeps, then the page says so.
    void End() {
        if (mEnded) return;
        mEnded = true;
        mLoop->Close();
        Save();
        MainThreadExecutor::ClearAll();
        GameManager::WatchScreenResolution(false);
        GameController::pauseWhenFocusLost = false;
        bf_ended(bf_standalone() ? kGoodbyeInstalled : kGoodbyeInTab);
    }

    LocalStorageMirror mMirror;  // before the store opens the file
    launch::RunServices mRun;
    std::optional<ScopedAppServices> mInstalled;
    CurrentUrlOpener mAdOpener;
    std::optional<services::LocalAdNetwork> mAds;
    std::optional<engine::Engine> mEngine;
    services::NullGeneralAnalytics mGeneral;  // no analytics service reaches a browser
    services::NullStandardAnalytics mStandard;
    FetchHttpClient mHttp;
    WebUrlOpener mUrlOpener;
    services::AndroidBridgeStandIn mBridge;
    std::optional<ScopedAppServices> mInstalledWiring;
    std::optional<DebugProbe> mProbe;
    std::optional<WebLoop> mLoop;
    std::optional<ScopedAppServices> mInstalledBackend;
    bool mEnded = false;
};

WebApp* gApp = nullptr;  // the page's one run, alive until the page goes

EM_BOOL OnAnimationFrame(double nowMs, void*) { return gApp && gApp->Frame(nowMs) ? EM_TRUE : EM_FALSE; }

}  // namespace
}  // namespace backends::web

extern "C" EMSCRIPTEN_KEEPALIVE void bf_page_hidden(int hidden) {
    if (backends::web::gApp) backends::web::gApp->SetHidden(hidden != 0);
}

// The debug page's reads: the frame counts and the last landed board, and where a button is.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bf_debug_state() {
    using backends::web::gApp;
    if (!gApp || !gApp->probe()) return "null";
    return gApp->probe()->State(gApp->loop().report(), gApp->engine());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* bf_debug_button(const char* path) {
    using backends::web::gApp;
    if (!gApp || !gApp->probe() || !path) return "null";
    if (std::string_view(path) == "Ads/Close") {
        const auto r = gApp->ads().closeButtonRect();
        return r ? gApp->probe()->Point(r->x + r->width * 0.5f, r->y + r->height * 0.5f, gApp->loop().display()) : "null";
    }
    return gApp->probe()->Button(gApp->engine(), path, gApp->loop().display());
}

int main(int argc, char** argv) {
    using namespace backends::web;
    gApp = new WebApp(ReadOptions(argc, argv));
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}
