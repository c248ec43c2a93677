/*
 * Packs a draw list into fixed-size rows of floats and sends the buffer to the page when it
 * differs from the last one sent. Draw calls Pack for each command; Pack drops what cannot be
 * shown, turns the engine's upward y into the canvas's downward one and places boxes on pixels.
 * StringId gives a string the same number every time, so an unchanged picture packs to the same
 * bytes. Resize has to come first, as Draw does nothing while a side is zero.
 */
#include "backends/web/web_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/web/web_js.h"
#include "backends/web/web_text.h"
#include "engine/pixel_snap.h"

namespace backends::web {
namespace {

using engine::SnapSpan;

// A float holds whole numbers exactly up to 16777216, so below this limit rounding to whole pixels
// stays exact.
bool Finite(const engine::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           std::fabs(r.x) < 1e7f && std::fabs(r.y) < 1e7f && std::fabs(r.width) < 1e7f && std::fabs(r.height) < 1e7f;
}

}  // namespace

void WebCanvas::Resize(int pixelW, int pixelH) {
    // An unchanged size returns early, so the picture already shown still counts as valid.
    if (pixelW == mW && pixelH == mH) return;
    mW = pixelW;
    mH = pixelH;
    bf_canvas_resize(mW, mH);
    mValid = false;  // a resized canvas is cleared
}

int WebCanvas::StringId(const std::string& s) {
    if (auto it = mIds.find(s); it != mIds.end()) return it->second;
    const int id = bf_register_string(s.c_str());
    mIds.emplace(s, id);
    return id;
}

void WebCanvas::Pack(const engine::DrawCommand& c) {
    // The negated test also drops a NaN alpha.
    if (!(c.color.a > 0) || !Finite(c.rect)) return;
    // A clip width of zero or less means no clip, so its other fields are not checked.
    if (c.clip.width > 0 && !Finite(c.clip)) return;
    const float screenH = static_cast<float>(mH);
    const bool turned = c.rotation != 0 && std::isfinite(c.rotation);
    // On a screen 1000 high, a box at y 100 with height 50 has its top at 1000 - 150 = 850.
    float x = c.rect.x, top = screenH - (c.rect.y + c.rect.height), w = c.rect.width, h = c.rect.height;
    // An id of -1 tells the page there is no string, as for a sprite without a texture.
    float id = -1, lineSkip = 0;
    if (c.kind == engine::DrawKind::Text) {
        if (!c.text || c.text->empty() || c.fontSize <= 0) return;
        const WebText::Size size = mText.MeasureLines(*c.text, c.fontSize);
        if (!(size.width > 0)) return;
        // Where the text's own box sits in the label's box, whole pixels (as on the desktop).
        const int align = static_cast<int>(c.align);
        // Alignments count through three rows of three: 5 gives column 2 and row 1, which is right
        // and middle.
        const int column = align % 3, row = align / 3;
        const engine::Rect& r = c.rect;
        const float tx = column == 0 ? r.x : column == 1 ? r.x + (r.width - size.width) * 0.5f : r.xMax() - size.width;
        const float ty = row == 0 ? r.yMax() - size.height : row == 1 ? r.y + (r.height - size.height) * 0.5f : r.y;
        // A text 41 wide centred in a box at x 10, 100 wide, starts at 39.5 and is moved to 40.
        x = std::round(tx);
        top = screenH - (std::round(ty) + size.height);
        w = size.width;
        h = size.height;
        lineSkip = size.lineSkip;
        id = static_cast<float>(StringId(*c.text));
    } else {
        if (!(c.rect.width > 0 && c.rect.height > 0)) return;
        if (c.kind == engine::DrawKind::Sprite && c.texture) id = static_cast<float>(StringId(*c.texture));
        // A turned box keeps its exact edges, since they would not lie along the pixel grid
        // anyway.
        if (!turned) {
            float x0, x1, t0, t1;
            SnapSpan(c.rect.x, c.rect.x + c.rect.width, x0, x1);
            SnapSpan(screenH - (c.rect.y + c.rect.height), screenH - c.rect.y, t0, t1);
            x = x0;
            top = t0;
            w = x1 - x0;
            h = t1 - t0;
        }
    }
    float cx = 0, cy = 0, cw = 0, ch = 0;
    if (c.clip.width > 0) {
        // Clips end on whole pixels, like the desktop's.
        cx = std::round(c.clip.x);
        // The far edge is rounded, not the width, so clips that share an edge still meet. From
        // 10.4 with width 5.2, the edges are 10 and 16 and the width is 6.
        cw = std::round(c.clip.x + c.clip.width) - cx;
        cy = std::round(screenH - (c.clip.y + c.clip.height));
        ch = std::round(screenH - c.clip.y) - cy;
        // A clip that rounds away hides the command. Sent on, its zeros would look like no clip at
        // all.
        if (!(cw > 0 && ch > 0)) return;
    }
    // The pivot is the centre of the command's own box before any snapping, so a text turns about
    // its label's centre and not its own.
    const float pivotX = c.rect.x + c.rect.width * 0.5f, pivotY = screenH - (c.rect.y + c.rect.height * 0.5f);
    // The order and the count must match the header's list, as the page receives bare floats.
    const float packed[kFloatsPerCommand] = {static_cast<float>(c.kind),
                                             x, top, w, h,
                                             cx, cy, cw, ch,
                                             std::clamp(c.color.r, 0.0f, 1.0f), std::clamp(c.color.g, 0.0f, 1.0f),
                                             std::clamp(c.color.b, 0.0f, 1.0f), std::clamp(c.color.a, 0.0f, 1.0f),
                                             turned ? c.rotation : 0.0f,
                                             static_cast<float>(c.slice), static_cast<float>(c.sliceSize),
                                             id,
                                             static_cast<float>(c.fontSize),
                                             static_cast<float>(c.align),
                                             pivotX, pivotY,
                                             lineSkip};
    mPacked.insert(mPacked.end(), std::begin(packed), std::end(packed));
}

bool WebCanvas::Draw(const engine::DrawList& list) {
    if (mW <= 0 || mH <= 0) return false;
    mPacked.clear();
    for (const engine::DrawCommand& c : list.commands) Pack(c);
    const engine::Color& clear = list.clearColor;
    // The sizes are compared first, because memcmp reads that many floats from both buffers.
    const bool same = mValid && mPacked.size() == mShown.size() &&
                      std::memcmp(mPacked.data(), mShown.data(), mPacked.size() * sizeof(float)) == 0 &&
                      std::memcmp(&clear, &mShownClear, sizeof clear) == 0;
    if (same) return false;
    bf_draw(mPacked.data(), static_cast<int>(mPacked.size() / kFloatsPerCommand), clear.r, clear.g, clear.b);
    // Swapping keeps both buffers' memory for reuse; the old picture left in mPacked is cleared by
    // the next Draw.
    mShown.swap(mPacked);
    mShownClear = clear;
    mValid = true;
    return true;
}

}  // namespace backends::web
