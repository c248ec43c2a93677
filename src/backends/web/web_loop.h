#pragma once
// The browser's frame loop: the page calls Tick once per animation frame with its clock, and
// a frame runs as on the desktop (events, ad overlay, the engine's frame, drawing). Nothing
// is drawn on a frame whose picture equals the last one.
#include <cstdint>
#include <vector>

#include "backends/web/web_audio.h"
#include "backends/web/web_canvas.h"
#include "backends/web/web_display.h"
#include "backends/web/web_input.h"
#include "backends/web/web_text.h"
#include "engine/draw_list.h"
#include "platform/ad_overlay.h"

namespace engine {
class Engine;
}

namespace backends::web {

struct WebLoopOptions {
    int firstScene = -1;                        // >= 0: started once the screen size is known
    bool fixedStep = false;                     // each animation frame is 1 / targetFrameRate long (replays, tests)
    platform::IAdOverlay* adOverlay = nullptr;  // drawn on top, given input first; must outlive the loop
    // Whether a game is being played (not paused, not over); the screen is kept awake only then.
    bool (*inPlay)(const engine::Engine&) = nullptr;
};

struct WebLoopReport {
    std::uint64_t frames = 0;       // engine frames run
    std::uint64_t presented = 0;    // frames that changed the picture and were drawn
    std::uint64_t pixelsDrawn = 0;  // canvas pixels those frames drew again
    double lastFrameMs = 0;         // script time of the last frame (events to drawing)
    double maxFrameMs = 0;          // the longest so far
    double totalFrameMs = 0;        // all of them, for an average over a stretch of frames
};

class WebLoop {
public:
    WebLoop(engine::Engine& engine, WebLoopOptions options);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // Sets the display, audio and text on the engine and starts the first scene.
    void Open();
    // One frame at the page's clock (milliseconds); false once the game quit.
    bool Tick(double nowMs);
    // The page was hidden or shown again: the app's pause and resume.
    void SetHidden(bool hidden);
    // Tells the engine the app quits and takes the platform pieces away.
    void Close();

    platform::ITextRasterizer* text() { return &mText; }
    platform::IAudioOutput* audio() { return &mAudio; }
    const WebDisplay& display() const { return mDisplay; }
    WebLoopReport& report() { return mReport; }

private:
    engine::Engine& mEngine;
    WebLoopOptions mOptions;
    WebText mText;
    WebAudio mAudio;
    WebDisplay mDisplay;
    WebCanvas mCanvas{mText};
    WebInput mInput;
    std::vector<platform::InputEvent> mEvents;
    platform::AdOverlayInput mAdInput;
    std::vector<platform::AdOverlayItem> mAdItems;
    engine::DrawList mWithAds;
    WebLoopReport mReport;
    double mLastMs = -1;
    bool mHidden = false, mOpen = false;
};

}  // namespace backends::web
