#pragma once
// The window as the game's screen: drawable size in pixels, dpi, shape, keep-awake.
#include <SDL.h>

#include "platform/display.h"

namespace backends::sdl {

class SdlDisplay : public platform::IDisplay {
public:
    // Metrics of a drawable of w x h pixels: the whole of it is safe, and it is
    // portrait when taller than wide. dpi is 0 when unknown.
    static platform::ScreenMetrics MetricsFor(int w, int h, float dpi);

    platform::ScreenMetrics Metrics() const override { return mMetrics; }
    // On by default; the screen saver stays off while the game runs.
    void SetKeepAwake(bool on) override;
    bool keepAwake() const { return mKeepAwake; }

    // Reads the window's display dpi again (after a move to another display, say).
    void RefreshDpi(SDL_Window* window);
    void SetDrawableSize(int w, int h) { mMetrics = MetricsFor(w, h, mDpi); }

private:
    platform::ScreenMetrics mMetrics = MetricsFor(0, 0, 0);
    float mDpi = 0;
    bool mKeepAwake = true;
};

}  // namespace backends::sdl
