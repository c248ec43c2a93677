#include "backends/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "backends/sdl/draw_list_renderer.h"
#include "backends/sdl/frame_diff.h"
#include "backends/sdl/mouse_touch.h"
#include "backends/sdl/picture.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_text.h"
#include "backends/sdl/window_output.h"
#include "engine/engine.h"

namespace backends::sdl {
namespace {

constexpr int kDefaultW = 540, kDefaultH = 960;
constexpr int kMinW = 90, kMinH = 160;
constexpr int kDecorations = 48;            // title bar and a little air above the taskbar
constexpr double kHiddenFrameSeconds = 0.25;  // minimised: a few frames a second keep the game ticking
constexpr float kLongestFrame = 0.25f;      // a stall (a drag of the window, a debugger) is not game time
// A picture that stood still this long with no event (a menu at rest): frames slow to a few
// a second and any event wakes the loop at once, so idling costs next to nothing.
constexpr double kStillAfterSeconds = 0.5;
constexpr double kStillFrameSeconds = 0.1;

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

// The ad overlay's items as draw commands on top of the game's, so they are drawn, and
// diffed, like the rest of the picture: a banner that stands still redraws nothing.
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
            case platform::AdOverlayKind::CloseButton: {
                c.kind = engine::DrawKind::Rect;
                out.push_back(c);
                c.kind = engine::DrawKind::Text;
                c.color = {1, 1, 1, 1};
                c.fontSize = item.fontSize;
                c.text = item.text;
                break;
            }
        }
        out.push_back(c);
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
    SDL_Window* window = nullptr;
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
    bool audioTried = false;
    bool failed = false;
    bool hidden = false;
    bool closed = false;
    double ticksPerSecond = 1;
    Uint64 lastStart = 0;
    double nextDue = 0;
    int stillFrames = 0;  // frames in a row that drew nothing and had no event
};

DesktopLoop::DesktopLoop(engine::Engine& engine, DesktopOptions options) : mEngine(engine), mOptions(std::move(options)) {}

DesktopLoop::~DesktopLoop() {
    if (mState && !mState->closed) Close();
}

platform::ITextRasterizer* DesktopLoop::text() { return mState && !mState->closed ? &mState->text : nullptr; }
platform::IAudioOutput* DesktopLoop::audio() { return mState && !mState->closed ? &mState->audio : nullptr; }

bool DesktopLoop::Open() {
    const RendererChoice choice = ParseRendererChoice(mOptions.renderer);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");   // we read the mouse as a touch ourselves
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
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

    if (!s.output.Create(s.window, choice)) {
        Say("cannot create a renderer", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    }
    s.drawer.Attach(s.output.renderer(), s.output.software());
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
    s.lastStart = SDL_GetPerformanceCounter();
    s.nextDue = static_cast<double>(s.lastStart);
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
    return s.failed || mEngine.quitRequested() ||
           (mOptions.maxFrames >= 0 && s.result.frames >= static_cast<std::uint64_t>(mOptions.maxFrames));
}

bool DesktopLoop::Tick() {
    if (!mState || mState->closed || Over()) return false;
    State& s = *mState;
    const Uint64 start = SDL_GetPerformanceCounter();
    const int rate = mEngine.time().targetFrameRate > 0 ? mEngine.time().targetFrameRate : 60;

    s.events.clear();
    if (mOptions.scriptedInput) {
        const std::vector<platform::InputEvent> scripted = mOptions.scriptedInput(s.result.frames);
        s.events.insert(s.events.end(), scripted.begin(), scripted.end());
    }
    WindowScale scale;
    SDL_GetWindowSize(s.window, &scale.windowW, &scale.windowH);
    scale.pixelW = s.pixelW;
    scale.pixelH = s.pixelH;
    SDL_Event e;
    bool anyEvent = false;
    while (SDL_PollEvent(&e)) {
        anyEvent = true;
        if (IsFullscreenToggle(e)) {
            SDL_SetWindowFullscreen(s.window, Fullscreen(s.window) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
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
        const std::size_t before = s.events.size();
        TranslateEvent(e, scale, s.events);
        s.mouse.Follow(s.events, before);
        s.keys.Follow(s.events, before);
    }
    if (s.output.Stale()) {
        s.drawer.Detach();
        if (!s.output.Renew()) {
            Say("lost the window surface", SDL_GetError());
            s.failed = true;
            return false;
        }
        s.drawer.Attach(s.output.renderer(), true);
        s.diff.Invalidate();
    }
    UpdateScreen();

    // Minimised and back: the app's pause and resume (a loaded ad may have gone stale meanwhile).
    const bool hidden = Hidden(s.window);
    if (hidden != s.hidden) mEngine.NotifyAppPause(hidden);
    s.hidden = hidden;
    float seconds = 1.0f / static_cast<float>(rate);
    if (!mOptions.fixedStep)
        seconds = std::min(static_cast<float>(static_cast<double>(start - s.lastStart) / s.ticksPerSecond), kLongestFrame);
    s.lastStart = start;
    if (platform::IAdOverlay* ads = mOptions.adOverlay) {
        ads->SetScreen(s.display.Metrics());
        ads->Tick(s.result.frames, seconds);
        s.adInput.Route(*ads, s.events);
    }
    mEngine.Frame(s.events, seconds);
    ++s.result.frames;

    const bool last = Over();
    const bool screenshot = last && !mOptions.screenshotPath.empty();
    if (!s.hidden || screenshot) Draw(screenshot);
    s.stillFrames = anyEvent || !s.dirty.empty() ? 0 : s.stillFrames + 1;
    return !last;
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
            AppendOverlay(s.adItems, s.withAds.commands);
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
    if (!mState || mOptions.fixedStep) return;
    State& s = *mState;
    const int rate = mEngine.time().targetFrameRate > 0 ? mEngine.time().targetFrameRate : 60;
    const bool still = !s.hidden && s.stillFrames >= static_cast<int>(kStillAfterSeconds * rate);
    const double period = (s.hidden ? kHiddenFrameSeconds : still ? kStillFrameSeconds : 1.0 / rate) * s.ticksPerSecond;
    s.nextDue += period;
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (s.nextDue + period < now) s.nextDue = now;  // fell behind: carry on from here rather than rush
    if (s.nextDue <= now) return;
    const Uint32 ms = static_cast<Uint32>((s.nextDue - now) * 1000.0 / s.ticksPerSecond);
    if (!still) {
        SDL_Delay(ms);
    } else if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1) {
        // Woken by input: the next frame runs now, and the full rate from there.
        s.nextDue = static_cast<double>(SDL_GetPerformanceCounter());
        s.stillFrames = 0;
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
    s.drawer.Detach();
    s.output.Destroy();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return s.failed ? 1 : 0;
}

int RunDesktop(engine::Engine& engine, const DesktopOptions& options, DesktopReport* report) {
    DesktopLoop loop(engine, options);
    if (!loop.Open()) return 1;
    while (loop.Tick()) loop.WaitForNextTick();
    return loop.Close(report);
}

}  // namespace backends::sdl
