/*
 * Checks how two draw lists become the pixel boxes that must be drawn again. DirtyBoxes compares
 * two lists handed to it, while FrameDiff keeps the last frame between Update calls, so there the
 * order of calls decides the result. CommandBounds gives the pixels one command can touch, and
 * MergeBoxes cuts a list of boxes down to a few. Rects count y up from the bottom, boxes count
 * rows down from the top, and x1 and y1 lie just outside a box. Many checks ask for coverage or a
 * limit, not for exact boxes.
 */
#include "backends/sdl/frame_diff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using backends::sdl::CommandBounds;
using backends::sdl::DirtyBoxes;
using backends::sdl::FrameDiff;
using backends::sdl::MergeBoxes;
using backends::sdl::PixelBox;
using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;
using engine::Rect;

// A rect's y to y + height becomes rows 400 - y - height to 400 - y, which is how the expected
// boxes below are worked out.
constexpr int kW = 200, kH = 400;
const PixelBox kScreen{0, 0, kW, kH};

// Every character is 10 x 20 pixels.
class FixedFont : public platform::ITextRasterizer {
public:
    // The size argument is ignored, so 10 characters are 100 pixels at every font size.
    platform::TextSize Measure(std::string_view text, int) override { return {10.0f * static_cast<float>(text.size()), 20.0f}; }
};

DrawCommand Fill(Rect r, engine::Color c = {1, 0, 0, 1}) {
    DrawCommand d;
    d.kind = DrawKind::Rect;
    d.rect = r;
    d.color = c;
    return d;
}

// The command holds only the pointer, so the string must outlive the lists it is put in, and a
// later change to it shows through the command.
DrawCommand Label(Rect r, const std::string* text, engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    DrawCommand d;
    d.kind = DrawKind::Text;
    d.rect = r;
    d.text = text;
    d.fontSize = 20;
    d.align = align;
    return d;
}

// Different boxes may cover different pixels of the target. An empty target counts as covered even
// by no boxes, so a useful target has some area.
bool Covers(const std::vector<PixelBox>& boxes, const PixelBox& target) {
    // Every pixel of target lies in some box.
    for (int y = target.y0; y < target.y1; ++y)
        for (int x = target.x0; x < target.x1; ++x) {
            bool in = false;
            for (const PixelBox& b : boxes) in = in || (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1);
            if (!in) return false;
        }
    return true;
}

// Overlapping pixels count once per box, so this is the cost of drawing, not the area of the
// union.
long long Area(const std::vector<PixelBox>& boxes) {
    long long a = 0;
    for (const PixelBox& b : boxes) a += b.area();
    return a;
}

TEST(FrameDiff, AnIdenticalFrameDrawsNothingEvenThroughOtherStrings) {
    // Equal text in separate objects: the addresses differ, so a comparison by pointer would
    // report both commands as changed.
    const std::string textureA = "blocks/1.bmp", textureB = "blocks/1.bmp";
    const std::string labelA = "SCORE", labelB = "SCORE";
    DrawList a, b;
    a.commands = {Fill({10, 10, 20, 20}), Label({0, 300, 200, 40}, &labelA)};
    a.commands[0].kind = DrawKind::Sprite;
    a.commands[0].texture = &textureA;
    b.commands = a.commands;
    b.commands[0].texture = &textureB;
    b.commands[1].text = &labelB;
    EXPECT_TRUE(DirtyBoxes(a, b, kW, kH).empty());
}

TEST(FrameDiff, AMovedRectRedrawsWhereItWasAndWhereItIsOnly) {
    DrawList a, b;
    const Rect still{150, 350, 40, 40};
    a.commands = {Fill({10, 10, 20, 20}), Fill(still, {0, 1, 0, 1})};
    b.commands = {Fill({40, 10, 20, 20}), Fill(still, {0, 1, 0, 1})};
    const auto boxes = DirtyBoxes(a, b, kW, kH);
    ASSERT_FALSE(boxes.empty());
    // Bottom-left rects: y 10..30 is rows 370..390 from the top.
    EXPECT_TRUE(Covers(boxes, {10, 370, 30, 390}));
    EXPECT_TRUE(Covers(boxes, {40, 370, 60, 390}));
    // The still rect is rows 10 to 50 from the top, so one box around everything on the screen
    // would fail here.
    for (const PixelBox& box : boxes) EXPECT_FALSE(backends::sdl::Overlaps(box, {150, 10, 190, 50}));
    // The two places are 400 pixels each, or 1000 as one box from x 10 to 60, so 1800 leaves room
    // for a small margin only.
    EXPECT_LT(Area(boxes), 60 * 30);
}

