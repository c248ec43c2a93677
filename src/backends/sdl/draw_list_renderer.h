#pragma once
// Draws the engine's draw list with an SDL_Renderer: the whole frame, or only
// inside a few boxes when the rest of the picture is still right.
#include <SDL.h>

#include <span>
#include <string>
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

    // Textures belong to one renderer: a new one starts with none. Smooth scaling costs
    // little on a GPU and a lot in software.
    void Attach(SDL_Renderer* renderer, bool smoothScaling);
    // Lets go of every texture; call before the renderer is destroyed.
    void Detach();

    void DrawAll(const engine::DrawList& list, int screenW, int screenH);
    // Each box is cleared and every command whose bounds reach into it drawn again,
    // clipped to it. `bounds` holds one box per command (FrameDiff::bounds()).
    void DrawBoxes(const engine::DrawList& list, std::span<const PixelBox> boxes, std::span<const PixelBox> bounds,
                   int screenW, int screenH);

    // The picture at `path`, loaded on first use; null (said once) when unreadable.
    SDL_Texture* Texture(const std::string& path);
    std::size_t textureCount() const { return mTextures.size(); }

private:
    void DrawArea(const engine::DrawList& list, const PixelBox& area, std::span<const PixelBox> bounds, int screenH);
    void Draw(const engine::DrawCommand& c, const PixelBox& area, int screenH);
    void SetClip(const PixelBox& box);
    SDL_Texture* White();

    SdlText& mText;
    SDL_Renderer* mRenderer = nullptr;
    bool mSmooth = false;
    std::unordered_map<std::string, SDL_Texture*> mTextures;  // null: could not be loaded
    SDL_Texture* mWhite = nullptr;  // turned plain rectangles are drawn as this, stretched
    PixelBox mClip;
    bool mClipKnown = false;
};

}  // namespace backends::sdl
