#pragma once
// The browser window as the game's screen: the canvas fills the window at the device's
// pixel ratio, so a phone's screen is drawn at its own resolution; the screen wake lock.
#include "platform/display.h"

namespace backends::web {

class WebDisplay final : public platform::IDisplay {
public:
    // Reads the window's size, pixel ratio and safe area; true when any of them changed.
    bool Refresh();
    platform::ScreenMetrics Metrics() const override { return mMetrics; }
    // The game's wish to keep the screen on. The page holds a screen wake lock only while a
    // game is played as well (see SetPlaying): a menu or a paused game lets the phone dim.
    void SetKeepAwake(bool on) override;
    // Whether a game runs now and the page is seen; the lock follows at once.
    void SetPlaying(bool playing);
    bool wakeLockWanted() const { return mLocked; }
    float devicePixelRatio() const { return mRatio; }

private:
    void Apply();

    platform::ScreenMetrics mMetrics;
    float mRatio = 1;
    bool mKeepAwake = false, mPlaying = false, mLocked = false;
};

}  // namespace backends::web
