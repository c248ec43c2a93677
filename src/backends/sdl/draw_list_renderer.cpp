#include "backends/sdl/draw_list_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace backends::sdl {
namespace {

constexpr int kMaxScaledSide = 8192;
constexpr std::size_t kMaxScaledBytes = 12u << 20;
constexpr std::uint64_t kKeepFrames = 300;  // about five seconds at 60 frames a second
constexpr std::uint64_t kSweepEvery = 60;

Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_FRect Snapped(const engine::Rect& r, int screenH) {
    const PixelBox b = SnappedBox(r, screenH);  // as FrameDiff compares it
    return {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)};
}

// Where a nine-slice cuts: along one side of the picture (n pixels) and of its place
// (from a to b), the two inner cut lines; edges keep whole pixels.
struct Cuts {
    int src[4];
    int dst[4];  // relative to the place's start
};

Cuts SliceCuts(int n, int length, float slice, float sliceSize) {
    const int s = std::clamp(static_cast<int>(std::lround(slice)), 0, n / 2);
    const int d = std::clamp(static_cast<int>(std::lround(sliceSize)), 0, length / 2);
    return {{0, s, n - s, n}, {0, d, length - d, length}};
}

SDL_FRect Unsnapped(const engine::Rect& r, int screenH) {
    return {r.x, static_cast<float>(screenH) - (r.y + r.height), r.width, r.height};
}

bool FiniteRect(const engine::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           std::fabs(r.x) < 1e7f && std::fabs(r.y) < 1e7f && std::fabs(r.width) < 1e7f && std::fabs(r.height) < 1e7f;
}

// ARGB8888 pixels, as Load converts them.
void ReadOpacity(SDL_Surface* s, bool& opaque, bool& white) {
    opaque = white = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            opaque = opaque && (row[x] >> 24) == 0xFFu;
            white = white && row[x] == 0xFFFFFFFFu;
        }
    }
    white = white && opaque;
}

void Tint(SDL_Texture* t, const engine::Color& c) {
    SDL_SetTextureColorMod(t, To8(c.r), To8(c.g), To8(c.b));
    SDL_SetTextureAlphaMod(t, To8(c.a));
}

}  // namespace

void DrawListRenderer::Attach(SDL_Renderer* renderer, bool software, SDL_Surface* target) {
    Detach();
    mRenderer = renderer;
    mSoftware = software;
    // Written a row at a time, so only plain memory of 32-bit pixels.
    mTarget = target && software && !SDL_MUSTLOCK(target) && target->pixels && target->format->BytesPerPixel == 4 ? target : nullptr;
}

void DrawListRenderer::Detach() {
    for (auto& [key, scaled] : mScaled) SDL_DestroyTexture(scaled.texture);
    mScaled.clear();
    mScaledBytes = 0;
    for (auto& [path, source] : mPictures) {
        if (source.texture) SDL_DestroyTexture(source.texture);
        if (source.pixels) SDL_FreeSurface(source.pixels);
    }
    mPictures.clear();
    if (mWhite) SDL_DestroyTexture(mWhite);
    mWhite = nullptr;
    mText.DropTextures();
    mRenderer = nullptr;
    mTarget = nullptr;
    mClipKnown = false;
}

