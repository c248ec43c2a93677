#pragma once
// The window's renderer: SDL's accelerated one, or a software one on the window surface,
// where only the boxes that changed are drawn and sent.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/frame_diff.h"

namespace backends::sdl {

enum class RendererChoice : std::uint8_t { Auto,
                                           Software,
                                           Accelerated };

// "auto", "software" or "accelerated"; anything else is said on stderr and means auto.
RendererChoice ParseRendererChoice(const std::string& name);

class WindowOutput {
public:
    ~WindowOutput() { Destroy(); }

    bool Create(SDL_Window* window, RendererChoice choice);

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
        if (mPrefault.joinable()) mPrefault.join();
        if (mRenderer) SDL_DestroyRenderer(mRenderer);
        mRenderer = nullptr;
        mSurface = nullptr;
    }

    SDL_Renderer* renderer() const { return mRenderer; }
    bool onSurface() const { return mOnSurface; }
    // The window surface the software renderer draws on; null on a GPU.
    SDL_Surface* surface() const { return mOnSurface ? mSurface : nullptr; }
    bool software() const { return mSoftware; }
    bool vsync() const { return mVsync; }
    const std::string& name() const { return mName; }

private:
    bool CreateOnSurface() {
        mStale = false;
        mSurface = SDL_GetWindowSurface(mWindow);
        if (mSurface) Prefault(mSurface);
        mRenderer = mSurface ? SDL_CreateSoftwareRenderer(mSurface) : nullptr;
        mOnSurface = mRenderer != nullptr;
        if (!mOnSurface) return false;
        mVsync = false;
        mSoftware = true;
        mName = "software (window surface)";
        return true;
    }

    // The first frame writes every pixel of a fresh surface, and a first touch of each page
    // costs a fault: a helper thread has the kernel map them all meanwhile.
    void Prefault(SDL_Surface* surface);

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
    std::thread mPrefault;
};

}  // namespace backends::sdl
