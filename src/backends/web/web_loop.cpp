/*
 * Runs the engine on the page's animation frames. Open attaches the display, sound and text to the
 * engine, and Close takes them away again. Between the two, Tick measures the time passed,
 * refreshes the screen, passes input through the ad overlay to the engine, and draws the resulting
 * list. mOpen guards these calls, so Tick and SetHidden do nothing while the loop is closed.
 */
#include "backends/web/web_loop.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/overlay_commands.h"

namespace backends::web {
namespace {

constexpr float kLongestFrame = 0.25f;  // a tab in the background, a debugger: not game time

}  // namespace

WebLoop::WebLoop(engine::Engine& engine, WebLoopOptions options) : mEngine(engine), mOptions(options) {
    mEvents.reserve(64);
}

WebLoop::~WebLoop() { Close(); }

void WebLoop::Open() {
    if (mOpen) return;
    mOpen = true;
    mEngine.SetDisplay(&mDisplay);
    mEngine.SetAudio(&mAudio);
    mEngine.SetTextRasterizer(&mText);
    mEngine.SetFocusOutlineAfterKeysOnly(true);  // a page is played with the fingers first
    // The metrics must be read before the canvas and engine are sized from them, and the first
    // scene starts after both.
    mDisplay.Refresh();
    mCanvas.Resize(mDisplay.Metrics().width, mDisplay.Metrics().height);
    mEngine.SetScreen(mDisplay.Metrics());
    if (mOptions.firstScene >= 0) mEngine.Start(mOptions.firstScene);
}

void WebLoop::SetHidden(bool hidden) {
    if (!mOpen || hidden == mHidden) return;
    mHidden = hidden;
    mEngine.NotifyAppPause(hidden);
    // Showing the page does not set this back; the next Tick works it out from inPlay.
    if (hidden) mDisplay.SetPlaying(false);
}

bool WebLoop::Tick(double nowMs) {
    if (!mOpen || mEngine.quitRequested()) return false;
    const double start = emscripten_get_now();
    const int rate = mEngine.time().targetFrameRate > 0 ? mEngine.time().targetFrameRate : 60;
    float seconds = 1.0f / static_cast<float>(rate);
    // The first frame has no earlier clock value and lasts one nominal step, 1/60 s at rate 60.
    // Later a gap of 3 s counts as 0.25 s, and a clock running backwards as 0.
    if (!mOptions.fixedStep && mLastMs >= 0)
        seconds = std::clamp(static_cast<float>((nowMs - mLastMs) / 1000.0), 0.0f, kLongestFrame);
    mLastMs = nowMs;

    if (mDisplay.Refresh()) mCanvas.Resize(mDisplay.Metrics().width, mDisplay.Metrics().height);
    mEngine.SetScreen(mDisplay.Metrics());
    mEvents.clear();
    mInput.Take(mEvents);
    if (platform::IAdOverlay* ads = mOptions.adOverlay) {
        ads->SetScreen(mDisplay.Metrics());
        ads->Tick(mReport.frames, seconds);
        mAdInput.Route(*ads, mEvents);
    }
    mEngine.Frame(mEvents, seconds);
    ++mReport.frames;
    mDisplay.SetPlaying(!mHidden && mOptions.inPlay && mOptions.inPlay(mEngine));

    const engine::DrawList* list = &mEngine.drawList();
    if (platform::IAdOverlay* ads = mOptions.adOverlay) {
        ads->Collect(mAdItems);
        if (!mAdItems.empty()) {
            // The ads are appended to a copy, which leaves the engine's own list as it was.
            mWithAds.commands.assign(list->commands.begin(), list->commands.end());
            mWithAds.clearColor = list->clearColor;
            engine::AppendOverlayCommands(mAdItems, mWithAds.commands);
            list = &mWithAds;
        }
    }
    if (const long long pixels = mCanvas.Draw(*list); pixels > 0) {
        ++mReport.presented;
        mReport.pixelsDrawn += static_cast<std::uint64_t>(pixels);
    }
    mReport.lastFrameMs = emscripten_get_now() - start;
    mReport.maxFrameMs = std::max(mReport.maxFrameMs, mReport.lastFrameMs);
    mReport.totalFrameMs += mReport.lastFrameMs;
    return !mEngine.quitRequested();
}

void WebLoop::Close() {
    if (!mOpen) return;
    // Cleared first, so the destructor's Close after an explicit one does nothing. The engine
    // hears of the quit while its display, audio and text are still attached.
    mOpen = false;
    mDisplay.SetPlaying(false);
    mEngine.NotifyAppQuit();
    mEngine.SetDisplay(nullptr);
    mEngine.SetAudio(nullptr);
    mEngine.SetTextRasterizer(nullptr);
}

}  // namespace backends::web
