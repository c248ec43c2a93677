/*
 * Copies a renderer's output into tightly packed bytes, four per pixel, and moves such pictures to
 * and from BMP files through SDL surfaces. RGBA32 names the byte order r, g, b, a on every
 * platform, which is what At relies on. Failures come back as false.
 */
#include "backends/sdl/picture.h"

#include <cstring>

namespace backends::sdl {

Rgba Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Widened before multiplying, so a big picture cannot overflow int. With width 10, pixel (3,
    // 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool ReadPixels(SDL_Renderer* renderer, Picture& out) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    // Whatever part of the target is clipped for drawing, the whole of it is read.
    SDL_Rect clip;
    const SDL_bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_RenderSetClipRect(renderer, nullptr);
    const bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    // Put back only if there was one, because setting a rectangle also turns clipping on.
    if (clipped) SDL_RenderSetClipRect(renderer, &clip);
    return ok;
}

bool SaveBmp(const Picture& picture, const std::string& path) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    // The surface borrows the picture's bytes without copying them, so the picture must outlive
    // it, and freeing the surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                                        picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool LoadBmp(const std::string& path, Picture& out) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    // The picture is touched only from here on, so a file that fails to load leaves it as it was.
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
    SDL_LockSurface(s);
    // Row by row, since a surface's pitch may be longer than its width * 4 bytes.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch),
                    static_cast<std::size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace backends::sdl
