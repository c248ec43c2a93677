/*
 * Feeds raw touch and wheel events to a headless engine and checks which button clicks, how its
 * picture is tinted, and how a scroll view drags, stops and clips. Each test builds its own world,
 * lays out rects measured from the lower-left corner, queues input and calls Frame to deliver it.
 * Results come back through click counters bound to the buttons, the content's scroll offset and
 * the engine's draw list, so a check belongs after the Frame that processes its input.
 */
#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/canvas_group.h"
#include "engine/scroll_view.h"
#include "engine/text_label.h"
#include "engine/ui_system.h"
#include "ui_test_world.h"

namespace {

using engine::Button;
using engine::Object;

// The callback keeps the raw pointer, so the counter must stay alive for as long as the button can
// be clicked. A picture is made rather than a bare box because the Image is what rays hit and what
// takes the tint.
Button* MakeButton(uitest::World& w, const char* name, Object* parent, engine::Rect r, int* clicks) {
    Object* obj = w.MakePicture(name, parent, r);
    auto* b = obj->AddComponent<Button>();
    b->onClick.Set([clicks] { ++*clicks; });
    return b;
}

// Ways to lay a picture over a button: later in the same canvas, in a canvas of higher sorting
// order, or with zero alpha.
enum class Backdrop { SameCanvasOver,
                      HigherCanvasMadeFirst,
                      TransparentOver };

class ButtonUnderBackdrop : public ::testing::TestWithParam<Backdrop> {};

TEST_P(ButtonUnderBackdrop, CoveredButtonGetsNoClickUncoveredOneDoes) {
    uitest::World w;
    // Scale factor 1, sorting order 5, against order 0 for the canvas below. Making it first means
    // it can only win by its sorting order, since creation order would favour the other canvas.
    Object* top = GetParam() == Backdrop::HigherCanvasMadeFirst ? w.MakeCanvas(1, 5) : nullptr;
    Object* canvas = w.MakeCanvas();
    int covered = 0, open = 0;
    MakeButton(w, "Covered", canvas, {100, 100, 200, 100}, &covered);
    MakeButton(w, "Open", canvas, {700, 100, 200, 100}, &open);
    // Spans x 0..540, so it covers the first button (100..300) and leaves the second (700..900)
    // free. On the shared canvas it is created last, which puts it above the buttons.
    Object* backdrop = w.MakePicture("Backdrop", top ? top : canvas, {0, 0, 540, 1920});
    // An invisible picture still blocks: whether rays hit it depends on raycastTarget, not on
    // alpha.
    if (GetParam() == Backdrop::TransparentOver) backdrop->GetComponent<engine::Image>()->color.a = 0;

    w.Tap(150, 150);
    w.Tap(750, 150);
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(open, 1);

    // A backdrop that lets rays through blocks nothing.
    backdrop->GetComponent<engine::Image>()->raycastTarget = false;
    w.Tap(150, 150);
    EXPECT_EQ(covered, 1);
}

INSTANTIATE_TEST_SUITE_P(Backdrops, ButtonUnderBackdrop,
                         ::testing::Values(Backdrop::SameCanvasOver, Backdrop::HigherCanvasMadeFirst, Backdrop::TransparentOver));

TEST(ButtonClick, FiresOnReleaseOverTheSameButtonOnly) {
    uitest::World w;
    Object* canvas = w.MakeCanvas();
    int a = 0, b = 0;
    MakeButton(w, "A", canvas, {100, 100, 200, 100}, &a);
    MakeButton(w, "B", canvas, {400, 100, 200, 100}, &b);

    // The press lands on A (x 100..300) and the release on B (x 400..600). Summing both counters
    // catches a click credited to either one.
    w.Down(150, 150);
    w.Frame();
    EXPECT_EQ(a, 0) << "a press alone does not click";
    w.Move(450, 150);
    w.Frame();
    w.Up(450, 150);
    w.Frame();
    EXPECT_EQ(a + b, 0) << "released over another button";

    // A label on top of a button does not catch the touch; the button under it clicks.
    Object* label = w.MakeBox("Label", w.engine.FindObject("A"), {0, 0, 200, 100});
    // The label's rect is relative to A and fills it, so the tap at (150, 150) lies inside both.
    label->AddComponent<engine::TextLabel>()->text = "Play";
    w.Tap(150, 150);
    EXPECT_EQ(a, 1);
}

// One row of the lock table. The name becomes the test's suffix, so it must be unique and use just
// letters, digits and underscores, as GoogleTest requires.
struct LockCase {
    const char* name;
    bool buttonInteractable;
    bool groupInteractable;
    bool buttonEnabled;
    bool clicks;
};

class ButtonLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(ButtonLock, OnlyAnInteractableButtonUnderInteractableGroupsClicks) {
    const LockCase& c = GetParam();
    uitest::World w;
    Object* canvas = w.MakeCanvas();
    Object* panel = w.MakeBox("Panel", canvas, {0, 0, 1080, 1920});
    // The outer group is left interactable and is merely faded later; the inner one carries the
    // case's setting.
    auto* outer = panel->AddComponent<engine::CanvasGroup>();
    Object* inner = w.MakeBox("Inner", panel, {0, 0, 1080, 1920});
    inner->AddComponent<engine::CanvasGroup>()->interactable = c.groupInteractable;
    int clicks = 0;
    Button* b = MakeButton(w, "B", inner, {100, 100, 200, 100}, &clicks);
    b->interactable = c.buttonInteractable;
    b->SetEnabled(c.buttonEnabled);
    outer->alpha = 0.5f;  // fading has nothing to do with it

