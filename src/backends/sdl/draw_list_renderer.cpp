#include "backends/sdl/draw_list_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace backends::sdl {
namespace {

Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Edges rounded one by one, so neighbours that share an edge share the pixel column.
SDL_FRect Snapped(const engine::Rect& r, int screenH) {
    const float x0 = std::round(r.x), x1 = std::round(r.x + r.width);
    const float top = std::round(static_cast<float>(screenH) - (r.y + r.height));
    const float bottom = std::round(static_cast<float>(screenH) - r.y);
    return {x0, top, x1 - x0, bottom - top};
}

SDL_FRect Unsnapped(const engine::Rect& r, int screenH) {
    return {r.x, static_cast<float>(screenH) - (r.y + r.height), r.width, r.height};
}

// Clip rectangles are rounded to the nearest pixel edge: inside what FrameDiff counts.
PixelBox ClipBox(const engine::Rect& r, int screenH) {
    const long x0 = std::lround(r.x), x1 = std::lround(r.x + r.width);
    const long y0 = std::lround(static_cast<float>(screenH) - (r.y + r.height)), y1 = std::lround(static_cast<float>(screenH) - r.y);
    PixelBox b{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    return b.empty() ? PixelBox{} : b;
}

bool FiniteRect(const engine::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           std::fabs(r.x) < 1e7f && std::fabs(r.y) < 1e7f && std::fabs(r.width) < 1e7f && std::fabs(r.height) < 1e7f;
}

void Tint(SDL_Texture* t, const engine::Color& c) {
    SDL_SetTextureColorMod(t, To8(c.r), To8(c.g), To8(c.b));
    SDL_SetTextureAlphaMod(t, To8(c.a));
}

}  // namespace

void DrawListRenderer::Attach(SDL_Renderer* renderer, bool smoothScaling) {
    Detach();
    mRenderer = renderer;
    mSmooth = smoothScaling;
}

void DrawListRenderer::Detach() {
    for (auto& [path, texture] : mTextures)
        if (texture) SDL_DestroyTexture(texture);
    mTextures.clear();
    if (mWhite) SDL_DestroyTexture(mWhite);
    mWhite = nullptr;
    mText.DropTextures();
    mRenderer = nullptr;
    mClipKnown = false;
}

SDL_Texture* DrawListRenderer::Texture(const std::string& path) {
    if (auto it = mTextures.find(path); it != mTextures.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* s = SDL_LoadBMP(path.c_str())) {
        texture = SDL_CreateTextureFromSurface(mRenderer, s);
        SDL_FreeSurface(s);
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, mSmooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        std::fprintf(stderr, "blockfall: cannot load picture '%s' (%s)\n", path.c_str(), SDL_GetError());
    }
    mTextures.emplace(path, texture);
    return texture;
}

SDL_Texture* DrawListRenderer::White() {
    if (mWhite) return mWhite;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
        mWhite = SDL_CreateTextureFromSurface(mRenderer, s);
        SDL_FreeSurface(s);
        if (mWhite) SDL_SetTextureBlendMode(mWhite, SDL_BLENDMODE_BLEND);
    }
    return mWhite;
}

void DrawListRenderer::SetClip(const PixelBox& box) {
    if (mClipKnown && box == mClip) return;
    const SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_RenderSetClipRect(mRenderer, &r);
    mClip = box;
    mClipKnown = true;
}

void DrawListRenderer::DrawAll(const engine::DrawList& list, int screenW, int screenH) {
    DrawArea(list, {0, 0, screenW, screenH}, {}, screenH);
}

void DrawListRenderer::DrawBoxes(const engine::DrawList& list, std::span<const PixelBox> boxes,
                                 std::span<const PixelBox> bounds, int screenW, int screenH) {
    const PixelBox screen{0, 0, screenW, screenH};
    for (const PixelBox& b : boxes) {
        const PixelBox area = Intersection(b, screen);
        if (!area.empty()) DrawArea(list, area, bounds, screenH);
    }
}

void DrawListRenderer::DrawArea(const engine::DrawList& list, const PixelBox& area, std::span<const PixelBox> bounds,
                                int screenH) {
    if (!mRenderer || area.empty()) return;
    SetClip(area);
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(mRenderer, To8(list.clearColor.r), To8(list.clearColor.g), To8(list.clearColor.b), 255);
    const SDL_Rect all{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
    SDL_RenderFillRect(mRenderer, &all);
    const bool cull = bounds.size() == list.commands.size();
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (cull && !Overlaps(bounds[i], area)) continue;
        Draw(list.commands[i], area, screenH);
    }
}

void DrawListRenderer::Draw(const engine::DrawCommand& c, const PixelBox& area, int screenH) {
    if (!(c.color.a > 0) || !FiniteRect(c.rect)) return;
    PixelBox clip = area;
    if (c.clip.width > 0) {
        if (!FiniteRect(c.clip)) return;
        clip = Intersection(clip, ClipBox(c.clip, screenH));
    }
    if (clip.empty()) return;
    const bool turned = c.rotation != 0 && std::isfinite(c.rotation);
    const double angle = -static_cast<double>(c.rotation);  // SDL turns clockwise, with y down

    if (c.kind == engine::DrawKind::Text) {
        if (!c.text || c.text->empty()) return;
        const SdlText::Picture pic = mText.Get(mRenderer, *c.text, c.fontSize, c.align);
        if (!pic.texture) return;
        SetClip(clip);
        const engine::Rect place = TextPlacement(c, static_cast<float>(pic.width), static_cast<float>(pic.height));
        const SDL_FRect dst = Unsnapped(place, screenH);
        Tint(pic.texture, c.color);
        if (turned) {
            // Text turns about its box's centre, like everything else.
            const SDL_FPoint pivot{c.rect.x + c.rect.width * 0.5f - dst.x,
                                   static_cast<float>(screenH) - (c.rect.y + c.rect.height * 0.5f) - dst.y};
            SDL_RenderCopyExF(mRenderer, pic.texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
        } else {
            SDL_RenderCopyF(mRenderer, pic.texture, nullptr, &dst);
        }
        return;
    }

    if (!(c.rect.width > 0 && c.rect.height > 0)) return;
    SDL_Texture* texture = nullptr;
    if (c.kind == engine::DrawKind::Sprite && c.texture) {
        texture = Texture(*c.texture);
        if (!texture) return;  // reported when it failed to load
    }
    SetClip(clip);
    if (!texture && !turned) {
        const SDL_FRect dst = Snapped(c.rect, screenH);
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(mRenderer, To8(c.color.r), To8(c.color.g), To8(c.color.b), To8(c.color.a));
        SDL_RenderFillRectF(mRenderer, &dst);
        return;
    }
    if (!texture) texture = White();
    if (!texture) return;
    Tint(texture, c.color);
    if (turned) {
        const SDL_FRect dst = Unsnapped(c.rect, screenH);
        SDL_RenderCopyExF(mRenderer, texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    } else {
        const SDL_FRect dst = Snapped(c.rect, screenH);
        SDL_RenderCopyF(mRenderer, texture, nullptr, &dst);
    }
}

}  // namespace backends::sdl
