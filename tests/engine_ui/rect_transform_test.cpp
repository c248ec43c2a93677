/*
 * Checks how a rectangle is worked out from its parent, anchors, pivot, position and size, and how
 * setting its corners turns back into position and size. One table of layouts feeds both
 * directions, so the forward and the inverse calculation are held to the same numbers. The
 * remaining tests cover nesting, canvas scale, object scale and sizing along one axis. Coordinates
 * start at the bottom left with y going up.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/rect_transform.h"
#include "ui_test_world.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

// Compares within a few units of float rounding, since anchor fractions times canvas sizes need
// not come out exact.
void ExpectVec(Vec2 actual, Vec2 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

void ExpectRect(Rect actual, Rect expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// The first five vectors are the inputs and the rest is derived from them. offsetMin is
// anchoredPosition minus pivot times sizeDelta, and offsetMax is offsetMin plus sizeDelta. Each
// world corner is the anchor point in the parent plus its offset.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 offsetMin, offsetMax;
    Rect world;  // on a 1080 x 1920 canvas
};

// Last row, x axis: 8 - 0.25 * 20 = 3 and 3 + 20 = 23 are the offsets. The anchors lie at 270 and
// 810, so the box runs from 273 to 833, which is 560 wide. When both anchors are equal on an axis,
// sizeDelta is simply the size.
const LayoutCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {-100, -50}, {100, 50}, {440, 910, 200, 100}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10}, {-20, -10}, {20, 10, 1040, 1900}},
    {"top left corner", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {300, 120}, {30, -160}, {330, -40}, {30, 1760, 300, 120}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}, {50, 50}, {-50, 250}, {50, 50, 980, 200}},
    {"bottom right pivot", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {-110, 10}, {-10, 60}, {970, 10, 100, 50}},
    {"off-centre pivot in a span", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 0.75f}, {8, 4}, {20, 40}, {3, -26}, {23, 14}, {273, 934, 560, 40}},
};

class RectTransformLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectTransformLayout, OffsetsAndWorldRectFollowFromAnchorsPivotAndSize) {
    const LayoutCase& c = GetParam();
    uitest::World w;
    engine::Object* canvas = w.MakeCanvas();
    auto* rt = w.engine.CreateObject("Box", canvas)->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;

    ExpectVec(rt->offsetMin(), c.offsetMin);
    ExpectVec(rt->offsetMax(), c.offsetMax);
    ExpectRect(rt->WorldRect(), c.world);
    // rect() is measured from the pivot, not the parent: a 100 x 50 box with pivot {1, 0} starts
    // at x -100, y 0.
    ExpectRect(rt->rect(), {-c.pivot.x * c.world.width, -c.pivot.y * c.world.height, c.world.width, c.world.height});
}

TEST_P(RectTransformLayout, SettingOffsetsMovesPositionAndSize) {
    const LayoutCase& c = GetParam();
    uitest::World w;
    engine::Object* canvas = w.MakeCanvas();
    auto* rt = w.engine.CreateObject("Box", canvas)->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    // Start values unrelated to any row, so a setter that left position or size untouched would
    // show up.
    rt->anchoredPosition = {-333, 77};
    rt->sizeDelta = {12, 999};

    rt->SetOffsetMin(c.offsetMin);
    ExpectVec(rt->offsetMin(), c.offsetMin);
    rt->SetOffsetMax(c.offsetMax);
    ExpectVec(rt->offsetMin(), c.offsetMin);  // setting one corner keeps the other
    ExpectVec(rt->offsetMax(), c.offsetMax);
    ExpectVec(rt->anchoredPosition, c.anchoredPosition);
    ExpectVec(rt->sizeDelta, c.sizeDelta);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectTransformLayout, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "top
                             // left corner" becomes top_left_corner. The names must still differ
                             // after that, or registration fails.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(RectTransform, NestedRectsAnchorToTheirParentAndScaleWithTheCanvas) {
    uitest::World w;
    engine::Object* canvas = w.MakeCanvas(2);  // 540 x 960 canvas units
    engine::Object* panel = w.MakeBox("Panel", canvas, {100, 200, 400, 300});
    auto* child = w.engine.CreateObject("Child", panel)->AddComponent<RectTransform>();
    // In the 400 x 300 panel at (100, 200) the anchors span x 200 to 400 and y 350 to 500. The
    // 10-unit inset leaves 210 to 390 and 360 to 490, and screen pixels are twice that.
    child->SetAnchors({0.25f, 0.5f}, {0.75f, 1});
    child->SetOffsetMin({10, 10});
    child->SetOffsetMax({-10, -10});

    ExpectRect(child->WorldRect(), {210, 360, 180, 130});
    ExpectRect(child->ScreenRect(), {420, 720, 360, 260});

    auto* full = w.engine.CreateObject("Full", canvas)->AddComponent<RectTransform>();
    full->Stretch();
    ExpectRect(full->WorldRect(), {0, 0, 540, 960});
    ExpectRect(full->ScreenRect(), {0, 0, 1080, 1920});
}

TEST(RectTransform, ObjectScaleShrinksTheElementAndItsChildrenAboutThePivot) {
    uitest::World w;
    engine::Object* canvas = w.MakeCanvas();
    engine::Object* dialog = w.engine.CreateObject("Dialog", canvas);
    auto* rt = dialog->AddComponent<RectTransform>();
    // With anchors and pivot at their centred defaults the dialog sits at (340, 760) on the
    // canvas, around the point (540, 960).
    rt->sizeDelta = {400, 400};
    auto* inner = w.engine.CreateObject("Inner", dialog)->AddComponent<RectTransform>();
    inner->Stretch();
    inner->SetOffsetMin({20, 20});

    // Halving about that centre moves the corner to (440, 860). The inner margin of 20 shrinks to
    // 10 as well, and its 380 units become 190.
    dialog->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(rt->WorldRect(), {440, 860, 200, 200});
    ExpectRect(inner->WorldRect(), {450, 870, 190, 190});

    // Scale goes back to 1 first, so the next check measures the shift alone: 340 - 100 and 760 +
    // 50.
    dialog->SetLocalScale({1, 1, 1});
    dialog->SetLocalPosition({-100, 50, 0});
    ExpectRect(rt->WorldRect(), {240, 810, 400, 400});
}

TEST(RectTransform, SizeWithCurrentAnchorsIgnoresTheParentSpan) {
    uitest::World w;
    engine::Object* canvas = w.MakeCanvas();
    auto* rt = w.engine.CreateObject("Bar", canvas)->AddComponent<RectTransform>();
    // The anchors already span 0.5 * 1080 = 540, so a width of 300 needs a sizeDelta of -240.
    // Vertically they coincide and 80 is used as it is.
    rt->SetAnchors({0.1f, 0}, {0.6f, 0});
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_FLOAT_EQ(rt->rect().width, 300);
    EXPECT_FLOAT_EQ(rt->rect().height, 80);
}

}  // namespace
