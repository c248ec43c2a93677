#include "backends/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string_view>

#include "backends/sdl/draw_list_renderer.h"
#include "backends/sdl/frame_diff.h"
#include "backends/sdl/picture.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_text.h"
#include "engine/engine.h"

namespace backends::sdl {
namespace {

constexpr int kDefaultW = 540, kDefaultH = 960;
constexpr int kMinW = 90, kMinH = 160;
constexpr int kDecorations = 48;            // title bar and a little air above the taskbar
constexpr double kHiddenFrameSeconds = 0.25;  // minimised: a few frames a second keep the game ticking
constexpr float kLongestFrame = 0.25f;      // a stall (a drag of the window, a debugger) is not game time

void Say(const char* what, const char* detail) { std::fprintf(stderr, "blockfall: %s (%s)\n", what, detail); }

bool Contains(const char* haystack, const char* needle) { return haystack && std::strstr(haystack, needle); }

// Without a GPU device node, GL could only be a software rasteriser; finding that out by
// making a context costs a tenth of a second and tens of megabytes of driver.
bool NoGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return true;
#else
    return false;
#endif
}

// Only a software rasteriser behind GL: then SDL's own software path is cheaper.
bool IsSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (!Contains(info.name, "opengl")) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    return Contains(name, "llvmpipe") || Contains(name, "softpipe") || Contains(name, "swrast") ||
           Contains(name, "Software Rasterizer");
}

// The window's renderer: SDL's accelerated one, or a software one on the window surface,
// where only the boxes that changed are drawn and sent.
class Output {
public:
    ~Output() { Destroy(); }

    bool Create(SDL_Window* window, RendererChoice choice) {
        mWindow = window;
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool virtualScreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (choice == RendererChoice::Accelerated || (choice == RendererChoice::Auto && !virtualScreen && !NoGpuDevice())) {
            mRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!mRenderer) mRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            if (mRenderer && choice == RendererChoice::Auto && IsSoftwareRasteriser(mRenderer)) {
                SDL_DestroyRenderer(mRenderer);
                mRenderer = nullptr;
            } else if (mRenderer) {
                ReadInfo();
                return true;
            } else if (choice == RendererChoice::Accelerated) {
                Say("no accelerated renderer; drawing in software", SDL_GetError());
            }
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (CreateOnSurface()) return true;
        // No window surface here: any renderer SDL can make, redrawn whole.
        mRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!mRenderer) mRenderer = SDL_CreateRenderer(window, -1, 0);
        if (mRenderer) ReadInfo();
        return mRenderer != nullptr;
    }

    // The window surface is remade when the window's size changes; so is its renderer.
    bool Renew() {
        if (!mOnSurface) return true;
        Destroy();
        return CreateOnSurface();
    }

    // After a resize, or when SDL refused the surface it handed out.
    void MarkStale() { mStale = true; }
    bool Stale() const { return mOnSurface && (mStale || !mSurface); }

    void Size(int& w, int& h) const {
        w = h = 0;
        if (mOnSurface) {
            if (mSurface) {
                w = mSurface->w;
                h = mSurface->h;
            }
        } else if (mRenderer) {
            SDL_GetRendererOutputSize(mRenderer, &w, &h);
        }
    }

    void Present(const std::vector<PixelBox>& boxes) {
        if (!mOnSurface) {
            SDL_RenderPresent(mRenderer);
            return;
        }
        SDL_RenderFlush(mRenderer);
        mRects.clear();
        for (const PixelBox& b : boxes) mRects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
        if (SDL_UpdateWindowSurfaceRects(mWindow, mRects.data(), static_cast<int>(mRects.size())) != 0) mStale = true;
    }

    void Destroy() {
        if (mRenderer) SDL_DestroyRenderer(mRenderer);
        mRenderer = nullptr;
        mSurface = nullptr;
    }

    SDL_Renderer* renderer() const { return mRenderer; }
    bool onSurface() const { return mOnSurface; }
    bool software() const { return mSoftware; }
    bool vsync() const { return mVsync; }
    const std::string& name() const { return mName; }

