/*
 * Picks and builds the renderer for one window. Create tries the accelerated path unless the
 * request or the machine rules it out, then draws in software on the window's surface, and falls
 * back to a plain SDL renderer if there is no such surface. The path that succeeds sets
 * mOnSurface, on which presenting, sizing and renewal branch. A window surface also gets its pages
 * mapped by a helper thread, which has to be joined before the surface goes.
 */
#include "backends/sdl/window_output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace backends::sdl {

namespace {

bool Contains(const char* haystack, const char* needle) { return haystack && std::strstr(haystack, needle); }

// Without a GPU device node, GL could only be a software rasteriser; finding that out by
// making a context costs a tenth of a second and tens of megabytes of driver.
bool NoGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    // A missing or unreadable directory sets ec, so the loop ends and the answer is that there is
    // no GPU.
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return true;
#else
    // Elsewhere there is no such directory to look in, so Create goes on to try the GPU.
    return false;
#endif
}

// Only a software rasteriser behind GL: then SDL's own software path is cheaper.
bool IsSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A failed query counts as not software, which leaves the renderer in use.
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

}  // namespace

void WindowOutput::Prefault(SDL_Surface* surface) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Assigning to a std::thread that is still joinable ends the program, so the last helper is
    // joined first.
    if (mPrefault.joinable()) mPrefault.join();
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(surface->pixels);
    const std::uintptr_t end = begin + static_cast<std::uintptr_t>(surface->pitch) * static_cast<std::uintptr_t>(surface->h);
    if (!surface->pixels || page == 0) return;
    // Whole pages inside the pixels only; the contents are left as they are.
    const std::uintptr_t first = (begin + page - 1) / page * page, last = end / page * page;
    // With 4096-byte pages, pixels from 5000 to 20000 give first 8192 and last 16384: two pages.
    // Pixels from 5000 to 6000 give 8192 and 4096, and the unsigned length below would wrap round
    // to a huge one.
    if (last <= first) return;
    mPrefault = std::thread([first, last] {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);  // older kernels: no harm
    });
#else
    (void)surface;
#endif
}

RendererChoice ParseRendererChoice(const std::string& name) {
    if (name == "auto" || name.empty()) return RendererChoice::Auto;
    if (name == "software") return RendererChoice::Software;
    if (name == "accelerated") return RendererChoice::Accelerated;
    std::fprintf(stderr, "blockfall: unknown renderer '%s' (auto, software or accelerated); using auto\n", name.c_str());
    return RendererChoice::Auto;
}

bool WindowOutput::Create(SDL_Window* window, RendererChoice choice) {
    mWindow = window;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool virtualScreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (choice == RendererChoice::Accelerated || (choice == RendererChoice::Auto && !virtualScreen && !NoGpuDevice())) {
        mRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // The second try gives up vsync rather than the GPU; ReadInfo records which of the two was
        // made.
        if (!mRenderer) mRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        // Only the automatic choice throws a software GL away; an explicit request for
        // acceleration keeps it. The null pointer lets control fall through to the surface path.
        if (mRenderer && choice == RendererChoice::Auto && IsSoftwareRasteriser(mRenderer)) {
            SDL_DestroyRenderer(mRenderer);
            mRenderer = nullptr;
        } else if (mRenderer) {
            ReadInfo();
            return true;
        } else if (choice == RendererChoice::Accelerated) {
            std::fprintf(stderr, "blockfall: no accelerated renderer; drawing in software (%s)\n", SDL_GetError());
        }
    }
    // SDL reads this hint when it makes the window surface, so it must be set before
    // CreateOnSurface. It stops SDL from putting the surface on the screen through an accelerated
    // renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (CreateOnSurface()) return true;
    // No window surface here: any renderer SDL can make, redrawn whole.
    mRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!mRenderer) mRenderer = SDL_CreateRenderer(window, -1, 0);
    // ReadInfo also clears mOnSurface, so this renderer is shown with SDL_RenderPresent.
    if (mRenderer) ReadInfo();
    return mRenderer != nullptr;
}

}  // namespace backends::sdl