TEST(FrameDiff, EachVisibleDifferenceRedraws) {
    const std::string texture = "ui/panel.bmp", other = "ui/back.bmp";
    DrawCommand base = Fill({50, 50, 40, 40});
    base.kind = DrawKind::Sprite;
    base.texture = &texture;
    struct Case {
        const char* what;
        // Lambdas without captures turn into plain function pointers, so the second texture has to
        // come in as an argument.
        void (*change)(DrawCommand&, const std::string& other);
    };
    const Case cases[] = {
        {"colour", [](DrawCommand& c, const std::string&) { c.color.a = 0.5f; }},
        {"rect", [](DrawCommand& c, const std::string&) { c.rect.width += 1; }},
        {"rotation", [](DrawCommand& c, const std::string&) { c.rotation = 10; }},
        {"texture", [](DrawCommand& c, const std::string& o) { c.texture = &o; }},
        {"no texture", [](DrawCommand& c, const std::string&) { c.texture = nullptr; }},
        {"kind", [](DrawCommand& c, const std::string&) { c.kind = DrawKind::Rect; }},
        {"clip", [](DrawCommand& c, const std::string&) { c.clip = {0, 0, 70, 70}; }},
    };
    for (const Case& c : cases) {
        DrawList a, b;
        a.commands = {base};
        b.commands = {base};
        c.change(b.commands[0], other);
        const auto boxes = DirtyBoxes(a, b, kW, kH);
        // The rect is columns 50 to 90 and rows 310 to 350. The square checked is its top-left
        // quarter, which the clip case cuts away completely: a clip up to y 70 leaves only rows
        // 330 and below.
        EXPECT_TRUE(Covers(boxes, {50, 310, 70, 330})) << c.what;  // inside the rect either way
    }
}

// Pictures are compared as drawn: a change that leaves every pixel where it was draws nothing.
TEST(FrameDiff, ChangesBelowAPixelOrAColourStepDrawNothing) {
    struct Case {
        const char* what;
        DrawCommand after;
        bool redraws;
    };
    // The edges 50.2 and 90.2 round to 50 and 90, so they have some room to move before a pixel
    // changes.
    const DrawCommand base = Fill({50.2f, 50.2f, 40, 40}, {0.5f, 0.5f, 0.5f, 1});
    DrawCommand fallen = base, fallenFar = base, line = Fill({20, 20, 1.2f, 100}), lineMoved = line, faded = base,
                fadedMore = base, turned = base, turnedMoved = base, clipped = base, clippedMore = base;
    fallen.rect.y -= 0.25f;     // 50.2 -> 49.95: both edges round to the same rows
    fallenFar.rect.y -= 0.8f;   // 49.4 rounds to another row
    lineMoved.rect.x += 0.2f;   // a thin line keeps its one pixel column
    faded.color.a = 0.999f;     // still 255 of 255
    fadedMore.color.a = 0.99f;  // 252
    turned.rotation = 5;
    turnedMoved.rotation = 5;
    turnedMoved.rect.y -= 0.25f;  // SDL places turned pictures in floats
    // The clip's right edge rounds to 70 both for 70.2 and for 70.4.
    clipped.clip = {0, 0, 70.2f, 70};
    clippedMore.clip = {0, 0, 70.4f, 70};
    const Case cases[] = {
        {"fell a quarter pixel", fallen, false},
        {"fell across a pixel edge", fallenFar, true},
        {"line moved a fifth", lineMoved, false},
        {"alpha within a step", faded, false},
        {"alpha a few steps", fadedMore, true},
        {"turned picture moved", turnedMoved, true},
        {"clip within a pixel", clippedMore, false},
    };
    for (const Case& c : cases) {
        DrawList a, b;
        // The command before is picked by the traits of the one after, so only the small change
        // differs. A turned picture compared with the upright base would redraw because of its
        // angle alone.
        const bool fromTurned = c.after.rotation != 0, fromClipped = c.after.clip.width > 0;
        const bool isLine = c.after.rect.width < 4;
        a.commands = {isLine ? line : fromTurned ? turned
                                  : fromClipped  ? clipped
                                                 : base};
        b.commands = {c.after};
        EXPECT_EQ(!DirtyBoxes(a, b, kW, kH).empty(), c.redraws) << c.what;
    }
}