DrawListRenderer::Source* DrawListRenderer::Load(const std::string& path) {
    Source& source = mPictures[path];
    if (source.loaded) return source.texture ? &source : nullptr;
    source.loaded = true;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");  // its error names the file; SDL_LoadBMP's would not
    if (SDL_Surface* raw = file ? SDL_LoadBMP_RW(file, 1) : nullptr) {
        // One pixel layout for everything we scale ourselves; the alpha comes along.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (s) {
            source.texture = SDL_CreateTextureFromSurface(mRenderer, s);
            if (mSoftware && source.texture) {
                source.pixels = s;
                ReadOpacity(s, source.opaque, source.white);
            } else {
                SDL_FreeSurface(s);
            }
        }
    }
    if (!source.texture) {
        std::fprintf(stderr, "blockfall: cannot load picture '%s' (%s)\n", path.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(source.texture, mSoftware ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return &source;
}

SDL_Texture* DrawListRenderer::Texture(const std::string& path) {
    Source* s = Load(path);
    return s ? s->texture : nullptr;
}

SDL_Texture* DrawListRenderer::ScaledTexture(Source& source, int w, int h, const engine::DrawCommand& c) {
    const bool sliced = c.slice > 0 && c.sliceSize > 0;
    if (!source.pixels || (!sliced && source.pixels->w == w && source.pixels->h == h)) return source.texture;
    if (w <= 0 || h <= 0 || w > kMaxScaledSide || h > kMaxScaledSide) return nullptr;
    const int sliceKey = sliced ? static_cast<int>(std::lround(c.slice)) : 0;
    const int sliceSizeKey = sliced ? static_cast<int>(std::lround(c.sliceSize)) : 0;
    const ScaledKey key{&source, w, h, sliceKey, sliceSizeKey};
    if (auto it = mScaled.find(key); it != mScaled.end()) {
        it->second.lastUsed = mFrame;
        return it->second.texture;
    }
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        bool ok = true;
        if (sliced) {
            const Cuts cx = SliceCuts(source.pixels->w, w, c.slice, c.sliceSize);
            const Cuts cy = SliceCuts(source.pixels->h, h, c.slice, c.sliceSize);
            for (int i = 0; i < 3 && ok; ++i)
                for (int j = 0; j < 3 && ok; ++j) {
                    SDL_Rect from{cx.src[i], cy.src[j], cx.src[i + 1] - cx.src[i], cy.src[j + 1] - cy.src[j]};
                    SDL_Rect to{cx.dst[i], cy.dst[j], cx.dst[i + 1] - cx.dst[i], cy.dst[j + 1] - cy.dst[j]};
                    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
                    ok = SDL_SoftStretchLinear(source.pixels, &from, s, &to) == 0;
                }
        } else {
            ok = SDL_SoftStretchLinear(source.pixels, nullptr, s, nullptr) == 0;
        }
        if (ok) texture = SDL_CreateTextureFromSurface(mRenderer, s);
        SDL_FreeSurface(s);
    }
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    DropStaleSizes(source);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    mScaled.emplace(key, Scaled{texture, bytes, mFrame});
    mScaledBytes += bytes;
    return texture;
}

void DrawListRenderer::DropStaleSizes(const Source& source) {
    // A picture that grows or shrinks (a dialog popping in, sparks fading) needs a new size every
    // frame: copies of it not drawn in this frame or the last go now rather than after seconds.
    const ScaledKey from{&source, 0, 0, 0, 0};
    for (auto it = mScaled.lower_bound(from); it != mScaled.end() && std::get<0>(it->first) == &source;) {
        if (it->second.lastUsed + 1 < mFrame) {
            SDL_DestroyTexture(it->second.texture);
            mScaledBytes -= it->second.bytes;
            it = mScaled.erase(it);
        } else {
            ++it;
        }
    }
}

void DrawListRenderer::EndFrame() {
    ++mFrame;
    if (mFrame % kSweepEvery != 0 && mScaledBytes <= kMaxScaledBytes) return;
    const bool over = mScaledBytes > kMaxScaledBytes;
    for (auto it = mScaled.begin(); it != mScaled.end();) {
        // Over budget, anything not drawn in the last frame goes; otherwise only the long unused.
        const std::uint64_t idle = mFrame - it->second.lastUsed;
        if (idle > kKeepFrames || (over && idle > 1)) {
            SDL_DestroyTexture(it->second.texture);
            mScaledBytes -= it->second.bytes;
            it = mScaled.erase(it);
        } else {
            ++it;
        }
    }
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

void DrawListRenderer::FillOpaque(const PixelBox& box, Uint8 r, Uint8 g, Uint8 b) {
    if (!mTarget) {
        const SDL_Rect all{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer, r, g, b, 255);
        SDL_RenderFillRect(mRenderer, &all);
        return;
    }
    // The value SDL's own fill writes, with plain stores: its streaming stores bypass the cache,
    // and on the small boxes of a frame each blend or copy that follows then waits on memory.
    const PixelBox in = Intersection(Intersection(box, mClip), {0, 0, mTarget->w, mTarget->h});
    if (in.empty()) return;
    SDL_RenderFlush(mRenderer);  // what the renderer still holds back lands first
    const Uint32 value = SDL_MapRGBA(mTarget->format, r, g, b, 255);
    auto* pixels = static_cast<Uint8*>(mTarget->pixels);
    for (int y = in.y0; y < in.y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * mTarget->pitch);
        std::fill(row + in.x0, row + in.x1, value);
    }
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
    FillOpaque(area, To8(list.clearColor.r), To8(list.clearColor.g), To8(list.clearColor.b));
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
    Source* source = nullptr;
    if (c.kind == engine::DrawKind::Sprite && c.texture) {
        source = Load(*c.texture);
        if (!source) return;  // reported when it failed to load
    }
    SetClip(clip);
    const bool fullAlpha = To8(c.color.a) == 255;
    if (source && !turned && source->white && fullAlpha) {
        // A stretched white picture at full alpha is its tint, pixel for pixel: fill it instead
        // of keeping a copy at the drawn size.
        FillOpaque(SnappedBox(c.rect, screenH), To8(c.color.r), To8(c.color.g), To8(c.color.b));
        return;
    }
    if (source && !turned) {
        const SDL_FRect dst = Snapped(c.rect, screenH);
        SDL_Texture* texture = ScaledTexture(*source, static_cast<int>(dst.w), static_cast<int>(dst.h), c);
        if (!texture) return;
        Tint(texture, c.color);
        // Blending an opaque pixel at full alpha gives the pixel: a plain copy is the same, cheaper.
        SDL_SetTextureBlendMode(texture, source->opaque && fullAlpha ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (texture == source->texture && c.slice > 0 && c.sliceSize > 0) {
            // On a GPU the nine pieces are scaled as they are drawn.
            int tw = 0, th = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
            const Cuts cx = SliceCuts(tw, static_cast<int>(dst.w), c.slice, c.sliceSize);
            const Cuts cy = SliceCuts(th, static_cast<int>(dst.h), c.slice, c.sliceSize);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const SDL_Rect from{cx.src[i], cy.src[j], cx.src[i + 1] - cx.src[i], cy.src[j + 1] - cy.src[j]};
                    const SDL_FRect to{dst.x + static_cast<float>(cx.dst[i]), dst.y + static_cast<float>(cy.dst[j]),
                                       static_cast<float>(cx.dst[i + 1] - cx.dst[i]), static_cast<float>(cy.dst[j + 1] - cy.dst[j])};
                    if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) SDL_RenderCopyF(mRenderer, texture, &from, &to);
                }
            return;
        }
        SDL_RenderCopyF(mRenderer, texture, nullptr, &dst);
        return;
    }
    if (!source && !turned && fullAlpha) {
        // At full alpha a blended fill is the colour itself: a plain fill is the same, cheaper.
        FillOpaque(SnappedBox(c.rect, screenH), To8(c.color.r), To8(c.color.g), To8(c.color.b));
        return;
    }
    if (!source && !turned) {
        const SDL_FRect dst = Snapped(c.rect, screenH);
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(mRenderer, To8(c.color.r), To8(c.color.g), To8(c.color.b), To8(c.color.a));
        SDL_RenderFillRectF(mRenderer, &dst);
        return;
    }
    // Turned: SDL scales and turns in one go.
    SDL_Texture* texture = source ? source->texture : White();
    if (!texture) return;
    Tint(texture, c.color);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_FRect dst = Unsnapped(c.rect, screenH);
    SDL_RenderCopyExF(mRenderer, texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

}  // namespace backends::sdl
