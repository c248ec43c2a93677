#pragma once
// The browser window as the game's screen: the canvas fills the window at the device's
// pixel ratio, so a phone's screen is drawn at its own resolution.
#include "platform/display.h"

namespace backends::web {

class WebDisplay final : public platform::IDisplay {
public:
    // Reads the window's size, pixel ratio and safe area; true when any of them changed.
    bool Refresh();
    platform::ScreenMetrics Metrics() const override { return mMetrics; }
    // Browsers keep a page that is being looked at awake; nothing to do.
    void SetKeepAwake(bool) override {}
    float devicePixelRatio() const { return mRatio; }

private:
    platform::ScreenMetrics mMetrics;
    float mRatio = 1;
};

}  // namespace backends::web