TEST(FrameDiff, TextIsComparedByContentNotByPointer) {
    // Labels hand out a pointer to their own string, which then changes in place.
    std::string score = "100";
    DrawList list;
    list.commands = {Label({0, 0, 200, 40}, &score)};
    FrameDiff diff;
    std::vector<PixelBox> dirty;
    diff.Update(list, kW, kH, nullptr, dirty);
    // The first frame marked the whole screen, so an empty result here also shows that Update
    // replaces what the vector held.
    diff.Update(list, kW, kH, nullptr, dirty);
    EXPECT_TRUE(dirty.empty());
    // The list still points at the same string, so a diff that kept only the pointer would read
    // "200" for both frames and miss the change.
    score = "200";
    diff.Update(list, kW, kH, nullptr, dirty);
    EXPECT_TRUE(Covers(dirty, {0, 360, 200, 400}));
}

TEST(FrameDiff, WholeScreenAfterResizeNewClearColourOrInvalidate) {
    DrawList list;
    list.commands = {Fill({10, 10, 20, 20})};
    FrameDiff diff;
    std::vector<PixelBox> dirty;
    diff.Update(list, kW, kH, nullptr, dirty);
    EXPECT_EQ(dirty, std::vector<PixelBox>{kScreen});  // the first frame

    diff.Update(list, kW + 1, kH, nullptr, dirty);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(dirty, (std::vector<PixelBox>{{0, 0, kW + 1, kH}}));

    list.clearColor = {0, 0, 0, 1};
    diff.Update(list, kW, kH, nullptr, dirty);
    EXPECT_EQ(dirty, std::vector<PixelBox>{kScreen});

    // Nothing changed since the call before, so a full redraw lasts one frame.
    diff.Update(list, kW, kH, nullptr, dirty);
    EXPECT_TRUE(dirty.empty());
    // The list equals the last frame's, so without this call the result would be empty again.
    diff.Invalidate();
    diff.Update(list, kW, kH, nullptr, dirty);
    EXPECT_EQ(dirty, std::vector<PixelBox>{kScreen});
}

TEST(FrameDiff, RemovedAndAddedCommandsRedrawTheirPlace) {
    DrawList one, two;
    one.commands = {Fill({0, 0, 10, 10})};
    two.commands = {Fill({0, 0, 10, 10}), Fill({100, 100, 10, 10})};
    // The second rect is rows 290 to 300. Both directions expect it, because a removed command has
    // to be painted over just as a new one has to be drawn.
    EXPECT_TRUE(Covers(DirtyBoxes(one, two, kW, kH), {100, 290, 110, 300}));
    EXPECT_TRUE(Covers(DirtyBoxes(two, one, kW, kH), {100, 290, 110, 300}));
}

TEST(FrameDiff, BoundsFollowRotationTextAndClip) {
    FixedFont font;
    // A square turned 45 degrees reaches sqrt(2) times as far from its centre.
    DrawCommand turned = Fill({90, 190, 20, 20});
    turned.rotation = 45;
    // The centre is x 100 and half the diagonal is 10 * 1.414 = 14.1, so the square reaches from
    // 85.9 to 114.1. Larger bounds pass, but smaller ones would leave old pixels behind.
    const PixelBox t = CommandBounds(turned, kW, kH, nullptr);
    EXPECT_LE(t.x0, 86);
    EXPECT_GE(t.x1, 114);

    // "WIDE LABEL" is 100 pixels; right-aligned in a 40 pixel box it runs out to the left.
    const std::string wide = "WIDE LABEL";
    // The text ends at x 140 and starts at 140 - 100 = 40, far outside its own rect. Up to two
    // pixels beyond the right end are accepted.
    const PixelBox text = CommandBounds(Label({100, 100, 40, 40}, &wide, engine::TextAlign::MiddleRight), kW, kH, &font);
    EXPECT_LE(text.x0, 40);
    EXPECT_GE(text.x1, 140);
    EXPECT_LE(text.x1, 142);

    // A scroll view's content is cut to the view, and the screen cuts everything.
    DrawCommand clipped = Fill({0, 0, 200, 400});
    clipped.clip = {20, 20, 50, 50};
    EXPECT_EQ(CommandBounds(clipped, kW, kH, nullptr), (PixelBox{20, 330, 70, 380}));
    EXPECT_EQ(CommandBounds(Fill({-50, -50, 500, 1000}), kW, kH, nullptr), kScreen);
}

