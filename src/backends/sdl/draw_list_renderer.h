#pragma once
// Draws the engine's draw list with an SDL_Renderer: the whole frame, or only
// inside a few boxes when the rest of the picture is still right.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>

#include "backends/sdl/frame_diff.h"
#include "backends/sdl/sdl_text.h"
#include "engine/draw_list.h"

namespace backends::sdl {

class DrawListRenderer {
public:
    explicit DrawListRenderer(SdlText& text) : mText(text) {}
    ~DrawListRenderer() { Detach(); }
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Textures belong to one renderer: a new one starts with none. On a GPU pictures are
    // scaled as they are drawn, smoothly. In software each picture is scaled once per
    // size it is drawn at and then copied pixel for pixel: cheaper every frame, and a
    // copy cut by a dirty box matches the uncut one exactly.
    // `target` is the surface a software renderer draws on, when we may write it directly too.
    void Attach(SDL_Renderer* renderer, bool software, SDL_Surface* target = nullptr);
    // Lets go of every texture; call before the renderer is destroyed.
    void Detach();

    void DrawAll(const engine::DrawList& list, int screenW, int screenH);
    // Each box is cleared and every command whose bounds reach into it drawn again,
    // clipped to it. `bounds` holds one box per command (FrameDiff::bounds()).
    void DrawBoxes(const engine::DrawList& list, std::span<const PixelBox> boxes, std::span<const PixelBox> bounds,
                   int screenW, int screenH);
    // Once per presented frame: scaled copies unused for a while are let go.
    void EndFrame();

    // The picture at `path` at its own size, loaded on first use; null (said once) when unreadable.
    SDL_Texture* Texture(const std::string& path);
    std::size_t textureCount() const { return mPictures.size(); }
    std::size_t scaledCount() const { return mScaled.size(); }

private:
    struct Source {
        SDL_Surface* pixels = nullptr;  // kept in software, to scale from
        SDL_Texture* texture = nullptr;
        bool loaded = false;
        // In software: every pixel opaque (drawn at full alpha it is copied, not blended), or
        // every pixel opaque white (drawn at full alpha it is a fill of its tint, no scaled copy).
        bool opaque = false;
        bool white = false;
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    using ScaledKey = std::tuple<const Source*, int, int, int, int>;  // picture, size, slice, slice size

    Source* Load(const std::string& path);
    SDL_Texture* ScaledTexture(Source& source, int w, int h, const engine::DrawCommand& c);
    void DropStaleSizes(const Source& source);
    void DrawArea(const engine::DrawList& list, const PixelBox& area, std::span<const PixelBox> bounds, int screenH);
    void Draw(const engine::DrawCommand& c, const PixelBox& area, int screenH);
    void SetClip(const PixelBox& box);
    // A fill without blending, inside the current clip.
    void FillOpaque(const PixelBox& box, Uint8 r, Uint8 g, Uint8 b);
    SDL_Texture* White();

    SdlText& mText;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Surface* mTarget = nullptr;  // filled with plain stores when set
    bool mSoftware = false;
    std::unordered_map<std::string, Source> mPictures;  // nodes stay put, so Source pointers are keys
    std::map<ScaledKey, Scaled> mScaled;
    std::size_t mScaledBytes = 0;
    std::uint64_t mFrame = 0;
    SDL_Texture* mWhite = nullptr;  // turned plain rectangles are drawn as this, stretched
    PixelBox mClip;
    bool mClipKnown = false;
};

}  // namespace backends::sdl
