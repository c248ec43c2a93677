#pragma once
// A frame read back from a renderer, for screenshots and picture tests.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace backends::sdl {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, as the screen shows them

    // x from the left, y from the top; out of range reads as clear black.
    Rgba At(int x, int y) const;
};

// What the renderer's target holds now (before it is presented).
bool ReadPixels(SDL_Renderer* renderer, Picture& out);
bool SaveBmp(const Picture& picture, const std::string& path);
bool LoadBmp(const std::string& path, Picture& out);

}  // namespace backends::sdl