TEST(FrameDiff, NothingDrawnMeansNothingToRedraw) {
    const std::string empty;
    DrawCommand invisible = Fill({10, 10, 20, 20}, {1, 1, 1, 0});
    DrawCommand nan = Fill({std::nanf(""), 10, 20, 20});
    // A NaN edge has no place on the screen, so it has to give an empty box just as zero alpha or
    // zero width does.
    for (const DrawCommand& c : {invisible, nan, Label({10, 10, 20, 20}, &empty), Fill({10, 10, 0, 20})})
        EXPECT_TRUE(CommandBounds(c, kW, kH, nullptr).empty());

    // A rect that stays NaN differs from itself every frame, yet must not keep the screen busy.
    DrawList list;
    list.commands = {nan};
    FrameDiff diff;
    std::vector<PixelBox> dirty;
    // The first call marks the whole screen anyway, so only the second shows what the NaN does.
    diff.Update(list, kW, kH, nullptr, dirty);
    diff.Update(list, kW, kH, nullptr, dirty);
    EXPECT_TRUE(dirty.empty());
}

TEST(FrameDiff, ManyScatteredChangesBecomeAFewBoxesThatStillCoverThem) {
    std::vector<PixelBox> boxes;
    // The steps of 37 and 53 scatter the 6 x 6 boxes, and the remainders keep each one inside the
    // 200 x 400 screen.
    for (int i = 0; i < 40; ++i) boxes.push_back({(i * 37) % 190, (i * 53) % 390, (i * 37) % 190 + 6, (i * 53) % 390 + 6});
    const std::vector<PixelBox> originals = boxes;
    MergeBoxes(boxes, 5);
    EXPECT_LE(boxes.size(), 5u);
    for (const PixelBox& o : originals) EXPECT_TRUE(Covers(boxes, o));

    // Two boxes side by side are one box for free; far apart ones stay apart.
    std::vector<PixelBox> pair{{0, 0, 10, 10}, {10, 0, 20, 10}, {100, 100, 110, 110}};
    // Three boxes are under the limit of 5, so joining depends on cost: the first two take 200
    // pixels apart or joined, while a box reaching the third would take 110 x 110 = 12100.
    MergeBoxes(pair, 5);
    EXPECT_EQ(pair, (std::vector<PixelBox>{{0, 0, 20, 10}, {100, 100, 110, 110}}));
    // A falling piece's two rows: the little their box adds costs less than drawing the cells
    // they share twice.
    std::vector<PixelBox> rows{{0, 0, 100, 37}, {33, 32, 68, 69}};
    // The areas are 3700 and 1295 with 175 pixels shared, and the joined box is 6900, so the rule
    // accepts some extra area.
    MergeBoxes(rows, 5);
    EXPECT_EQ(rows, (std::vector<PixelBox>{{0, 0, 100, 69}}));
}

TEST(FrameDiff, MostOfTheScreenChangingRedrawsItWhole) {
    DrawList a, b;
    a.commands = {Fill({0, 0, 200, 300})};
    b.commands = {Fill({0, 0, 200, 300}, {0, 0, 1, 1})};
    // The change covers 60000 of 80000 pixels, and the untouched top 100 rows are redrawn with it.
    EXPECT_EQ(DirtyBoxes(a, b, kW, kH), std::vector<PixelBox>{kScreen});
}

}  // namespace