    w.Tap(150, 150);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
}

// Each row that blocks the click turns off exactly one of the three switches, so a failing row
// points at its cause. The "open" row is the control.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonLock,
                         ::testing::Values(LockCase{"open", true, true, true, true},
                                           LockCase{"button_not_interactable", false, true, true, false},
                                           LockCase{"group_not_interactable", true, false, true, false},
                                           LockCase{"button_disabled", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonTint, TargetPictureShowsPressedAndDisabledColours) {
    uitest::World w;
    Object* canvas = w.MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(w, "B", canvas, {100, 100, 200, 100}, &clicks);
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->disabledColor = {1, 1, 1, 0.25f};

    w.Frame();
    // An ASSERT, because the next line indexes element 0. DrawsOf returns pointers into the
    // engine's draw list, so the test asks for them again after each Frame instead of keeping
    // them.
    ASSERT_EQ(w.DrawsOf(b->object()).size(), 1u);
    EXPECT_EQ(w.DrawsOf(b->object())[0]->color, (engine::Color{1, 1, 1, 1}));
    w.Down(150, 150);
    w.Frame();
    EXPECT_EQ(w.DrawsOf(b->object())[0]->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    w.Up(150, 150);
    w.Frame();
    EXPECT_EQ(w.DrawsOf(b->object())[0]->color, (engine::Color{1, 1, 1, 1}));
    // Quiet (a back end at rest may skip its frames) only once the picture has its tint.
    EXPECT_TRUE(b->quiet());
    b->interactable = false;
    // The changed flag ends the quiet state at once, while the new tint reaches the picture in the
    // next Frame. A back end that skips frames while quiet therefore still runs the one that shows
    // it.
    EXPECT_FALSE(b->quiet());
    w.Frame();
    EXPECT_TRUE(b->quiet());
    EXPECT_EQ(w.DrawsOf(b->object())[0]->color, (engine::Color{1, 1, 1, 0.25f}));
}

// A 600 x 800 viewport at (100, 400) holding a 2000-unit list with a button at its top.
struct ListScene {
    // Must stay the first member: the initialisers of canvas, viewport and list run in declaration
    // order and use it.
    uitest::World w;
    Object* canvas = w.MakeCanvas();
    Object* viewport = w.MakePicture("Viewport", canvas, {100, 400, 600, 800});
    engine::ScrollView* list = viewport->AddComponent<engine::ScrollView>();
    engine::RectTransform* content = nullptr;
    Object* item = nullptr;
    Object* lastItem = nullptr;
    int clicks = 0;

    ListScene() {
        Object* c = w.engine.CreateObject("Content", viewport);
        content = c->AddComponent<engine::RectTransform>();
        // Anchored to the viewport's top edge across its full width. With the pivot at the top, a
        // size delta of {0, 2000} gives the viewport's width of 600 and hangs 2000 units down from
        // y 1200 to -800. A child at local y 1800 thus sits at 1000 on screen.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 2000};
        list->content = content;
        item = MakeButton(w, "Item", c, {0, 1800, 600, 200}, &clicks)->object();  // spans 1000..1200 on screen
        lastItem = w.MakePicture("Last", c, {0, 0, 600, 200});                    // spans -800..-600, out of view
    }
    // How far the content has moved up: 0 shows its top, and 2000 - 800 = 1200 shows its bottom.
    float scrolled() const { return content->anchoredPosition.y; }
};

TEST(ScrollView, PressThatMovesFarBecomesADragAndDoesNotClick) {
    ListScene s;
    // A small wobble is still a tap.
    s.w.Down(400, 1100);
    s.w.Frame();
    // 5 across and 15 up is a travel of about 16 units, still short of a drag.
    s.w.Move(405, 1115);
    s.w.Frame();
    s.w.Up(405, 1115);
    s.w.Frame();
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FLOAT_EQ(s.scrolled(), 0);

    s.w.Down(400, 1100);
    s.w.Frame();
    s.w.Move(400, 1400);
    s.w.Frame();
    // 1400 - 1100 = 300: the whole travel counts, with nothing taken off for the distance needed
    // to start the drag.
    EXPECT_FLOAT_EQ(s.scrolled(), 300) << "the content follows the finger from where it went down";
    s.w.Move(400, 1350);
    s.w.Frame();
    EXPECT_FLOAT_EQ(s.scrolled(), 250);
    s.w.Up(400, 1350);
    s.w.Frame();
    EXPECT_EQ(s.clicks, 1) << "a drag is no click";
}

TEST(ScrollView, DragAndWheelStopAtTheEndsOfTheContent) {
    ListScene s;
    s.w.Down(400, 500);
    s.w.Frame();
    // Pulls 1400 units up, more than the 1200 available, so the offset has to stop at the end.
    s.w.Move(400, 1900);
    s.w.Frame();
    s.w.Up(400, 1900);
    s.w.Frame();
    EXPECT_FLOAT_EQ(s.scrolled(), 1200) << "2000 of content in an 800 viewport";
    EXPECT_FLOAT_EQ(s.list->verticalNormalizedPosition(), 0);

    s.w.Wheel(1, 400, 800);  // away from the user: toward the top
    s.w.Frame();
    EXPECT_FLOAT_EQ(s.scrolled(), 1200 - s.list->scrollSensitivity);
    s.w.Wheel(100, 400, 800);
    s.w.Frame();
    EXPECT_FLOAT_EQ(s.scrolled(), 0);
    EXPECT_FLOAT_EQ(s.list->verticalNormalizedPosition(), 1);

    // x 1000 lies right of the viewport (100..700). The step is negative because the list is
    // already at its top, where a step the other way would change nothing even if it were
    // delivered.
    s.w.Wheel(-1, 1000, 800);  // beside the list: nothing to scroll
    s.w.Frame();
    EXPECT_FLOAT_EQ(s.scrolled(), 0);
}

TEST(ScrollView, ChildrenAreClippedToTheViewportInDrawingAndTouch) {
    ListScene s;
    s.w.Frame();
    const engine::Rect viewport{100, 400, 600, 800};
    ASSERT_EQ(s.w.DrawsOf(s.item).size(), 1u);
    EXPECT_EQ(s.w.DrawsOf(s.item)[0]->clip, viewport);
    // In a draw command a clip of zero width stands for no clipping.
    EXPECT_EQ(s.w.DrawsOf(s.viewport)[0]->clip.width, 0) << "the viewport itself is not clipped";
    EXPECT_EQ(s.w.DrawsOf(s.lastItem).size(), 0u) << "wholly outside the viewport";

    // Scrolled out of sight, the item neither draws nor catches touches where it now lies.
    s.list->ScrollBy(300);
    s.w.Frame();
    // Scrolled by 300, the item spans 1300..1500. The point at 1400 is inside its rect but above
    // the viewport's top edge at 1200, so just the clip can reject it.
    EXPECT_EQ(engine::UiRaycast(s.w.engine, {400, 1400}), nullptr);
    s.w.Tap(400, 1400);
    EXPECT_EQ(s.clicks, 0);
    EXPECT_EQ(s.w.DrawsOf(s.lastItem).size(), 0u);
    s.list->ScrollBy(1000);
    s.w.Frame();
    // At the full scroll of 1200 the last item spans 400..600, the bottom strip of the viewport.
    ASSERT_EQ(s.w.DrawsOf(s.lastItem).size(), 1u);
    EXPECT_EQ(s.w.DrawsOf(s.lastItem)[0]->clip, viewport);
}

}  // namespace
