// The software renderer keeps thin lines one width wherever they fall, and draws nine-sliced
// pictures with their edges unstretched.
#include <gtest/gtest.h>

#include <string>

#include "backends/sdl/draw_list_renderer.h"
#include "backends/sdl/picture.h"
#include "backends/sdl/sdl_text.h"
#include "fakes/temp_dir.h"
#include "sdl/sdl_test_util.h"

namespace {

using backends::sdl::Rgba;
using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;

// Size of the surface and of the area handed to DrawAll, so one unit in a draw command is one
// pixel.
constexpr int kW = 200, kH = 100;

// Draws into a surface in memory through SDL's software renderer, so that tests can count the
// exact pixels.
class SoftwarePicture : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before the video subsystem starts, because SDL chooses its driver then.
        sdltest::UseVirtualDevices();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        drawer.Attach(renderer, true);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the drawer lets go of the renderer before it is destroyed, and
        // the surface outlives the renderer that draws into it.
        drawer.Detach();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    backends::sdl::Picture Draw(const DrawList& list) {
        drawer.DrawAll(list, kW, kH);
        // SDL may queue draw calls; the flush carries them out on the surface before the pixels
        // are read.
        SDL_RenderFlush(renderer);
        backends::sdl::Picture p;
        EXPECT_TRUE(backends::sdl::ReadPixels(renderer, p)) << SDL_GetError();
        return p;
    }
    // Red alone is enough, as the tests draw only white on black.
    static bool Lit(Rgba p) { return p.r > 128; }

    fakes::TempDir dir;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Declared before drawer, which is built from it.
    backends::sdl::SdlText text;
    backends::sdl::DrawListRenderer drawer{text};
};

TEST_F(SoftwarePicture, ThinLinesKeepOneWidthWhereverTheyFall) {
    struct Case {
        float width;
        int pixels;
    };
    // Widths go to the nearest whole pixel, with 2.5 going up to 3.
    for (const Case c : {Case{0.6f, 1}, Case{1.2f, 1}, Case{1.6f, 2}, Case{2.5f, 3}}) {
        DrawList list;
        list.clearColor = {0, 0, 0, 1};
        // The same line at ten offsets through one pixel.
        for (int i = 0; i < 10; ++i) {
            DrawCommand d;
            d.kind = DrawKind::Rect;
            d.rect = {10.0f + 18.0f * static_cast<float>(i) + 0.1f * static_cast<float>(i), 0, c.width, kH};
            d.color = {1, 1, 1, 1};
            list.commands.push_back(d);
        }
        const backends::sdl::Picture p = Draw(list);
        for (int i = 0; i < 10; ++i) {
            int lit = 0;
            for (int x = 5 + 18 * i; x < 5 + 18 * i + 14; ++x) lit += Lit(p.At(x, 50)) ? 1 : 0;
            EXPECT_EQ(lit, c.pixels) << "width " << c.width << " at offset " << i;
        }
    }
}

TEST_F(SoftwarePicture, SlicedPictureKeepsItsEdgesAndStretchesTheMiddle) {
    // 12 x 12: a 3-pixel white frame around a clear middle.
    const std::string path = (dir.path() / "frame.bmp").string();
    ASSERT_TRUE(sdltest::WriteBmp(path, 12, 12, [](int x, int y) {
        const bool edge = x < 3 || y < 3 || x >= 9 || y >= 9;
        return edge ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    }));
    DrawList list;
    list.clearColor = {0, 0, 0, 1};
    DrawCommand d;
    d.kind = DrawKind::Sprite;
    // The command holds a pointer, so path has to outlive both draws.
    d.texture = &path;
    // Leaves 10 rows free above and below, so the rows are the same whether y counts from the top
    // or the bottom.
    d.rect = {20, 10, 160, 80};
    d.color = {1, 1, 1, 1};
    d.slice = 3;
    d.sliceSize = 6;  // edges drawn twice their size, however big the rect
    list.commands.push_back(d);
    const backends::sdl::Picture p = Draw(list);
    // Rect from x 20 to 180, rows 10 to 90 from the top: a 6-pixel frame, clear inside.
    const int y = 50;
    int left = 0, right = 0;
    for (int x = 20; x < 40; ++x) left += Lit(p.At(x, y)) ? 1 : 0;
    for (int x = 160; x < 180; ++x) right += Lit(p.At(x, y)) ? 1 : 0;
    EXPECT_EQ(left, 6);
    EXPECT_EQ(right, 6);
    int top = 0;
    for (int row = 10; row < 40; ++row) top += Lit(p.At(100, row)) ? 1 : 0;
    EXPECT_EQ(top, 6);
    EXPECT_FALSE(Lit(p.At(100, 50)));
    EXPECT_FALSE(Lit(p.At(19, 50)));
    // Stretched instead, the edge would be 40 pixels wide.
    d.slice = 0;
    d.sliceSize = 0;
    // The list holds its own copy of the command, so the changed d has to be put back.
    list.commands[0] = d;
    const backends::sdl::Picture q = Draw(list);
    int stretched = 0;
    for (int x = 20; x < 80; ++x) stretched += Lit(q.At(x, y)) ? 1 : 0;
    // Each source column now covers 160 / 12, about 13.3 pixels. The limit of 30 lies well above
    // the 6 of the sliced edge and leaves room for blending at the border.
    EXPECT_GT(stretched, 30);
}

}  // namespace
