// The mouse over buttons (desktop hover) and nine-sliced pictures in the draw list.
#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/canvas_group.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "ui_test_world.h"

namespace {

using engine::Button;
using engine::Color;
using engine::Object;

// The callback keeps the address of the counter, so the counter has to stay in place for as long
// as the button can be clicked.
Button* MakeButton(uitest::World& w, const char* name, Object* parent, engine::Rect r, int* clicks) {
    Object* obj = w.MakePicture(name, parent, r);
    auto* b = obj->AddComponent<Button>();
    b->onClick.Set([clicks] { ++*clicks; });
    return b;
}

// Needs an Image beside the button on the same object, which MakePicture provides; the result is
// not checked for null.
Color TintOf(const Button* b) { return b->object()->GetComponent<engine::Image>()->tint; }

// The order of the fields matters, since each initializer uses the ones before it: the world, the
// counters, the canvas, then the buttons. The buttons hold the addresses of the counters, so a
// copy of this struct would still count clicks in the original. A covers x from 100 to 300 and B
// from 700 to 900, both with y from 100 to 200.
struct HoverWorld {
    uitest::World w;
    int aClicks = 0, bClicks = 0;
    Object* canvas = w.MakeCanvas();
    Button* a = MakeButton(w, "A", canvas, {100, 100, 200, 100}, &aClicks);
    Button* b = MakeButton(w, "B", canvas, {700, 100, 200, 100}, &bClicks);
    HoverWorld() { w.Frame(); }
};

TEST(ButtonHover, FollowsThePointerAndLeavesWithIt) {
    HoverWorld h;
    struct Step {
        const char* what;
        bool over;  // pointer event, else the pointer leaves
        float x, y;
        bool aHovered, bHovered;
    };
    const Step steps[] = {
        {"over A", true, 150, 150, true, false},
        {"still over A", true, 160, 140, true, false},
        {"over B", true, 750, 150, false, true},
        {"between", true, 500, 150, false, false},
        {"back on B", true, 800, 120, false, true},
        {"leaves the window", false, 0, 0, false, false},
    };
    // All steps share one world, so each begins with the hover the step before left behind. Going
    // straight from A to B checks that one loses it and the other gains it within the same frame.
    for (const Step& s : steps) {
        if (s.over)
            h.w.Pointer(s.x, s.y);
        else
            h.w.PointerLeave();
        h.w.Frame();
        EXPECT_EQ(h.a->hovered(), s.aHovered) << s.what;
        EXPECT_EQ(h.b->hovered(), s.bHovered) << s.what;
        EXPECT_EQ(TintOf(h.a), s.aHovered ? h.a->hoverColor : h.a->normalColor) << s.what;
        EXPECT_EQ(TintOf(h.b), s.bHovered ? h.b->hoverColor : h.b->normalColor) << s.what;
    }
    EXPECT_EQ(h.aClicks + h.bClicks, 0);  // hovering never clicks
}

TEST(ButtonHover, PressShowsOverHoverAndClickStillWorks) {
    HoverWorld h;
    h.w.Pointer(150, 150);
    h.w.Down(150, 150);
    h.w.Frame();
    EXPECT_TRUE(h.a->hovered());
    // The button is hovered and pressed at once; hovered() still says so, but the pressed colour
    // wins.
    EXPECT_EQ(TintOf(h.a), h.a->pressedColor);
    h.w.Up(150, 150);
    h.w.Frame();
    EXPECT_EQ(h.aClicks, 1);
    // The lift ends the press but the pointer has not moved, so the tint falls back to the hover
    // colour and not to the normal one.
    EXPECT_EQ(TintOf(h.a), h.a->hoverColor);
}

TEST(ButtonHover, BlockedOrLockedButtonsShowNoHover) {
    HoverWorld h;
    // A backdrop over A takes the pointer, as it takes touches.
    h.w.MakePicture("Backdrop", h.canvas, {0, 0, 400, 400}, {0, 0, 0, 0.5f});
    // B lies outside the backdrop, which ends at x = 400, so its disabled colour below can only
    // come from the lock and not from being covered.
    h.b->object()->AddComponent<engine::CanvasGroup>()->interactable = false;
    h.w.Pointer(150, 150);
    h.w.Frame();
    EXPECT_FALSE(h.a->hovered());
    EXPECT_EQ(TintOf(h.a), h.a->normalColor);
    h.w.Pointer(750, 150);
    h.w.Frame();
    EXPECT_EQ(TintOf(h.b), h.b->disabledColor);
}

TEST(ButtonHover, TouchesAloneNeverHover) {
    HoverWorld h;
    h.w.Down(150, 150);
    h.w.Frame();
    // Ten pixels along and still inside A, so the lift below counts as a click.
    h.w.Move(160, 150);
    h.w.Frame();
    EXPECT_FALSE(h.w.engine.input().hasPointer());
    EXPECT_FALSE(h.a->hovered());
    h.w.Up(160, 150);
    h.w.Frame();
    EXPECT_EQ(h.aClicks, 1);
    EXPECT_EQ(TintOf(h.a), h.a->normalColor);
}

TEST(ButtonHover, AHiddenButtonForgetsItsHover) {
    HoverWorld h;
    h.w.Pointer(150, 150);
    h.w.Frame();
    ASSERT_TRUE(h.a->hovered());
    h.a->object()->SetActive(false);
    // No pointer event comes in this frame: the hover has to go because the object is inactive,
    // not because the pointer moved away.
    h.w.Frame();
    EXPECT_FALSE(h.a->hovered());
    h.a->object()->SetActive(true);
    h.w.Frame();  // the pointer is still there, so it is hovered again
    EXPECT_TRUE(h.a->hovered());
}

TEST(InputPointer, SetByPointerEventsClearedByLeaveAndReset) {
    engine::InputState in;
    EXPECT_FALSE(in.hasPointer());
    const platform::InputEvent move = platform::TouchEvent(platform::InputEventType::PointerMove, 0, 12, 34);
    in.BeginFrame(std::span(&move, 1));
    ASSERT_TRUE(in.hasPointer());
    EXPECT_EQ(in.pointerPosition().x, 12);
    EXPECT_EQ(in.pointerPosition().y, 34);
    EXPECT_EQ(in.touchCount(), 0);  // never a touch
    in.BeginFrame({});
    EXPECT_TRUE(in.hasPointer());  // stays where it was until it moves or leaves
    // Leaving carries no position, so only the type is set.
    platform::InputEvent leave;
    leave.type = platform::InputEventType::PointerLeave;
    in.BeginFrame(std::span(&leave, 1));
    EXPECT_FALSE(in.hasPointer());
    in.BeginFrame(std::span(&move, 1));
    // The pointer was set again just before, so this shows that Reset clears it without a leave
    // event.
    in.Reset();
    EXPECT_FALSE(in.hasPointer());
}

TEST(SlicedImage, DrawCommandCarriesTheSliceScaledAndHeldToHalfTheRect) {
    // Declared outside the loop because the images keep a pointer to it; it has to outlive each
    // world that draws it.
    const engine::Sprite panel{"panel", "ui/panel.bmp", 96, 96, 100};
    struct Case {
        const char* what;
        float slice, sliceUnits;
        engine::Rect rect;  // canvas units = pixels here
        bool sprite;
        float wantSlice, wantSize;
    };
    // The drawn size is held to half the shorter side, so that opposite borders never overlap. At
    // 400 by 300 the limit is 150 and 60 passes; at 400 by 80 it is 40, and two borders of 40 fill
    // the height exactly. The slice itself is not reduced. If the slice, the size or the sprite is
    // missing, both numbers come out as 0.
    const Case cases[] = {
        {"plain", 40, 60, {0, 0, 400, 300}, true, 40, 60},
        {"held to half the height", 40, 60, {0, 0, 400, 80}, true, 40, 40},
        {"no slice stretches", 0, 60, {0, 0, 400, 300}, true, 0, 0},
        {"no size stretches", 40, 0, {0, 0, 400, 300}, true, 0, 0},
        {"plain rect has nothing to slice", 40, 60, {0, 0, 400, 300}, false, 0, 0},
    };
    for (const Case& c : cases) {
        uitest::World w;
        Object* canvas = w.MakeCanvas();
        Object* obj = w.MakePicture("Panel", canvas, c.rect, {1, 1, 1, 1});
        auto* img = obj->GetComponent<engine::Image>();
        img->sprite = c.sprite ? &panel : nullptr;
        img->slice = c.slice;
        img->sliceUnits = c.sliceUnits;
        w.Frame();
        // A sliced picture is still one draw command that carries the slice numbers, not nine
        // separate ones.
        const auto draws = w.DrawsOf(obj);
        ASSERT_EQ(draws.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(draws[0]->slice, c.wantSlice) << c.what;
        EXPECT_FLOAT_EQ(draws[0]->sliceSize, c.wantSize) << c.what;
    }
}

}  // namespace