private:
    bool CreateOnSurface() {
        mStale = false;
        mSurface = SDL_GetWindowSurface(mWindow);
        mRenderer = mSurface ? SDL_CreateSoftwareRenderer(mSurface) : nullptr;
        mOnSurface = mRenderer != nullptr;
        if (!mOnSurface) return false;
        mVsync = false;
        mSoftware = true;
        mName = "software (window surface)";
        return true;
    }

    void ReadInfo() {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(mRenderer, &info) == 0) {
            mName = info.name ? info.name : "";
            mVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            mSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        }
        mOnSurface = false;
    }

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Surface* mSurface = nullptr;
    bool mOnSurface = false;
    bool mStale = false;
    bool mVsync = false;
    bool mSoftware = false;
    std::string mName;
    std::vector<SDL_Rect> mRects;
};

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

RendererChoice ParseRendererChoice(const std::string& name) {
    if (name == "auto" || name.empty()) return RendererChoice::Auto;
    if (name == "software") return RendererChoice::Software;
    if (name == "accelerated") return RendererChoice::Accelerated;
    std::fprintf(stderr, "blockfall: unknown renderer '%s' (auto, software or accelerated); using auto\n", name.c_str());
    return RendererChoice::Auto;
}

int RunDesktop(engine::Engine& engine, const DesktopOptions& options, DesktopReport* report) {
    const RendererChoice choice = ParseRendererChoice(options.renderer);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");   // we read the mouse as a touch ourselves
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    VideoSession video;
    if (!video.ok) {
        Say("cannot start SDL video", SDL_GetError());
        return 1;
    }

    int startW = 0, startH = 0;
    StartSize(options, startW, startH);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Blockfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, startW, startH, flags);
    if (!window) {
        Say("cannot open a window", SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(window, kMinW, kMinH);

    // Taken down by hand at the end: textures before their renderer, the renderer before the window.
    Output output;
    if (!output.Create(window, choice)) {
        Say("cannot create a renderer", SDL_GetError());
        SDL_DestroyWindow(window);
        return 1;
    }
    SdlText text;
    SdlAudio audio;
    SdlDisplay display;
    DrawListRenderer drawer(text);
    drawer.Attach(output.renderer(), output.software());
    display.SetKeepAwake(true);
    display.RefreshDpi(window);

    engine.SetDisplay(&display);
    engine.SetAudio(&audio);
    engine.SetTextRasterizer(&text);
    if (!options.assetsRoot.empty()) engine.SetAssetsRoot(options.assetsRoot);

    int pixelW = 0, pixelH = 0;
    auto updateScreen = [&] {
        output.Size(pixelW, pixelH);
        display.SetDrawableSize(pixelW, pixelH);
        engine.SetScreen(display.Metrics());
    };
    updateScreen();
    if (options.firstScene >= 0) engine.Start(options.firstScene);

    int windowedW = startW, windowedH = startH;
    if (!Fullscreen(window)) SDL_GetWindowSize(window, &windowedW, &windowedH);

    DesktopReport result;
    FrameDiff diff;
    std::vector<PixelBox> dirty;
    std::vector<platform::InputEvent> events;
    events.reserve(64);
    bool audioTried = false;
    bool mouseHeld = false;
    platform::InputEvent mouseAt;
    bool failed = false;

    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 lastStart = SDL_GetPerformanceCounter();
    double nextDue = static_cast<double>(lastStart);

    while (!engine.quitRequested() && (options.maxFrames < 0 || result.frames < static_cast<std::uint64_t>(options.maxFrames))) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const int rate = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;

        events.clear();
        if (options.scriptedInput) {
            const std::vector<platform::InputEvent> scripted = options.scriptedInput(result.frames);
            events.insert(events.end(), scripted.begin(), scripted.end());
        }
        WindowScale scale;
        SDL_GetWindowSize(window, &scale.windowW, &scale.windowH);
        scale.pixelW = pixelW;
        scale.pixelH = pixelH;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (IsFullscreenToggle(e)) {
                SDL_SetWindowFullscreen(window, Fullscreen(window) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                continue;
            }
            if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (!Fullscreen(window)) SDL_GetWindowSize(window, &windowedW, &windowedH);
                        output.MarkStale();
                        diff.Invalidate();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED: diff.Invalidate(); break;
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: display.RefreshDpi(window); break;
                    default: break;
                }
            }
            const std::size_t before = events.size();
            TranslateEvent(e, scale, events);
            for (std::size_t i = before; i < events.size(); ++i) {
                const platform::InputEventType type = events[i].type;
                const bool mouse = events[i].touchId == 0;
                if (mouse && (type == platform::InputEventType::TouchDown || type == platform::InputEventType::TouchMove)) {
                    mouseHeld = true;
                    mouseAt = events[i];
                } else if (mouse && type == platform::InputEventType::TouchUp) {
                    mouseHeld = false;
                } else if (type == platform::InputEventType::FocusLost && mouseHeld) {
                    // The release may go to another window now: let go of the touch rather than leave it held.
                    platform::InputEvent cancel = mouseAt;
                    cancel.type = platform::InputEventType::TouchCancel;
                    events.insert(events.begin() + static_cast<std::ptrdiff_t>(i), cancel);
                    mouseHeld = false;
                    ++i;
                }
            }
        }
        if (output.Stale()) {
            drawer.Detach();
            if (!output.Renew()) {
                Say("lost the window surface", SDL_GetError());
                failed = true;
                break;
            }
            drawer.Attach(output.renderer(), true);
            diff.Invalidate();
        }
        updateScreen();

        const bool hidden = Hidden(window);
        float seconds = 1.0f / static_cast<float>(rate);
        if (!options.fixedStep) seconds = std::min(static_cast<float>(static_cast<double>(start - lastStart) / ticksPerSecond), kLongestFrame);
        lastStart = start;
        engine.Frame(events, seconds);
        ++result.frames;

        const bool last = engine.quitRequested() || (options.maxFrames >= 0 && result.frames >= static_cast<std::uint64_t>(options.maxFrames));
        const bool screenshot = last && !options.screenshotPath.empty();
        if (!hidden || screenshot) {
            if (screenshot && !output.onSurface()) diff.Invalidate();  // a GPU back buffer holds nothing after a present
            diff.Update(engine.drawList(), pixelW, pixelH, &text, dirty);
            if (!dirty.empty()) {
                if (output.onSurface()) {
                    drawer.DrawBoxes(engine.drawList(), dirty, diff.bounds(), pixelW, pixelH);
                } else {
                    drawer.DrawAll(engine.drawList(), pixelW, pixelH);
                }
                for (const PixelBox& b : dirty) result.pixelsDrawn += b.area();
            }
            if (screenshot) {
                Picture picture;
                if (!ReadPixels(output.renderer(), picture) || !SaveBmp(picture, options.screenshotPath))
                    Say(("cannot write the screenshot '" + options.screenshotPath + "'").c_str(), SDL_GetError());
            }
            if (!dirty.empty()) {
                output.Present(dirty);
                if (++result.presented == 1 && options.onFirstPresent) options.onFirstPresent();
                text.EndFrame();
                drawer.EndFrame();
            }
        }
        if (!audioTried) {
            // After the first picture is up: opening the device can take a while.
            audioTried = true;
            audio.Open();
        }

        if (!options.fixedStep) {
            const double period = (hidden ? kHiddenFrameSeconds : 1.0 / rate) * ticksPerSecond;
            nextDue += period;
            const double now = static_cast<double>(SDL_GetPerformanceCounter());
            if (nextDue + period < now) nextDue = now;  // fell behind: carry on from here rather than rush
            if (nextDue > now) SDL_Delay(static_cast<Uint32>((nextDue - now) * 1000.0 / ticksPerSecond));
        }
    }

    engine.NotifyAppQuit();
    engine.SetDisplay(nullptr);
    engine.SetAudio(nullptr);
    engine.SetTextRasterizer(nullptr);

    result.fullscreen = Fullscreen(window);
    result.windowW = windowedW;
    result.windowH = windowedH;
    result.softwareSurface = output.onSurface();
    result.renderer = output.name();
    if (report) *report = result;

    audio.Close();
    drawer.Detach();
    output.Destroy();
    SDL_DestroyWindow(window);
    return failed ? 1 : 0;
}

}  // namespace backends::sdl
