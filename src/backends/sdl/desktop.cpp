#include "backends/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backends/sdl/draw_list_renderer.h"
#include "backends/sdl/event_pump.h"
#include "backends/sdl/frame_diff.h"
#include "backends/sdl/gamepad.h"
#include "backends/sdl/mouse_touch.h"
#include "backends/sdl/picture.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_text.h"
#include "backends/sdl/step_clock.h"
#include "backends/sdl/window_output.h"
#include "engine/engine.h"
#include "engine/overlay_commands.h"

namespace backends::sdl {
namespace {

constexpr int kDefaultW = 540, kDefaultH = 960;
constexpr int kMinW = 90, kMinH = 160;
constexpr int kDecorations = 48;  // title bar and a little air above the taskbar
// Minimised or hidden, the loop only waits for the event that brings the window back; the
// timeout is a safety net for a window manager that changes the flags without telling.
constexpr int kHiddenWaitMs = 1000;
// A picture that stood still this long with no event (a menu at rest, a paused game): the loop
// blocks on the event queue, waking at growing intervals (doubling up to the longest), and any
// event wakes it at once. On waking, the steps slept through are
// - not run where the engine says nothing would happen in them (no update but quiet ones, no
//   timer due): its clock moves over them, and the sleep lasts until the first timer is due;
// - dropped while the game clock stands still (a paused game), as nothing waits on them;
// - otherwise all run (a toast or an animation on a running clock), so every timer keeps its
//   length and only the drawing rests.
constexpr double kStillAfterSeconds = 0.5;
constexpr int kFirstRestWaitMs = 50;
constexpr int kLongestRestWaitMs = 1000;
constexpr int kLongestRunningRestWaitMs = 250;
// Nothing due at all: only an event or handed-over work needs the loop, but a controller
// plugged in meanwhile is only looked for when it wakes (see Gamepads::LookForNew).
constexpr int kLongestQuietWaitMs = 2000;
constexpr Uint32 kWakeEvent = SDL_USEREVENT;  // work handed to the main thread (see Wake)

void Say(const char* what, const char* detail) { std::fprintf(stderr, "blockfall: %s (%s)\n", what, detail); }

void StartSize(const DesktopOptions& options, int& w, int& h) {
    if (options.windowW > 0 && options.windowH > 0) {
        w = std::clamp(options.windowW, kMinW, 16384);
        h = std::clamp(options.windowH, kMinH, 16384);
        return;
    }
    w = kDefaultW;
    h = kDefaultH;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    h = std::clamp(usable.h - kDecorations, kMinH, kDefaultH);
    w = h * 9 / 16;
    if (w > usable.w) {
        w = std::max(usable.w, kMinW);
        h = w * 16 / 9;
    }
}

bool Hidden(SDL_Window* window) { return (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0; }
bool Fullscreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

// The video subsystem for the length of one run.
struct VideoSession {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~VideoSession() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

}  // namespace

// Declared in teardown order reversed: the pieces go before the window's renderer, the
// renderer before the window, the window before the video subsystem.
struct DesktopLoop::State {
    VideoSession video;
    Gamepads pads;
    SDL_Window* window = nullptr;
    EventPump pump;
    WindowOutput output;
    SdlText text;
    SdlAudio audio;
    SdlDisplay display;
    DrawListRenderer drawer{text};
    FrameDiff diff;
    MouseTouch mouse;
    HeldKeys keys;
    std::vector<PixelBox> dirty;
    std::vector<platform::InputEvent> events;
    platform::AdOverlayInput adInput;
    std::vector<platform::AdOverlayItem> adItems;
    engine::DrawList withAds;  // the engine's list with the overlay on top, when it shows anything
    DesktopReport result;
    int pixelW = 0, pixelH = 0;
    int windowedW = 0, windowedH = 0;
    bool padsTried = false;
    bool failed = false;
    bool hidden = false;
    bool quitWhileHidden = false;
    bool quitSignalled = false;
    bool closed = false;
    bool carry = false;  // the events gathered so far wait for the next step (hidden, or none due)
    double ticksPerSecond = 1;
    StepClock clock;                       // in performance counter ticks
    int stillFrames = 0;                   // steps in a row that drew nothing and had no event
    int restWaitMs = 0;                    // the current wait at rest; 0 while anything moves
    int catchUp = StepClock::kMaxCatchUp;  // more after a rest on a running clock
    std::uint64_t scriptedNext = 0;        // the first frame whose scripted input is not fetched yet
};

DesktopLoop::DesktopLoop(engine::Engine& engine, DesktopOptions options) : mEngine(engine), mOptions(std::move(options)) {}

DesktopLoop::~DesktopLoop() {
    if (mState && !mState->closed) Close();
}

platform::ITextRasterizer* DesktopLoop::text() { return mState && !mState->closed ? &mState->text : nullptr; }
platform::IAudioOutput* DesktopLoop::audio() { return mState && !mState->closed ? &mState->audio : nullptr; }
DesktopReport DesktopLoop::progress() const { return mState ? mState->result : DesktopReport{}; }

bool DesktopLoop::Open() {
    const RendererChoice choice = ParseRendererChoice(mOptions.renderer);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // we read the mouse as a touch ourselves
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (mOptions.quitRequested) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto state = std::make_unique<State>();
    State& s = *state;
    if (!s.video.ok) {
        Say("cannot start SDL video", SDL_GetError());
        return false;
    }

    int startW = 0, startH = 0;
    StartSize(mOptions, startW, startH);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (mOptions.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow("Blockfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, startW, startH, flags);
    if (!s.window) {
        Say("cannot open a window", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, kMinW, kMinH);
    s.pump.Attach(s.window);

    if (!s.output.Create(s.window, choice)) {
        Say("cannot create a renderer", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    s.drawer.Attach(s.output.renderer(), s.output.software(), s.output.surface());
    s.display.SetKeepAwake(true);
    s.display.RefreshDpi(s.window);

    mEngine.SetDisplay(&s.display);
    mEngine.SetAudio(&s.audio);
    mEngine.SetTextRasterizer(&s.text);
    if (!mOptions.assetsRoot.empty()) mEngine.SetAssetsRoot(mOptions.assetsRoot);

    mState = std::move(state);
    UpdateScreen();
    if (mOptions.firstScene >= 0) mEngine.Start(mOptions.firstScene);

    s.windowedW = startW;
    s.windowedH = startH;
    if (!Fullscreen(s.window)) SDL_GetWindowSize(s.window, &s.windowedW, &s.windowedH);
    s.events.reserve(64);
    s.ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    s.clock.Start(static_cast<double>(SDL_GetPerformanceCounter()));
    return true;
}

void DesktopLoop::UpdateScreen() {
    State& s = *mState;
    s.output.Size(s.pixelW, s.pixelH);
    s.display.SetDrawableSize(s.pixelW, s.pixelH);
    mEngine.SetScreen(s.display.Metrics());
}

bool DesktopLoop::Over() const {
    const State& s = *mState;
    return s.failed || s.quitWhileHidden || mEngine.quitRequested() ||
           (mOptions.maxFrames >= 0 && s.result.frames >= static_cast<std::uint64_t>(mOptions.maxFrames));
}

bool DesktopLoop::Tick() {
    if (!mState || mState->closed || Over()) return false;
    State& s = *mState;
    const int rate = mEngine.time().targetFrameRate > 0 ? mEngine.time().targetFrameRate : 60;

    bool anyEvent = GatherInput();
    if (!RenewSurface()) return false;
    UpdateScreen();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (FollowVisibility(now)) return !Over();
    int due = DueSteps(now, rate);
    if (due == 0) return true;
    due -= SkipQuietSteps(due, rate, anyEvent);
    if (due == 0) return true;  // nothing changed, so nothing is drawn
    const bool last = RunSteps(due, rate, anyEvent);
    Draw(last && !mOptions.screenshotPath.empty());
    s.stillFrames = anyEvent || !s.dirty.empty() ? 0 : s.stillFrames + due;
    StartGamepadsOnce();
    return !last;
}

bool DesktopLoop::GatherInput() {
    State& s = *mState;
    if (!s.carry) s.events.clear();
    s.carry = false;
    FetchScripted();  // before SDL's own: a script may push SDL events for this frame
    WindowScale scale;
    SDL_GetWindowSize(s.window, &scale.windowW, &scale.windowH);
    scale.pixelW = s.pixelW;
    scale.pixelH = s.pixelH;
    const std::uint64_t nowMs = SDL_GetTicks64();
    s.audio.Rest(nowMs);
    s.pads.LookForNew(nowMs);
    s.pump.Pump(nowMs, s.pads.open() > 0);
    SDL_Event e;
    bool anyEvent = false;
    // What is queued now, as SDL_PollEvent would: events posted meanwhile wait for the next frame.
    for (int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
         queued > 0 && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1; --queued) {
        if (e.type == kWakeEvent) continue;  // only to end a wait: the engine sees the work
        anyEvent = true;
        if (IsFullscreenToggle(e)) {
            SDL_SetWindowFullscreen(s.window, Fullscreen(s.window) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) FollowWindowEvent(e.window.event);
        const std::size_t before = s.events.size();
        TranslateEvent(e, scale, s.events);
        s.pads.Translate(e, s.events);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.pads.Forget();
        s.mouse.Follow(s.events, before);
        s.keys.Follow(s.events, before);
    }
    if (!s.quitSignalled && mOptions.quitRequested && mOptions.quitRequested()) {
        s.quitSignalled = true;
        platform::InputEvent quit;
        quit.type = platform::InputEventType::Quit;
        s.events.push_back(quit);
        anyEvent = true;
    }
    if (anyEvent) s.pump.Heard(nowMs);
    return anyEvent;
}

void DesktopLoop::FollowWindowEvent(std::uint8_t event) {
    State& s = *mState;
    switch (event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!Fullscreen(s.window)) SDL_GetWindowSize(s.window, &s.windowedW, &s.windowedH);
            s.output.MarkStale();
            s.diff.Invalidate();
            break;
        case SDL_WINDOWEVENT_EXPOSED: s.diff.Invalidate(); break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: s.display.RefreshDpi(s.window); break;
        default: break;
    }
}

bool DesktopLoop::RenewSurface() {
    State& s = *mState;
    if (!s.output.Stale()) return true;
    s.drawer.Detach();
    if (!s.output.Renew()) {
        Say("lost the window surface", SDL_GetError());
        s.failed = true;
        return false;
    }
    s.drawer.Attach(s.output.renderer(), true, s.output.surface());
    s.diff.Invalidate();
    return true;
}

bool DesktopLoop::FollowVisibility(std::uint64_t now) {
    State& s = *mState;
    // Minimised or hidden is an app in the background: the app's pause, and no game frames at
    // all, so no piece lands unseen; back again, the resume (a loaded ad may have gone stale).
    const bool hidden = Hidden(s.window);
    if (hidden != s.hidden) {
        s.hidden = hidden;
        mEngine.NotifyAppPause(hidden);
        if (mOptions.onAppPause) mOptions.onAppPause(s.result.frames, hidden);
        s.stillFrames = 0;
        s.restWaitMs = 0;
        s.clock.Restart(static_cast<double>(now));  // the time away is no game time
        s.diff.Invalidate();
    }
    if (!s.hidden) return false;
    // What came meanwhile (the focus loss of minimising) reaches the game on its return;
    // closing the window from the task bar ends the run at once.
    for (const platform::InputEvent& ev : s.events)
        if (ev.type == platform::InputEventType::Quit) s.quitWhileHidden = true;
    s.carry = true;
    return true;
}

int DesktopLoop::DueSteps(std::uint64_t now, int rate) {
    State& s = *mState;
    // Fixed steps of 1 / rate: as many as are due, up to a few after a stall.
    if (mOptions.fixedStep) return 1;
    const int due = s.clock.Due(static_cast<double>(now), s.ticksPerSecond / rate, s.catchUp);
    s.catchUp = StepClock::kMaxCatchUp;
    if (due == 0) s.carry = true;  // early: the input acts in the step that is due next
    return due;
}

int DesktopLoop::SkipQuietSteps(int due, int rate, bool anyEvent) {
    State& s = *mState;
    const int skip = QuietSteps(due, rate, anyEvent);
    if (skip <= 0) return 0;
    mEngine.SkipQuietFrames(skip, 1.0f / static_cast<float>(rate));
    s.result.frames += static_cast<std::uint64_t>(skip);
    s.stillFrames += skip;
    return skip;
}

bool DesktopLoop::RunSteps(int due, int rate, bool& anyEvent) {
    State& s = *mState;
    const float seconds = 1.0f / static_cast<float>(rate);
    bool last = false;
    for (int step = 0; step < due && !last; ++step) {
        if (step > 0) {
            s.events.clear();  // input acts in the first step, the one it arrived for
            FetchScripted();
        }
        if (!s.events.empty()) anyEvent = true;
        if (mOptions.onFrameInput) mOptions.onFrameInput(s.result.frames, s.events);
        RouteAdInput(seconds);
        // Only the picture after the last step is drawn, so only its draw list is made.
        const bool final = step + 1 == due;
        mEngine.Frame(s.events, seconds, final ? engine::Engine::Render::DrawList : engine::Engine::Render::Skip);
        ++s.result.frames;
        last = Over();
        if (last && !final) mEngine.BuildDrawList();
    }
    return last;
}

void DesktopLoop::RouteAdInput(float seconds) {
    platform::IAdOverlay* ads = mOptions.adOverlay;
    if (!ads) return;
    State& s = *mState;
    ads->SetScreen(s.display.Metrics());
    ads->Tick(s.result.frames, seconds);
    s.adInput.Route(*ads, s.events);
}

void DesktopLoop::StartGamepadsOnce() {
    State& s = *mState;
    if (s.padsTried || s.result.presented == 0) return;
    // Controllers after the first picture too: the subsystem looks through the input
    // devices as it starts. Those plugged in already then arrive as added events.
    s.padsTried = true;
    s.pads.Start();
}

int DesktopLoop::QuietSteps(int due, int rate, bool anyEvent) const {
    const State& s = *mState;
    if (mOptions.fixedStep || mOptions.scriptedInput || s.stillFrames < static_cast<int>(kStillAfterSeconds * rate))
        return 0;
    if (!AdsQuiet()) return 0;
    // An event that ended the rest came at its end: the last step takes its input, and a
    // resize or an exposed window its picture.
    int steps = mEngine.QuietFrames(anyEvent || !s.events.empty() ? due - 1 : due, 1.0f / static_cast<float>(rate));
    if (mOptions.maxFrames >= 0)
        steps = static_cast<int>(std::min<long long>(steps, static_cast<long long>(mOptions.maxFrames) -
                                                                static_cast<long long>(s.result.frames) - 1));
    return std::max(steps, 0);
}

bool DesktopLoop::AdsQuiet() const { return !mOptions.adOverlay || mOptions.adOverlay->quiet(); }

void DesktopLoop::FetchScripted() {
    State& s = *mState;
    if (!mOptions.scriptedInput || s.scriptedNext != s.result.frames) return;
    ++s.scriptedNext;
    const std::vector<platform::InputEvent> scripted = mOptions.scriptedInput(s.result.frames);
    s.events.insert(s.events.end(), scripted.begin(), scripted.end());
}

void DesktopLoop::Draw(bool screenshot) {
    State& s = *mState;
    if (screenshot && !s.output.onSurface()) s.diff.Invalidate();  // a GPU back buffer holds nothing after a present
    const engine::DrawList* list = &mEngine.drawList();
    if (platform::IAdOverlay* ads = mOptions.adOverlay) {
        ads->Collect(s.adItems);
        if (!s.adItems.empty()) {
            s.withAds.commands.assign(list->commands.begin(), list->commands.end());
            s.withAds.clearColor = list->clearColor;
            engine::AppendOverlayCommands(s.adItems, s.withAds.commands);
            list = &s.withAds;
        }
    }
    s.diff.Update(*list, s.pixelW, s.pixelH, &s.text, s.dirty);
    if (!s.dirty.empty()) {
        if (s.output.onSurface()) {
            s.drawer.DrawBoxes(*list, s.dirty, s.diff.bounds(), s.pixelW, s.pixelH);
        } else {
            s.drawer.DrawAll(*list, s.pixelW, s.pixelH);
        }
        for (const PixelBox& b : s.dirty) s.result.pixelsDrawn += b.area();
    }
    if (screenshot) {
        Picture picture;
        if (!ReadPixels(s.output.renderer(), picture) || !SaveBmp(picture, mOptions.screenshotPath))
            Say(("cannot write the screenshot '" + mOptions.screenshotPath + "'").c_str(), SDL_GetError());
    }
    if (!s.dirty.empty()) {
        s.output.Present(s.dirty);
        s.result.lastPresentedFrame = s.result.frames;
        if (++s.result.presented == 1 && mOptions.onFirstPresent) mOptions.onFirstPresent();
        s.text.EndFrame();
        s.drawer.EndFrame();
    }
}

void DesktopLoop::WaitForNextTick() {
    if (!mState || mState->closed) return;
    State& s = *mState;
    if (s.hidden) {  // with fixedStep too: a hidden window runs no frames, so nothing is to be hurried
        SDL_WaitEventTimeout(nullptr, kHiddenWaitMs);
        return;
    }
    if (mOptions.fixedStep) return;
    const int rate = mEngine.time().targetFrameRate > 0 ? mEngine.time().targetFrameRate : 60;
    if (s.stillFrames < static_cast<int>(kStillAfterSeconds * rate)) {
        s.restWaitMs = 0;
        const double now = static_cast<double>(SDL_GetPerformanceCounter());
        if (s.clock.next() <= now) return;
        // Rounded up: waking a little late costs nothing, waking early would spin.
        SDL_Delay(static_cast<Uint32>((s.clock.next() - now) * 1000.0 / s.ticksPerSecond) + 1);
        return;
    }
    // At rest. A stopped clock (a paused game) skips the steps slept through: game-time waits
    // do not advance anyway, and the one step after waking sees the input that woke it or work
    // handed over from other threads. A running clock runs them on waking, but for quiet ones.
    const platform::IAdOverlay* ads = mOptions.adOverlay;
    const bool clockStopped = mEngine.time().timeScale == 0 && !(ads && ads->capturesInput());  // an ad counts down
    // Steps that would all be skipped: sleep until the first timer is due.
    const double quiet = clockStopped || !AdsQuiet() ? 0 : mEngine.QuietSeconds();
    const int longest = quiet > 0 ? kLongestQuietWaitMs : clockStopped ? kLongestRestWaitMs
                                                                       : kLongestRunningRestWaitMs;
    s.restWaitMs = s.restWaitMs ? std::min(s.restWaitMs * 2, longest) : kFirstRestWaitMs;
    int waitMs = s.restWaitMs;
    if (quiet > 0 && quiet * 1000 < waitMs) {
        // Not before the next step, though: a timer a step away is met by the plain pacing.
        const double untilStep = (s.clock.next() - static_cast<double>(SDL_GetPerformanceCounter())) * 1000.0 / s.ticksPerSecond;
        waitMs = std::max({1, static_cast<int>(untilStep) + 1, static_cast<int>(std::ceil(quiet * 1000))});
    }
    if (SDL_WaitEventTimeout(nullptr, waitMs) == 1) s.restWaitMs = 0;
    if (clockStopped) {
        s.clock.Restart(static_cast<double>(SDL_GetPerformanceCounter()));
    } else {
        s.catchUp = (longest * rate + 999) / 1000 + StepClock::kMaxCatchUp;
    }
}

int DesktopLoop::Close(DesktopReport* report) {
    if (!mState) return 1;  // never opened
    State& s = *mState;
    if (s.closed) return s.failed ? 1 : 0;
    s.closed = true;
    mEngine.NotifyAppQuit();
    mEngine.SetDisplay(nullptr);
    mEngine.SetAudio(nullptr);
    mEngine.SetTextRasterizer(nullptr);

    s.result.fullscreen = Fullscreen(s.window);
    s.result.windowW = s.windowedW;
    s.result.windowH = s.windowedH;
    s.result.softwareSurface = s.output.onSurface();
    s.result.renderer = s.output.name();
    if (report) *report = s.result;

    s.audio.Close();
    s.pads.Stop();
    s.drawer.Detach();
    s.output.Destroy();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return s.failed ? 1 : 0;
}

void DesktopLoop::Wake() {
    SDL_Event e{};
    e.type = kWakeEvent;
    SDL_PushEvent(&e);  // thread-safe; fails harmlessly once the events are shut down
}

int RunDesktop(engine::Engine& engine, const DesktopOptions& options, DesktopReport* report) {
    DesktopLoop loop(engine, options);
    if (!loop.Open()) return 1;
    while (loop.Tick()) loop.WaitForNextTick();
    return loop.Close(report);
}

}  // namespace backends::sdl
