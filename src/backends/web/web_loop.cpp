#include "backends/web/web_loop.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/engine.h"

namespace backends::web {
namespace {

constexpr float kLongestFrame = 0.25f;  // a tab in the background, a debugger: not game time

// The ad overlay's items as draw commands on top of the game's (as the desktop draws them),
// so they take part in the unchanged-picture check like the rest.
void AppendOverlay(const std::vector<platform::AdOverlayItem>& items, std::vector<engine::DrawCommand>& out) {
    constexpr std::uint32_t kOverlayId = 0xFFFFFFFFu;
    for (const platform::AdOverlayItem& item : items) {
        engine::DrawCommand c;
        c.ui = true;
        c.rect = {item.x, item.y, item.width, item.height};
        c.color = {item.r, item.g, item.b, item.a};
        c.objectId = kOverlayId;
        switch (item.kind) {
            case platform::AdOverlayKind::Rect: c.kind = engine::DrawKind::Rect; break;
            case platform::AdOverlayKind::Picture:
                c.kind = engine::DrawKind::Sprite;
                c.texture = item.text;
                c.color = {1, 1, 1, item.a};
                break;
            case platform::AdOverlayKind::Text:
                c.kind = engine::DrawKind::Text;
                c.fontSize = item.fontSize;
                c.text = item.text;
                break;
            case platform::AdOverlayKind::CloseButton:
                c.kind = engine::DrawKind::Rect;
                out.push_back(c);
                c.kind = engine::DrawKind::Text;
                c.color = {1, 1, 1, 1};
                c.fontSize = item.fontSize;
                c.text = item.text;
                break;
        }
        out.push_back(c);
    }
}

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
    mDisplay.Refresh();
    mCanvas.Resize(mDisplay.Metrics().width, mDisplay.Metrics().height);
    mEngine.SetScreen(mDisplay.Metrics());
    if (mOptions.firstScene >= 0) mEngine.Start(mOptions.firstScene);
}

void WebLoop::SetHidden(bool hidden) {
    if (!mOpen || hidden == mHidden) return;
    mHidden = hidden;
    mEngine.NotifyAppPause(hidden);
}

bool WebLoop::Tick(double nowMs) {
    if (!mOpen || mEngine.quitRequested()) return false;
    const double start = emscripten_get_now();
    const int rate = mEngine.time().targetFrameRate > 0 ? mEngine.time().targetFrameRate : 60;
    float seconds = 1.0f / static_cast<float>(rate);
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

    const engine::DrawList* list = &mEngine.drawList();
    if (platform::IAdOverlay* ads = mOptions.adOverlay) {
        ads->Collect(mAdItems);
        if (!mAdItems.empty()) {
            mWithAds.commands.assign(list->commands.begin(), list->commands.end());
            mWithAds.clearColor = list->clearColor;
            AppendOverlay(mAdItems, mWithAds.commands);
            list = &mWithAds;
        }
    }
    if (mCanvas.Draw(*list)) ++mReport.presented;
    mReport.lastFrameMs = emscripten_get_now() - start;
    mReport.maxFrameMs = std::max(mReport.maxFrameMs, mReport.lastFrameMs);
    mReport.totalFrameMs += mReport.lastFrameMs;
    return !mEngine.quitRequested();
}

void WebLoop::Close() {
    if (!mOpen) return;
    mOpen = false;
    mEngine.NotifyAppQuit();
    mEngine.SetDisplay(nullptr);
    mEngine.SetAudio(nullptr);
    mEngine.SetTextRasterizer(nullptr);
}

}  // namespace backends::web
