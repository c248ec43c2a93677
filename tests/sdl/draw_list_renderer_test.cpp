#include "backends/sdl/draw_list_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/frame_diff.h"
#include "backends/sdl/picture.h"
#include "backends/sdl/sdl_text.h"
#include "fakes/temp_dir.h"
#include "sdl/sdl_test_util.h"

namespace {

using backends::sdl::DrawListRenderer;
using backends::sdl::FrameDiff;
using backends::sdl::Picture;
using backends::sdl::PixelBox;
using backends::sdl::Rgba;
using backends::sdl::SdlText;
using engine::Color;
using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;
using engine::Rect;

constexpr int kW = 120, kH = 200;

bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

testing::AssertionResult PixelIs(const Picture& p, int x, int yFromTop, Rgba expected) {
    const Rgba got = p.At(x, yFromTop);
    if (Near(got, expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << x << ", " << yFromTop << ") is " << int(got.r) << "," << int(got.g) << ","
                                       << int(got.b) << " not " << int(expected.r) << "," << int(expected.g) << ","
                                       << int(expected.b);
}

// A software renderer on a surface: the window surface when there is a window.
struct Target {
    // `direct`: the drawer fills the surface's pixels itself, as on the desktop's window surface;
    // otherwise every pixel goes through SDL's renderer.
    explicit Target(SDL_Surface* s, bool direct = false)
        : surface(s), renderer(SDL_CreateSoftwareRenderer(s)), drawer(text) {
        drawer.Attach(renderer, true, direct ? s : nullptr);
    }
    ~Target() {
        drawer.Detach();
        SDL_DestroyRenderer(renderer);
    }
    Picture Read() {
        SDL_RenderFlush(renderer);
        Picture p;
        EXPECT_TRUE(backends::sdl::ReadPixels(renderer, p)) << SDL_GetError();
        return p;
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SdlText text;
    DrawListRenderer drawer;
};

class DrawListPicture : public testing::Test {
protected:
    void SetUp() override {
        sdltest::UseVirtualDevices();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // As the desktop's software path does: SDL's own pixels, not a GL texture behind them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window = SDL_CreateWindow("picture test", 0, 0, kW, kH, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        ASSERT_EQ(surface->w, kW);
        onWindow = std::make_unique<Target>(surface, true);
        ASSERT_NE(onWindow->renderer, nullptr) << SDL_GetError();

        // Left half white, right half clear: the sprite's alpha must survive loading.
        picturePath = (dir / "half.bmp").string();
        ASSERT_TRUE(sdltest::WriteBmp(picturePath, 8, 8, [](int x, int) {
            return x < 4 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
        }));
    }
    void TearDown() override {
        onWindow.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static DrawCommand Fill(Rect r, Color c) {
        DrawCommand d;
        d.kind = DrawKind::Rect;
        d.rect = r;
        d.color = c;
        return d;
    }

    // A little of everything, in bottom-left pixels.
    DrawList Scene() {
        DrawList list;
        list.clearColor = {0.1f, 0.1f, 0.1f, 1};
        list.commands.push_back(Fill({0, 0, 40, 30}, {1, 0, 0, 1}));  // red, bottom left corner
        DrawCommand sprite = Fill({60, 0, 40, 40}, {0, 1, 0, 1});     // green where the picture is opaque
        sprite.kind = DrawKind::Sprite;
        sprite.texture = &picturePath;
        list.commands.push_back(sprite);
        list.commands.push_back(Fill({20, 0, 40, 30}, {0, 0, 1, 0.5f}));  // half see-through blue over the red
        DrawCommand clipped = Fill({0, 100, 120, 50}, {1, 1, 0, 1});
        clipped.clip = {10, 110, 30, 30};
        list.commands.push_back(clipped);
        DrawCommand turned = Fill({80, 100, 20, 20}, {1, 0, 1, 1});
        turned.rotation = 45;
        list.commands.push_back(turned);
        DrawCommand text;
        text.kind = DrawKind::Text;
        text.rect = {0, 150, 120, 50};
        text.text = &label;
        text.fontSize = 24;
        text.color = {1, 1, 1, 1};
        list.commands.push_back(text);
        return list;
    }

    fakes::TempDir dir;
    std::string picturePath;
    std::string label = "Hi";
    SDL_Window* window = nullptr;
    std::unique_ptr<Target> onWindow;
};

TEST_F(DrawListPicture, CommandsLandWhereTheBottomLeftOriginPutsThem) {
    const DrawList list = Scene();
    onWindow->drawer.DrawAll(list, kW, kH);
    const Picture p = onWindow->Read();
    backends::sdl::SaveBmp(p, sdltest::OutputDir() + "sdl_draw_list_picture.bmp");

    const Rgba background{26, 26, 26, 255};
    EXPECT_TRUE(PixelIs(p, 5, kH - 5, {255, 0, 0, 255}));     // red, by the bottom edge
    EXPECT_TRUE(PixelIs(p, 5, 5, background));                // and not by the top one
    EXPECT_TRUE(PixelIs(p, 30, kH - 5, {128, 0, 128, 255}));  // blue blended half over red
    EXPECT_TRUE(PixelIs(p, 50, kH - 5, {13, 13, 141, 255}));  // and half over the background
    EXPECT_TRUE(PixelIs(p, 65, kH - 20, {0, 255, 0, 255}));   // the picture's opaque half, tinted
    EXPECT_TRUE(PixelIs(p, 95, kH - 20, background));         // its clear half
    EXPECT_TRUE(PixelIs(p, 25, 75, {255, 255, 0, 255}));      // yellow inside its clip
    EXPECT_TRUE(PixelIs(p, 5, 75, background));               // and nothing outside it
    EXPECT_TRUE(PixelIs(p, 60, 75, background));
    EXPECT_TRUE(PixelIs(p, 90, 90, {255, 0, 255, 255}));  // the turned square's centre
    EXPECT_TRUE(PixelIs(p, 81, 81, background));          // its corners turned away

    // The label's glyphs are in its box (the top 50 rows) and nowhere else is white.
    int inBox = 0, elsewhere = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (Near(p.At(x, y), {255, 255, 255, 255}, 40)) ++(y < 50 ? inBox : elsewhere);
    EXPECT_GT(inBox, 20);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(DrawListPicture, RedrawingOnlyTheChangedBoxesGivesTheFullPicture) {
    DrawList before = Scene();
    FrameDiff diff;
    std::vector<PixelBox> dirty;
    diff.Update(before, kW, kH, &onWindow->text, dirty);
    onWindow->drawer.DrawBoxes(before, dirty, diff.bounds(), kW, kH);

    DrawList after = Scene();
    after.commands[0].rect.x += 5;                     // red moves under the blue
    after.commands[2].color = {0, 0, 1, 0.8f};         // the blue thickens
    after.commands[3].clip.width = 20;                 // the clip narrows
    after.commands.erase(after.commands.begin() + 4);  // the turned square goes, the label moves up one place
    label = "Yo";
    diff.Update(after, kW, kH, &onWindow->text, dirty);
    ASSERT_FALSE(dirty.empty());
    const std::vector<PixelBox> wholeScreen{PixelBox{0, 0, kW, kH}};
    ASSERT_NE(dirty, wholeScreen) << "the change should not need the whole screen";
    onWindow->drawer.DrawBoxes(after, dirty, diff.bounds(), kW, kH);
    const Picture patched = onWindow->Read();

    SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, onWindow->surface->format->format);
    ASSERT_NE(fresh, nullptr);
    {
        Target reference(fresh);  // every pixel through SDL, where the patched one fills the surface itself
        reference.drawer.DrawAll(after, kW, kH);
        const Picture whole = reference.Read();
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (!(patched.At(x, y) == whole.At(x, y))) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
    SDL_FreeSurface(fresh);
}

TEST_F(DrawListPicture, AMissingPictureIsSkippedAndTheRestDrawn) {
    const std::string missing = (dir / "nope.bmp").string();
    DrawList list;
    list.clearColor = {0, 0, 0, 1};
    DrawCommand ghost = Fill({0, 0, 120, 200}, {1, 1, 1, 1});
    ghost.kind = DrawKind::Sprite;
    ghost.texture = &missing;
    list.commands = {ghost, Fill({0, 0, 10, 10}, {0, 0, 1, 1})};
    onWindow->drawer.DrawAll(list, kW, kH);
    onWindow->drawer.DrawAll(list, kW, kH);  // tried once, remembered as missing
    const Picture p = onWindow->Read();
    EXPECT_TRUE(PixelIs(p, 60, 100, {0, 0, 0, 255}));
    EXPECT_TRUE(PixelIs(p, 5, kH - 5, {0, 0, 255, 255}));
    EXPECT_EQ(onWindow->drawer.textureCount(), 1u);
}

// A picture growing frame by frame (a dialog popping in) keeps the copies it is drawn at now,
// not one per size it passed through; a copy drawn every frame at one size stays.
TEST_F(DrawListPicture, ScaledCopiesOfAGrowingPictureDoNotPileUp) {
    DrawCommand still = Fill({0, 0, 40, 40}, {1, 1, 1, 1});
    still.kind = DrawKind::Sprite;
    still.texture = &picturePath;
    DrawCommand growing = still;
    growing.rect.x = 60;
    for (int frame = 0; frame < 20; ++frame) {
        growing.rect.width = growing.rect.height = static_cast<float>(20 + frame);
        DrawList list;
        list.commands = {still, growing};
        onWindow->drawer.DrawAll(list, kW, kH);
        onWindow->drawer.EndFrame();
    }
    EXPECT_LE(onWindow->drawer.scaledCount(), 3u);  // the still one, this frame's size and the last
    EXPECT_GE(onWindow->drawer.scaledCount(), 2u);
}

TEST_F(DrawListPicture, TextPicturesAreMeasuredSizeAndMadeOnce) {
    SdlText& text = onWindow->text;
    const platform::TextSize one = text.Measure("cdef", 20);
    const platform::TextSize two = text.Measure("ab\ncdef", 20);
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(two.width, one.width);  // the widest line
    EXPECT_GT(two.height, one.height * 1.5f);
    EXPECT_GT(text.Measure("cdef", 40).width, one.width * 1.8f);

    const SdlText::Picture pic = text.Get(onWindow->renderer, "ab\ncdef", 20, engine::TextAlign::UpperRight);
    ASSERT_NE(pic.texture, nullptr);
    EXPECT_EQ(pic.width, static_cast<int>(two.width));
    EXPECT_EQ(pic.height, static_cast<int>(two.height));
    const SdlText::Picture line = text.Get(onWindow->renderer, "cdef", 20, engine::TextAlign::MiddleCenter);
    EXPECT_EQ(line.width, static_cast<int>(one.width));
    EXPECT_EQ(line.height, static_cast<int>(one.height));
    const std::size_t cached = text.cachedCount();
    EXPECT_EQ(text.Get(onWindow->renderer, "ab\ncdef", 20, engine::TextAlign::UpperRight).texture, pic.texture);
    EXPECT_EQ(text.cachedCount(), cached);
}

}  // namespace
