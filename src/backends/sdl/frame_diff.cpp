/*
 * Finds which pixels differ between two draw lists by pairing their commands by index. Update
 * walks both lists: Same weighs a new command against its recorded copy, and where they differ
 * both the old bounds and the new ones from CommandBounds go into mRaw, as the old place must be
 * cleared and the new one drawn. Record then stores the command for later calls. The gathered
 * boxes are merged and handed out, or the whole screen when they cover too much of it. Incoming
 * rects have a bottom-left origin and boxes a top-left one, so the box helpers flip y.
 */
#include "backends/sdl/frame_diff.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/pixel_snap.h"

namespace backends::sdl {
namespace {

// Far enough off screen to be harmless, small enough for int arithmetic.
constexpr float kFar = 1.0e7f;

// Casting a float beyond int's range is undefined, so values are clamped first. NaN passes through
// clamp, hence the Finite check ToPixelBox makes before this.
float Tame(float v) { return std::clamp(v, -kFar, kFar); }

bool Finite(const engine::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The axis-aligned box around `r` turned by `degrees` (counter-clockwise) about `pivot`.
engine::Rect Rotated(const engine::Rect& r, engine::Vec2 pivot, float degrees) {
    const float a = degrees * (3.14159265f / 180.0f);
    const float c = std::cos(a), s = std::sin(a);
    const engine::Vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}};
    // A 100 by 20 rect at the origin turned 90 degrees about its centre (50, 10): corner (0, 0)
    // lands on (60, -40) and (100, 20) on (40, 60), so the box is 20 wide and 100 high.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const engine::Vec2& p : corners) {
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;
        const float x = pivot.x + dx * c - dy * s, y = pivot.y + dx * s + dy * c;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

using engine::SnapSpan;

// Rects this far out are never drawn; within it every snapped edge is a whole float that an int holds.
bool Drawable(const engine::Rect& r) {
    return Finite(r) && std::fabs(r.x) < kFar && std::fabs(r.y) < kFar && std::fabs(r.width) < kFar &&
           std::fabs(r.height) < kFar;
}

int To8(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool SameColor8(const engine::Color& a, const engine::Color& b) {
    return a == b || (To8(a.r) == To8(b.r) && To8(a.g) == To8(b.g) && To8(a.b) == To8(b.b) && To8(a.a) == To8(b.a));
}

}  // namespace

PixelBox ToPixelBox(const engine::Rect& r, int screenH) {
    if (!Finite(r)) return {};
    const float top = static_cast<float>(screenH) - (r.y + r.height);
    const float bottom = static_cast<float>(screenH) - r.y;
    // Start edges go down and end edges up, so a part-covered pixel counts: x 3.2 with width 4
    // gives 3 to 8.
    PixelBox b{static_cast<int>(std::floor(Tame(r.x))), static_cast<int>(std::floor(Tame(top))),
               static_cast<int>(std::ceil(Tame(r.x + r.width))), static_cast<int>(std::ceil(Tame(bottom)))};
    return b.empty() ? PixelBox{} : b;
}

PixelBox SnappedBox(const engine::Rect& r, int screenH) {
    if (!Drawable(r)) return {};
    float x0 = 0, x1 = 0, top = 0, bottom = 0;
    SnapSpan(r.x, r.x + r.width, x0, x1);
    SnapSpan(static_cast<float>(screenH) - (r.y + r.height), static_cast<float>(screenH) - r.y, top, bottom);
    return {static_cast<int>(x0), static_cast<int>(top), static_cast<int>(x1), static_cast<int>(bottom)};
}

PixelBox ClipBox(const engine::Rect& r, int screenH) {
    if (!Drawable(r)) return {};
    const long x0 = std::lround(r.x), x1 = std::lround(r.x + r.width);
    // Flipped before rounding, since lround sends halves away from zero: with y 2.5 on a screen
    // 100 high the bottom edge is 97.5 and becomes 98, where rounding y first would give 97.
    const long y0 = std::lround(static_cast<float>(screenH) - (r.y + r.height)), y1 = std::lround(static_cast<float>(screenH) - r.y);
    PixelBox b{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    return b.empty() ? PixelBox{} : b;
}

engine::Rect TextPlacement(const engine::DrawCommand& c, float textW, float textH) {
    const int align = static_cast<int>(c.align);
    // Align 5 gives column 2 and row 1: right edge, middle height.
    const int column = align % 3, row = align / 3;  // TextAlign runs upper row first, left to right
    const engine::Rect& r = c.rect;
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - textW) * 0.5f
                                                    : r.xMax() - textW;
    const float y = row == 0 ? r.yMax() - textH : row == 1 ? r.y + (r.height - textH) * 0.5f
                                                           : r.y;
    return {std::round(x), std::round(y), textW, textH};
}

PixelBox CommandBounds(const engine::DrawCommand& c, int screenW, int screenH, platform::ITextRasterizer* text) {
    if (c.color.a <= 0) return {};
    engine::Rect area = c.rect;
    if (c.kind == engine::DrawKind::Text) {
        if (!c.text || c.text->empty() || c.fontSize <= 0) return {};
        if (text) {
            const platform::TextSize size = text->Measure(*c.text, c.fontSize);
            area = TextPlacement(c, size.width, size.height);
        }
    } else if (!(c.rect.width > 0 && c.rect.height > 0)) {
        // The test above is negated so that a NaN size ends here too.
        return {};
    }
    if (!Finite(area)) return {};
    if (c.rotation != 0 && std::isfinite(c.rotation)) {
        const engine::Vec2 pivot{c.rect.x + c.rect.width * 0.5f, c.rect.y + c.rect.height * 0.5f};
        area = Rotated(area, pivot, c.rotation);
    }
    PixelBox b = ToPixelBox(area, screenH);
    // Must come before the slack: a zero box grown by one on each side would become 2 by 2 pixels.
    if (b.empty()) return {};
    // A pixel of slack for filtering and the rounding of float rects inside SDL.
    b = {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
    // A clip without width means no clip. It is applied after the slack so that the extra pixel
    // does not reach past it.
    if (c.clip.width > 0) b = Intersection(b, ToPixelBox(c.clip, screenH));
    return Intersection(b, {0, 0, screenW, screenH});
}

bool FrameDiff::Same(const Recorded& r, const engine::DrawCommand& c, int screenH) {
    const engine::DrawCommand& o = r.command;
    if (o.kind != c.kind || o.ui != c.ui || !SameColor8(o.color, c.color) || o.rotation != c.rotation ||
        o.fontSize != c.fontSize || o.align != c.align || o.slice != c.slice || o.sliceSize != c.sliceSize)
        return false;
    if (!(o.rect == c.rect)) {
        // Text lands on rounded places of its measured size, and turned pictures are placed by
        // SDL in floats: those compare exactly. The rest is drawn on its snapped box.
        if (c.kind == engine::DrawKind::Text || c.rotation != 0 || !Drawable(o.rect) || !Drawable(c.rect)) return false;
        // Rects without area draw nothing, so two of them are equal however far apart they lie.
        const bool drawn = o.rect.width > 0 && o.rect.height > 0;
        if (drawn != (c.rect.width > 0 && c.rect.height > 0)) return false;
        if (drawn && !(SnappedBox(o.rect, screenH) == SnappedBox(c.rect, screenH))) return false;
    }
    if (!(o.clip == c.clip)) {
        const bool clipped = o.clip.width > 0;
        if (clipped != (c.clip.width > 0)) return false;
        if (clipped && (!Drawable(o.clip) || !Drawable(c.clip) || !(ClipBox(o.clip, screenH) == ClipBox(c.clip, screenH))))
            return false;
    }
    if ((o.texture != nullptr) != (c.texture != nullptr) || (c.texture && c.texture != o.texture && r.texture != *c.texture))
        return false;
    // The recorded text pointer is null, so hasText tells a missing text from an empty one.
    if (r.hasText != (c.text != nullptr) || (c.text && r.text != *c.text)) return false;
    return true;
}

void FrameDiff::Record(Recorded& r, const engine::DrawCommand& c) {
    r.command = c;
    r.command.text = nullptr;
    r.hasText = c.text != nullptr;
    // assign() keeps the string's buffer, so a warm frame allocates nothing
    if (c.texture) r.texture.assign(*c.texture);
    if (c.text) r.text.assign(*c.text);
}

void FrameDiff::Update(const engine::DrawList& list, int screenW, int screenH, platform::ITextRasterizer* text,
                       std::vector<PixelBox>& dirty) {
    dirty.clear();
    mRaw.clear();
    const bool whole = !mValid || screenW != mW || screenH != mH || !(list.clearColor == mClear);
    // mBounds is cut to the command count at each Update while mLast is not, so its size is the
    // last frame's count.
    const std::size_t now = list.commands.size(), before = mBounds.size();
    if (mLast.size() < now) mLast.resize(now);  // never shrunk: its strings keep their buffers
    mBounds.resize(std::max(now, before));
    for (std::size_t i = 0; i < std::max(now, before); ++i) {
        // An equal command is not recorded again, so the comparison stays with the place last
        // recorded: moves of a fraction of a pixel add up until the snapped box changes, rather
        // than being lost one by one.
        if (!whole && i < now && i < before && Same(mLast[i], list.commands[i], screenH)) continue;
        // Commands past the end of the new list only give up their old box: going from 5 to 3,
        // those at 3 and 4 are cleared. This has to run before mBounds[i] is overwritten below.
        if (i < before && !mBounds[i].empty()) mRaw.push_back(mBounds[i]);
        if (i < now) {
            const engine::DrawCommand& c = list.commands[i];
            mBounds[i] = CommandBounds(c, screenW, screenH, text);
            if (!mBounds[i].empty()) mRaw.push_back(mBounds[i]);
            Record(mLast[i], c);
        }
    }
    mBounds.resize(now);
    mValid = true;
    mW = screenW;
    mH = screenH;
    mClear = list.clearColor;

    const PixelBox screen{0, 0, screenW, screenH};
    // The frame is already recorded here, so the next change of size still forces a whole redraw.
    if (screen.empty()) return;
    if (whole) {
        dirty.push_back(screen);
        return;
    }
    if (mRaw.empty()) return;
    MergeBoxes(mRaw, kMaxBoxes);
    long long total = 0;
    // On a 1000 by 500 screen the limit below is 300000 pixels, 60 percent. Areas are summed, so a
    // pixel shared by two boxes counts twice.
    for (const PixelBox& b : mRaw) total += b.area();
    // Past this much, one box is cheaper than walking the list once per box.
    if (total * 10 >= screen.area() * 6) {
        dirty.push_back(screen);
        return;
    }
    dirty.assign(mRaw.begin(), mRaw.end());
}

std::vector<PixelBox> DirtyBoxes(const engine::DrawList& before, const engine::DrawList& after, int screenW, int screenH,
                                 platform::ITextRasterizer* text) {
    FrameDiff diff;
    std::vector<PixelBox> boxes;
    diff.Update(before, screenW, screenH, text, boxes);
    // A new FrameDiff is not valid, so the first call yields the whole screen; this one clears
    // that and leaves the difference.
    diff.Update(after, screenW, screenH, text, boxes);
    return boxes;
}

}  // namespace backends::sdl
