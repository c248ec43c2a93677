// The browser build's start, as desktop_run.cpp is the desktop's: the same run session,
// settings and game set-up, with the page's canvas, sound, storage, network and links. The
// page calls main with its query's options (index.html): --seed N, --fixed-step, --debug,
// --set KEY=VALUE.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/web/fetch_http_client.h"
#include "backends/web/local_storage_mirror.h"
#include "backends/web/web_js.h"
#include "backends/web/web_loop.h"
#include "content/board_sizes.h"
#include "engine/engine.h"
#include "gameplay/game_controller.h"
#include "launch/game_setup.h"
#include "launch/run_session.h"
#include "launch/settings_overrides.h"
#include "launch/web_debug_probe.h"
#include "services/android_bridge_stand_in.h"
#include "services/data_dir.h"
#include "services/local_ad_network.h"
#include "services/local_analytics.h"
#include "services/url_opener.h"

namespace launch {
namespace {

using backends::web::FetchHttpClient;
using backends::web::LocalStorageMirror;
using backends::web::WebLoop;
using backends::web::WebLoopOptions;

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

// Opens a link in a new tab; http and https only, as on the desktop.
class TabUrlOpener final : public platform::IUrlOpener {
public:
    bool Open(const std::string& url) override {
        if (!services::IsOpenableUrl(url)) {
            std::fprintf(stderr, "url: refused to open an address that is not http or https\n");
            return false;
        }
        bf_open_tab(url.c_str());
        return true;
    }
};

// The page's outside services: fetch, tabs, the bridge's stand-in; no analytics service
// reaches a browser.
class PageServices final : public OutsideServices {
public:
    explicit PageServices(engine::Engine& e) : mBridge([&e] { e.RequestQuit(); }) {}
    void Fill(AppServices& services) override {
        services.http = &mHttp;
        services.urlOpener = &mUrlOpener;
        services.androidBridge = &mBridge;
        services.generalAnalytics = &mGeneral;
        services.standardAnalytics = &mStandard;
    }

private:
    FetchHttpClient mHttp{&MainThreadExecutor::ExecuteInUpdate};
    TabUrlOpener mUrlOpener;
    services::AndroidBridgeStandIn mBridge;
    services::NullGeneralAnalytics mGeneral;
    services::NullStandardAnalytics mStandard;
};

RunSessionOptions SessionOptions(const PageOptions& o) {
    RunSessionOptions s;
    s.seed = o.seed ? *o.seed : bf_random_seed();
    s.adDelivery = services::LocalAdNetwork::Delivery::Frames;  // the page has no threads
    // A window can be resized, and a phone turned: the layouts follow. A tab has no Quit button.
    s.rules.watchScreenResolution = true;
    s.rules.pauseWhenFocusLost = true;
    return s;
}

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
        : mMirror(services::SettingsFilePath(kDataDir)), mRun(RunServices::Settings::File, std::string(kDataDir)) {
        std::string error;
        // The page's address is anyone's link: it may set only what the options screen offers,
        // as --set on the desktop, never a best score or a privacy answer.
        if (!CheckSettings(o.sets, error, SetRange::OptionsScreen) ||
            !ApplySettings(o.sets, mRun.settings(), error))
            std::fprintf(stderr, "blockfall: ?set: %s\n", error.c_str());
        mSession.emplace(mRun.services(), SessionOptions(o));
        engine::Engine& e = mSession->engine();
        e.SetAssetsRoot(kAssetsRoot);
        mSession->Wire(std::make_unique<PageServices>(e));
        mSession->ads().SetOutlineAfterKeysOnly(true);  // as the page's own focus outline
        if (o.debug) mProbe.emplace();
        const int boardType = SetUpGame(e, std::nullopt);
        const AppServices& with = mSession->services();
        TellAboutTheSettingsFile(with);
        if (const auto* file = dynamic_cast<const services::JsonSettingsStore*>(with.settings); file && file->keptAside())
            mMirror.KeepAside(*file->keptAside());

        WebLoopOptions options;
        options.firstScene = e.HasScene(0) ? 0 : content::GameSceneIndex(boardType);
        options.fixedStep = o.fixedStep;
        options.adOverlay = &mSession->ads();
        options.inPlay = &GameInPlay;
        mLoop.emplace(e, options);
        mLoop->Open();
        mSession->InstallBackEnd(mLoop->text(), mLoop->audio());
    }

    ~WebApp() {
        End();
        mSession->RemoveBackEnd();
        mLoop.reset();
        mProbe.reset();
        mSession.reset();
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
    const services::LocalAdNetwork& ads() { return mSession->ads(); }
    engine::Engine& engine() { return mSession->engine(); }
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
        bf_ended(bf_standalone() ? kGoodbyeInstalled : kGoodbyeInTab);
    }

    LocalStorageMirror mMirror;  // before the store opens the file
    RunServices mRun;
    std::optional<RunSession> mSession;
    std::optional<DebugProbe> mProbe;
    std::optional<WebLoop> mLoop;
    bool mEnded = false;
};

WebApp* gApp = nullptr;  // the page's one run, alive until the page goes

EM_BOOL OnAnimationFrame(double nowMs, void*) { return gApp && gApp->Frame(nowMs) ? EM_TRUE : EM_FALSE; }

}  // namespace
}  // namespace launch

extern "C" EMSCRIPTEN_KEEPALIVE void bf_page_hidden(int hidden) {
    if (launch::gApp) launch::gApp->SetHidden(hidden != 0);
}

// The debug page's reads: the frame counts and the last landed board, and where a button is.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bf_debug_state() {
    using launch::gApp;
    if (!gApp || !gApp->probe()) return "null";
    return gApp->probe()->State(gApp->loop().report(), gApp->engine());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* bf_debug_button(const char* path) {
    using launch::gApp;
    if (!gApp || !gApp->probe() || !path) return "null";
    if (std::string_view(path) == "Ads/Close") {
        const auto r = gApp->ads().closeButtonRect();
        return r ? gApp->probe()->Point(r->x + r->width * 0.5f, r->y + r->height * 0.5f, gApp->loop().display()) : "null";
    }
    return gApp->probe()->Button(gApp->engine(), path, gApp->loop().display());
}

int main(int argc, char** argv) {
    using namespace launch;
    gApp = new WebApp(ReadOptions(argc, argv));
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}
