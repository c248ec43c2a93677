#pragma once
// What changed between two frames' draw lists, as a few pixel boxes to redraw.
// No SDL in here: the comparison is plain data, so it is tested on its own.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/pixel_box.h"
#include "platform/text.h"

namespace backends::sdl {

// Pixels with the origin at the top left, as SDL counts them.
using engine::Intersection;
using engine::kBoxPixels;
using engine::MergeBoxes;
using engine::Overlaps;
using engine::PixelBox;
using engine::Union;

// A bottom-left pixel rectangle as the top-left boxes SDL wants, grown to whole pixels.
PixelBox ToPixelBox(const engine::Rect& r, int screenH);

// The whole pixels an unturned sprite or rect covers when drawn (top-left origin), edges
// rounded one by one; a rect thinner than a few pixels keeps its rounded width (at least one)
// about its centre, so the lines of a grid look alike wherever the fractions fall.
PixelBox SnappedBox(const engine::Rect& r, int screenH);
// The clip of a command as drawn: its edges rounded to the nearest pixel.
PixelBox ClipBox(const engine::Rect& r, int screenH);

// Where a text picture of the given size sits in its command's box (bottom-left
// origin), on whole pixels so the glyphs stay sharp.
engine::Rect TextPlacement(const engine::DrawCommand& c, float textW, float textH);

// Every pixel a command can touch: rotation, text running past its box, its clip and the screen.
// Text is measured with `text`; without one the label's box stands in.
PixelBox CommandBounds(const engine::DrawCommand& c, int screenW, int screenH, platform::ITextRasterizer* text);

// Remembers the last presented frame and tells what the next one changes.
class FrameDiff {
public:
    static constexpr std::size_t kMaxBoxes = 6;

    // Compares `list` with the frame recorded last, records `list` in its place and puts
    // the boxes to redraw in `dirty`: empty when the picture would not change, the whole
    // screen after Invalidate, a resize or a new clear colour.
    void Update(const engine::DrawList& list, int screenW, int screenH, platform::ITextRasterizer* text,
                std::vector<PixelBox>& dirty);
    // The next Update redraws everything (a new surface, lost contents).
    void Invalidate() { mValid = false; }
    // Bounds of each command of the recorded frame, in its order.
    std::span<const PixelBox> bounds() const { return mBounds; }

private:
    // A copy of one command: the draw list points at strings that may change or go. A picture's
    // path does not change where it lives, so the same pointer is the same picture and only
    // another pointer has its path compared; texts change in place and are always compared.
    struct Recorded {
        engine::DrawCommand command;  // its pointers are never followed; the texture one is compared
        std::string texture, text;
        bool hasText = false;
    };
    // Whether `c` puts the same pixels on screen as the recorded command: places are compared
    // as drawn (whole pixels, 8-bit colours), so a piece that falls less than a pixel draws nothing.
    static bool Same(const Recorded& r, const engine::DrawCommand& c, int screenH);
    static void Record(Recorded& r, const engine::DrawCommand& c);

    std::vector<Recorded> mLast;
    std::vector<PixelBox> mBounds;
    std::vector<PixelBox> mRaw;
    engine::Color mClear;
    int mW = 0, mH = 0;
    bool mValid = false;
};

// The boxes that going from `before` to `after` redraws (for tests and tools).
std::vector<PixelBox> DirtyBoxes(const engine::DrawList& before, const engine::DrawList& after, int screenW, int screenH,
                                 platform::ITextRasterizer* text = nullptr);

}  // namespace backends::sdl
