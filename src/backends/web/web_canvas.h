#pragma once
// Draws the engine's draw list on the page's 2D canvas: the list is packed into one float
// buffer (strings by number) and handed to the page in one call. A frame whose buffer equals
// the last one drawn is not drawn at all, so a still picture costs no canvas work.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"

namespace backends::web {

class WebText;

class WebCanvas {
public:
    // Floats per command: kind, x, y, w, h, clip x, y, w, h, r, g, b, a, rotation, slice,
    // slice size, string, font size, align, pivot x, pivot y, text line skip.
    static constexpr int kFloatsPerCommand = 22;

    explicit WebCanvas(WebText& text) : mText(text) {}

    // Sets the canvas's pixel size; the next Draw draws whatever it gets.
    void Resize(int pixelW, int pixelH);
    // Packs the list and draws it unless it is the picture already shown; true when drawn.
    bool Draw(const engine::DrawList& list);

    int pixelW() const { return mW; }
    int pixelH() const { return mH; }

private:
    int StringId(const std::string& s);
    void Pack(const engine::DrawCommand& c);

    WebText& mText;
    int mW = 0, mH = 0;
    bool mValid = false;
    std::vector<float> mPacked, mShown;
    engine::Color mShownClear;
    std::unordered_map<std::string, int> mIds;
};

}  // namespace backends::web
