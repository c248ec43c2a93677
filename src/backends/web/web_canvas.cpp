/*
 * Turns a frame's draw commands into flat floats and has the page redraw the parts that changed.
 * Draw runs Pack on the commands, which flips y to a top-left origin, snaps to pixels, drops what
 * cannot show and appends pixel bounds. Diff then compares mPacked with mShown, the list behind
 * the picture on the canvas, and fills mBoxes for bf_draw. After drawing, the two lists are
 * swapped. While mValid is false, as before the first draw or after a change of size, the whole
 * canvas is drawn.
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

// Besides NaN and infinity this refuses magnitudes of 1e7 and more, which keeps the later float
// arithmetic and the casts to int within range.
bool Finite(const engine::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           std::fabs(r.x) < 1e7f && std::fabs(r.y) < 1e7f && std::fabs(r.width) < 1e7f && std::fabs(r.height) < 1e7f;
}

// The whole pixels a packed command may touch: its box (turned about its pivot as the page
// turns it), a margin for smoothing, text's ink past its advance box, then its clip.
engine::PixelBox Bounds(const float* p, int screenW, int screenH) {
    float x0 = p[1], y0 = p[2], x1 = p[1] + p[3], y1 = p[2] + p[4];
    if (p[13] != 0) {
        // The angle is negated because y runs downwards here. With p[13] = 90, c is 0 and s is -1,
        // so a corner 10 to the right of the pivot lands 10 above it: counter-clockwise on screen.
        const float a = -p[13] * (3.14159265f / 180.0f), c = std::cos(a), s = std::sin(a);
        const float px = p[19], py = p[20];
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        x0 = y0 = 1e30f;
        x1 = y1 = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const float dx = xs[i] - px, dy = ys[i] - py;
            const float x = px + dx * c - dy * s, y = py + dx * s + dy * c;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    // Glyphs may reach past their advance (a j's tail, an italic's lean): a good share of the size.
    const float margin = p[0] == static_cast<float>(engine::DrawKind::Text) ? std::max(2.0f, std::ceil(p[17] * 0.2f)) : 1.0f;
    // Casting a float that int cannot hold is undefined, so the value is limited before the cast.
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e7f, 1.0e7f)); };
    engine::PixelBox b{clampInt(std::floor(x0 - margin)), clampInt(std::floor(y0 - margin)), clampInt(std::ceil(x1 + margin)),
                       clampInt(std::ceil(y1 + margin))};
    // A clip width of 0 stands for no clip, and the box is then cut by the screen alone.
    if (p[7] > 0) b = engine::Intersection(b, {clampInt(p[5]), clampInt(p[6]), clampInt(p[5] + p[7]), clampInt(p[6] + p[8])});
    return engine::Intersection(b, {0, 0, screenW, screenH});
}

}  // namespace

void WebCanvas::Resize(int pixelW, int pixelH) {
    if (pixelW == mW && pixelH == mH) return;
    mW = pixelW;
    mH = pixelH;
    bf_canvas_resize(mW, mH);
    mValid = false;  // a resized canvas is cleared
}

// Ids are kept for the canvas's lifetime, so a string crosses to the page once and equal strings
// pack to equal floats, which Diff relies on.
int WebCanvas::StringId(const std::string& s) {
    if (auto it = mIds.find(s); it != mIds.end()) return it->second;
    const int id = bf_register_string(s.c_str());
    mIds.emplace(s, id);
    return id;
}

void WebCanvas::Pack(const engine::DrawCommand& c) {
    // Written as a negated comparison so that a NaN alpha is dropped too.
    if (!(c.color.a > 0) || !Finite(c.rect)) return;
    if (c.clip.width > 0 && !Finite(c.clip)) return;
    const float screenH = static_cast<float>(mH);
    const bool turned = c.rotation != 0 && std::isfinite(c.rotation);
    // With a canvas 800 high, a rect at y 100 and height 50 gets top 800 - 150 = 650.
    float x = c.rect.x, top = screenH - (c.rect.y + c.rect.height), w = c.rect.width, h = c.rect.height;
    float id = -1, lineSkip = 0;
    if (c.kind == engine::DrawKind::Text) {
        if (!c.text || c.text->empty() || c.fontSize <= 0) return;
        const WebText::Size size = mText.MeasureLines(*c.text, c.fontSize);
        if (!(size.width > 0)) return;
        // Where the text's own box sits in the label's box, whole pixels (as on the desktop).
        const int align = static_cast<int>(c.align);
        // Alignments count row by row from the top left: 5 gives column 2 and row 1, right-aligned
        // at middle height. Row 0 uses yMax because the engine's y still points up here.
        const int column = align % 3, row = align / 3;
        const engine::Rect& r = c.rect;
        const float tx = column == 0 ? r.x : column == 1 ? r.x + (r.width - size.width) * 0.5f
                                                         : r.xMax() - size.width;
        const float ty = row == 0 ? r.yMax() - size.height : row == 1 ? r.y + (r.height - size.height) * 0.5f
                                                                      : r.y;
        x = std::round(tx);
        top = screenH - (std::round(ty) + size.height);
        w = size.width;
        h = size.height;
        lineSkip = size.lineSkip;
        id = static_cast<float>(StringId(*c.text));
    } else {
        if (!(c.rect.width > 0 && c.rect.height > 0)) return;
        if (c.kind == engine::DrawKind::Sprite && c.texture) id = static_cast<float>(StringId(*c.texture));
        // Edges are snapped as pairs, and width and height are taken from the snapped edges. A
        // turned rect keeps its exact size, as its sides no longer follow the pixel grid.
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
        // Both edges are rounded and then subtracted, so clips that share an edge still meet. From
        // x 0.4 and width 10.3 the edges become 0 and 11, width 11, where rounding the width
        // itself would give 10.
        cw = std::round(c.clip.x + c.clip.width) - cx;
        cy = std::round(screenH - (c.clip.y + c.clip.height));
        ch = std::round(screenH - c.clip.y) - cy;
        // A clip rounded down to nothing has to drop the command here: packed with width 0 it
        // would read as unclipped.
        if (!(cw > 0 && ch > 0)) return;
    }
    const float pivotX = c.rect.x + c.rect.width * 0.5f, pivotY = screenH - (c.rect.y + c.rect.height * 0.5f);
    // Bounds and the page read these by position, so the order must match the list at
    // kDrawnFloats. The last four floats stay 0 until the bounds are known.
    float packed[kFloatsPerCommand] = {static_cast<float>(c.kind),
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
    const engine::PixelBox b = Bounds(packed, mW, mH);
    // A command off the screen takes no slot. When one enters or leaves, those after it shift by
    // an index, and Diff may redraw them although they did not move.
    if (b.empty()) return;
    packed[kDrawnFloats] = static_cast<float>(b.x0);
    packed[kDrawnFloats + 1] = static_cast<float>(b.y0);
    packed[kDrawnFloats + 2] = static_cast<float>(b.x1);
    packed[kDrawnFloats + 3] = static_cast<float>(b.y1);
    mPacked.insert(mPacked.end(), std::begin(packed), std::end(packed));
}

namespace {

engine::PixelBox BoxAt(const std::vector<float>& packed, std::size_t i) {
    const float* p = packed.data() + i * WebCanvas::kFloatsPerCommand + WebCanvas::kDrawnFloats;
    return {static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]), static_cast<int>(p[3])};
}

}  // namespace

bool WebCanvas::Diff(bool whole) {
    mBoxes.clear();
    const engine::PixelBox screen{0, 0, mW, mH};
    if (whole) {
        mBoxes.push_back(screen);
        return true;
    }
    const std::size_t now = mPacked.size() / kFloatsPerCommand, before = mShown.size() / kFloatsPerCommand;
    // Command by command, as the desktop's frame diff: a changed one is redrawn where it was
    // and where it is; the drawn floats are the whole truth of what it puts on screen.
    for (std::size_t i = 0; i < std::max(now, before); ++i) {
        // Bytes are compared, so a harmless difference such as 0 against -0 costs a redraw but
        // never misses a change. When the lists differ in length, the extra commands count as
        // changed.
        if (i < now && i < before &&
            std::memcmp(mPacked.data() + i * kFloatsPerCommand, mShown.data() + i * kFloatsPerCommand,
                        kDrawnFloats * sizeof(float)) == 0)
            continue;
        if (i < before) mBoxes.push_back(BoxAt(mShown, i));
        if (i < now) mBoxes.push_back(BoxAt(mPacked, i));
    }
    if (mBoxes.empty()) return false;
    engine::MergeBoxes(mBoxes, kMaxBoxes);
    long long total = 0;
    for (const engine::PixelBox& b : mBoxes) total += b.area();
    // Compares in whole numbers: on a canvas of 1000 by 2000 pixels, boxes adding up to 1,200,000
    // or more become the one screen box.
    if (total * 10 >= screen.area() * 6) {
        mBoxes.assign(1, screen);  // one walk of the list is cheaper than many that cover most of it
    }
    return true;
}

long long WebCanvas::Draw(const engine::DrawList& list) {
    if (mW <= 0 || mH <= 0) return 0;
    mPacked.clear();
    for (const engine::DrawCommand& c : list.commands) Pack(c);
    const engine::Color& clear = list.clearColor;
    // The clear colour lies under everything, so a new one touches pixels that no command's box
    // covers.
    const bool whole = !mValid || std::memcmp(&clear, &mShownClear, sizeof clear) != 0;
    if (!Diff(whole)) return 0;
    mBoxInts.clear();
    long long pixels = 0;
    for (const engine::PixelBox& b : mBoxes) {
        mBoxInts.insert(mBoxInts.end(), {b.x0, b.y0, b.x1, b.y1});
        pixels += b.area();
    }
    bf_draw(mPacked.data(), static_cast<int>(mPacked.size() / kFloatsPerCommand), clear.r, clear.g, clear.b,
            mBoxInts.data(), static_cast<int>(mBoxes.size()));
    // Must follow bf_draw, which reads mPacked. Swapping also keeps both buffers' memory for the
    // next frame.
    mShown.swap(mPacked);
    mShownClear = clear;
    mValid = true;
    return pixels;
}

}  // namespace backends::web
