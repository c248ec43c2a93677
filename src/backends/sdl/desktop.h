#pragma once
// The desktop front end: one window, its input, frame pacing, drawing, sound and text.
// DesktopLoop runs it a frame at a time (open, tick, close), so that a host which owns the
// frame clock (a browser's animation frames) can drive it; RunDesktop paces it itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/window_output.h"
#include "platform/ad_overlay.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/text.h"

namespace engine {
class Engine;
}

namespace backends::sdl {

struct DesktopOptions {
    bool fullscreen = false;
    int windowW = 0, windowH = 0;   // 0: portrait 9:16, 540 x 960 where the desktop has room
    std::string renderer = "auto";  // see ParseRendererChoice
    std::string assetsRoot;         // empty: the engine keeps the root it has
    int firstScene = -1;            // >= 0: started once the screen size is known
    int maxFrames = -1;             // negative: until the game or the window quits
    bool fixedStep = false;         // frames back to back, each 1 / targetFrameRate long
    std::string screenshotPath;     // a BMP of the last frame, written on the way out
    // Events handed to the engine before SDL's own, frame by frame (from 0).
    std::function<std::vector<platform::InputEvent>(std::uint64_t frame)> scriptedInput;
    // An ad network's overlay, drawn on top of the game and given its input first (null: none).
    // It must outlive the loop.
    platform::IAdOverlay* adOverlay = nullptr;
    // Each frame's input as the engine is handed it (before the ad overlay takes its share),
    // and the app's pause and resume on hiding and showing the window, with the frame they
    // come before: what a recording needs to play the run again.
    std::function<void(std::uint64_t frame, const std::vector<platform::InputEvent>& events)> onFrameInput;
    std::function<void(std::uint64_t frame, bool paused)> onAppPause;
    // Called once, right after the first picture is presented (start-up timing).
    std::function<void()> onFirstPresent;
    // Asked every tick: true ends the run as closing the window does (a quit signal). With
    // it the loop leaves the signals to its caller. Wake() ends a wait to look again.
    std::function<bool()> quitRequested;
};

// How the run went, for the caller's settings and for tests and benchmarks.
struct DesktopReport {
    bool fullscreen = false;               // at the end
    int windowW = 0, windowH = 0;          // the last windowed size
    bool softwareSurface = false;          // drew in software on the window surface, box by box
    std::string renderer;                  // SDL's name for the renderer used
    std::uint64_t frames = 0;              // engine frames run (fixed steps of 1 / targetFrameRate)
    std::uint64_t presented = 0;           // frames that changed the picture and were shown
    std::uint64_t lastPresentedFrame = 0;  // the engine frame of the last of them
    long long pixelsDrawn = 0;             // area of everything redrawn, summed
};

class DesktopLoop {
public:
    DesktopLoop(engine::Engine& engine, DesktopOptions options);
    ~DesktopLoop();  // closes when still open
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // Opens the window, sets the display, audio, text and screen on the engine and starts
    // the first scene. False, with one line on stderr, when no window or renderer could be made.
    bool Open();
    // Events, then the fixed steps that are due (one with fixedStep; none while the window is
    // hidden or minimised), then drawing when the picture changed. False once the run is over (the game
    // or the window quit, maxFrames were run, or the window surface was lost).
    bool Tick();
    // Sleeps until the next step is due, or, while nothing moves or the window is hidden, until
    // an event comes (with fixedStep only while hidden): for hosts that do not pace.
    void WaitForNextTick();
    // Any thread: ends a wait of WaitForNextTick at once, for work handed to the main thread.
    static void Wake();
    // Tells the engine the app quits, takes the platform pieces away and closes the window.
    // 0 on a clean end, 1 when the run failed.
    int Close(DesktopReport* report = nullptr);

    // The back end's text and sound while open, for the app's services; null otherwise.
    platform::ITextRasterizer* text();
    platform::IAudioOutput* audio();
    // How the run goes so far (frames, pictures presented).
    DesktopReport progress() const;

private:
    struct State;
    // The steps of a tick, in their order.
    bool GatherInput();  // the frame's events, scripted first; true if any came
    void FollowWindowEvent(std::uint8_t event);
    bool RenewSurface();  // false once the window surface is lost
    // Follows the window hiding and showing; true while hidden (no steps then).
    bool FollowVisibility(std::uint64_t now);
    int DueSteps(std::uint64_t now, int rate);
    int SkipQuietSteps(int due, int rate, bool anyEvent);  // how many it skipped
    // Runs the steps; true when the run is over after them.
    bool RunSteps(int due, int rate, bool& anyEvent);
    void RouteAdInput(float seconds);
    void StartGamepadsOnce();
    void UpdateScreen();
    bool Over() const;
    void Draw(bool screenshot);
    void FetchScripted();
    // How many of the due steps may go unrun: at rest, before any event, while the engine and the
    // ad overlay say nothing would happen in them.
    int QuietSteps(int due, int rate, bool anyEvent) const;
    bool AdsQuiet() const;  // no ad overlay, or one with nothing counting down

    engine::Engine& mEngine;
    DesktopOptions mOptions;
    std::unique_ptr<State> mState;
};

// Open, tick and pace until the run is over, close. 0 on a clean end; 1, with one line on
// stderr, when no window or renderer could be made.
int RunDesktop(engine::Engine& engine, const DesktopOptions& options, DesktopReport* report = nullptr);

}  // namespace backends::sdl
