#pragma once
// Shared by the SDL suites: virtual devices, and pictures and sounds made on the spot.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backends/sdl/picture.h"

namespace sdltest {

// No display and no sound card needed: SDL reads these when it starts a subsystem.
inline void UseVirtualDevices() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Where the test binary lives, for pictures a person may want to look at.
inline std::string OutputDir() {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "./";
    SDL_free(base);
    return dir;
}

// A 32-bit BMP with alpha, as the game's pictures are.
inline bool WriteBmp(const std::string& path, int w, int h, const std::function<backends::sdl::Rgba(int x, int y)>& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* bytes = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const backends::sdl::Rgba p = pixel(x, y);
            std::uint8_t* q = bytes + y * s->pitch + x * 4;
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
            q[3] = p.a;
        }
    }
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Mono 16-bit PCM silence of the given length.
inline bool WriteWav(const std::string& path, int rate, int frames) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.put(static_cast<char>(v >> (8 * i))); };
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 2;
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (std::uint32_t i = 0; i < data; ++i) out.put(0);
    return static_cast<bool>(out);
}

// The picture tests' screen shapes and the folder their shots go to (build/screens).
struct ShotSize {
    int w, h;
    const char* tag;
};
inline constexpr ShotSize kShotSizes[] = {{540, 960, "portrait"}, {960, 540, "landscape"}};
inline std::filesystem::path ShotsDir() {
    const std::filesystem::path dir = std::filesystem::path(BLOCKFALL_BINARY_DIR).parent_path() / "screens";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace sdltest
