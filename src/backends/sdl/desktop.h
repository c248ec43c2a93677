#pragma once
// The desktop front end: one window, its input, frame pacing, drawing, sound and text.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace engine {
class Engine;
}

namespace backends::sdl {

enum class RendererChoice : std::uint8_t { Auto, Software, Accelerated };

// "auto", "software" or "accelerated"; anything else is said on stderr and means auto.
RendererChoice ParseRendererChoice(const std::string& name);

struct DesktopOptions {
    bool fullscreen = false;
    int windowW = 0, windowH = 0;    // 0: portrait 9:16, 540 x 960 where the desktop has room
    std::string renderer = "auto";   // see ParseRendererChoice
    std::string assetsRoot;          // empty: the engine keeps the root it has
    int firstScene = -1;             // >= 0: started once the screen size is known
    int maxFrames = -1;              // negative: until the game or the window quits
    bool fixedStep = false;          // frames back to back, each 1 / targetFrameRate long
    std::string screenshotPath;      // a BMP of the last frame, written on the way out
    // Events handed to the engine before SDL's own, frame by frame (from 0).
    std::function<std::vector<platform::InputEvent>(std::uint64_t frame)> scriptedInput;
    // Called once, right after the first picture is presented (start-up timing).
    std::function<void()> onFirstPresent;
};

// How the run went, for the caller's settings and for tests and benchmarks.
struct DesktopReport {
    bool fullscreen = false;          // at the end
    int windowW = 0, windowH = 0;     // the last windowed size
    bool softwareSurface = false;     // drew in software on the window surface, box by box
    std::string renderer;             // SDL's name for the renderer used
    std::uint64_t frames = 0;         // engine frames run
    std::uint64_t presented = 0;      // frames that changed the picture and were shown
    long long pixelsDrawn = 0;        // area of everything redrawn, summed
};

// Sets the display, audio, text and screen on the engine, runs frames until it or the
// window quits (or maxFrames), tells it the app quits and takes the platform pieces
// away again. 0 on a clean end; 1, with one line on stderr, when no window or renderer
// could be made.
int RunDesktop(engine::Engine& engine, const DesktopOptions& options, DesktopReport* report = nullptr);

}  // namespace backends::sdl
