#pragma once
// Draws the engine's draw list on the page's 2D canvas: the list is packed into one float
// buffer (strings by number) and handed to the page in one call. Only the boxes where the
// packed commands differ from the last frame's are drawn again, as the desktop does: a piece
// falling on a phone's full-size canvas redraws the piece, not the screen. A frame equal to
// the last one is not drawn at all.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "engine/pixel_box.h"

namespace backends::web {

class WebText;

class WebCanvas {
public:
    // Floats per command: kind, x, y, w, h, clip x, y, w, h, r, g, b, a, rotation, slice,
    // slice size, string, font size, align, pivot x, pivot y, text line skip; then the
    // whole pixels it may touch: x0, y0, x1, y1 (top-left origin, x1 and y1 one past).
    static constexpr int kDrawnFloats = 22;
    static constexpr int kFloatsPerCommand = kDrawnFloats + 4;
    // More boxes than this are merged; past 60 % of the screen one box is drawn.
    static constexpr std::size_t kMaxBoxes = 6;

    explicit WebCanvas(WebText& text) : mText(text) {}

    // Sets the canvas's pixel size; the next Draw draws whatever it gets.
    void Resize(int pixelW, int pixelH);
    // Packs the list and draws what changed since the picture shown; the pixels drawn (0
    // when the picture is the same).
    long long Draw(const engine::DrawList& list);
    // The next Draw draws the whole canvas.
    void Invalidate() { mValid = false; }

    int pixelW() const { return mW; }
    int pixelH() const { return mH; }

private:
    int StringId(const std::string& s);
    void Pack(const engine::DrawCommand& c);
    // Where the boxes go this frame; false when nothing changed.
    bool Diff(bool whole);

    WebText& mText;
    int mW = 0, mH = 0;
    bool mValid = false;
    std::vector<float> mPacked, mShown;
    std::vector<engine::PixelBox> mBoxes;
    std::vector<int> mBoxInts;
    engine::Color mShownClear;
    std::unordered_map<std::string, int> mIds;
};

}  // namespace backends::web
