/*
 * Checks the list of draw commands the engine builds in a frame, for UI canvases and for world
 * sprites. The tests build objects through uitest::World, run Frame(), then read an object's
 * commands with DrawsOf or its place in the list with DrawIndexOf, where -1 means it was not
 * drawn. A change to an object shows only after another Frame(), so one must come between a change
 * and the next look. SpriteScene and CharCounter give a known camera and known text widths, so
 * that the expected pixels can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/canvas_group.h"
#include "engine/sprite_renderer.h"
#include "engine/text_label.h"
#include "platform/text.h"
#include "ui_test_world.h"

namespace {

using engine::Object;

TEST(CanvasGroupAlpha, MultipliesThroughNestedGroupsIntoPictures) {
    uitest::World w;
    Object* canvas = w.MakeCanvas();
    Object* outer = w.MakeBox("Outer", canvas, {0, 0, 500, 500});
    outer->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    Object* inner = w.MakeBox("Inner", outer, {0, 0, 500, 500});
    auto* innerGroup = inner->AddComponent<engine::CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Object* picture = w.MakePicture("Picture", inner, {10, 10, 50, 50}, {1, 0, 0, 0.8f});
    Object* label = w.MakeBox("Label", inner, {10, 100, 200, 50});
    auto* text = label->AddComponent<engine::TextLabel>();
    text->text = "Score";
    Object* beside = w.MakePicture("Beside", outer, {100, 10, 50, 50});

    w.Frame();
    ASSERT_EQ(w.DrawsOf(picture).size(), 1u);
    // 0.8 of the picture times 0.5 for each of the two groups. Only alpha is faded; red stays at
    // 1.
    EXPECT_FLOAT_EQ(w.DrawsOf(picture)[0]->color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(w.DrawsOf(picture)[0]->color.r, 1);
    EXPECT_FLOAT_EQ(w.DrawsOf(label)[0]->color.a, 0.25f);
    EXPECT_FLOAT_EQ(w.DrawsOf(beside)[0]->color.a, 0.5f);

    innerGroup->alpha = 0;
    w.Frame();
    // At alpha 0 no command is made at all, rather than an invisible one.
    EXPECT_TRUE(w.DrawsOf(picture).empty());
    EXPECT_TRUE(w.DrawsOf(label).empty());
    EXPECT_EQ(w.DrawsOf(beside).size(), 1u);

    innerGroup->SetEnabled(false);  // a disabled group fades nothing
    w.Frame();
    // The inner group's alpha is still 0, so the picture coming back shows that the group is
    // skipped, while the outer 0.5 still applies.
    EXPECT_FLOAT_EQ(w.DrawsOf(picture)[0]->color.a, 0.8f * 0.5f);
}

TEST(CanvasDraw, HierarchyOrderWithinACanvasAndSortingOrderAcrossCanvases) {
    uitest::World w;
    Object* front = w.MakeCanvas(1, 10);  // made first, drawn last
    Object* back = w.MakeCanvas(1, 0);
    Object* a = w.MakePicture("A", back, {0, 0, 10, 10});
    Object* b = w.MakePicture("B", a, {0, 0, 10, 10});
    Object* c = w.MakePicture("C", back, {0, 0, 10, 10});
    Object* d = w.MakePicture("D", front, {0, 0, 10, 10});
    Object* hidden = w.MakePicture("Hidden", back, {0, 0, 10, 10});
    hidden->SetActive(false);
    Object* off = w.MakePicture("Off", back, {0, 0, 10, 10});
    off->GetComponent<engine::Image>()->SetEnabled(false);

    w.Frame();
    // A parent is drawn before its child, and the child before the parent's next sibling, so the
    // order is A, B, C.
    EXPECT_LT(w.DrawIndexOf(a), w.DrawIndexOf(b));
    EXPECT_LT(w.DrawIndexOf(b), w.DrawIndexOf(c));
    EXPECT_LT(w.DrawIndexOf(c), w.DrawIndexOf(d));
    EXPECT_EQ(w.DrawIndexOf(hidden), -1);
    EXPECT_EQ(w.DrawIndexOf(off), -1);
    for (const auto& cmd : w.engine.drawList().commands) EXPECT_TRUE(cmd.ui);

    c->SetAsFirstSibling();
    w.Frame();
    EXPECT_LT(w.DrawIndexOf(c), w.DrawIndexOf(a));
}

// Ten pixels of width per character at a 20 px font, in proportion at other sizes.
struct CharCounter : platform::ITextRasterizer {
    platform::TextSize Measure(std::string_view text, int fontSizePx) override {
        return {static_cast<float>(text.size()) * static_cast<float>(fontSizePx) * 0.5f, static_cast<float>(fontSizePx)};
    }
};

TEST(CanvasDraw, ALabelThatShrinksToFitKeepsItsSizeUntilTheLineIsTooWide) {
    struct Case {
        const char* text;
        bool shrink;
        int fontSize;
    };
    // The box is 200 px wide at a scale of 1: 20 characters fit at 20 px.
    const Case cases[] = {{"short", true, 20},
                          {"exactly twenty chars", true, 20},
                          {"forty characters, twice as wide as fits", true, 10},
                          {"forty characters, twice as wide as fits", false, 20}};
    // The long text has 39 characters: 390 px wide at size 20, 214.5 at 11 and 195 at 10, so 10 is
    // the largest whole size that fits. The text of 20 characters is exactly 200 px wide and must
    // not shrink.
    for (const Case& c : cases) {
        uitest::World w;
        CharCounter counter;
        w.engine.SetTextRasterizer(&counter);
        Object* obj = w.MakeBox("Message", w.MakeCanvas(1), {0, 0, 200, 50});
        auto* label = obj->AddComponent<engine::TextLabel>();
        label->text = c.text;
        label->fontSize = 20;
        label->shrinkToFit = c.shrink;
        w.Frame();
        ASSERT_EQ(w.DrawsOf(obj).size(), 1u) << c.text;
        EXPECT_EQ(w.DrawsOf(obj)[0]->fontSize, c.fontSize) << c.text;
        // The counter is declared after the world and so destroyed before it; the engine must not
        // be left with its address.
        w.engine.SetTextRasterizer(nullptr);
    }
}

TEST(CanvasDraw, TextIsSizedInPixelsAndPointsAtTheLabelsString) {
    uitest::World w;
    Object* canvas = w.MakeCanvas(0.5f);
    Object* obj = w.MakeBox("Title", canvas, {100, 200, 600, 100});
    auto* label = obj->AddComponent<engine::TextLabel>();
    label->text = "Game over";
    label->fontSize = 60;
    label->alignment = engine::TextAlign::UpperLeft;
    label->color = {0, 1, 0, 1};

    w.Frame();
    ASSERT_EQ(w.DrawsOf(obj).size(), 1u);
    const engine::DrawCommand& cmd = *w.DrawsOf(obj)[0];
    EXPECT_EQ(cmd.kind, engine::DrawKind::Text);
    // The command holds the address of the label's own string, not a copy, so the label must
    // outlive any use of the command's text.
    EXPECT_EQ(cmd.text, &label->text);
    EXPECT_EQ(cmd.fontSize, 30);
    EXPECT_EQ(cmd.align, engine::TextAlign::UpperLeft);
    // The canvas scale of 0.5 halves position and size alike, just as it turns the font size of 60
    // into 30.
    EXPECT_EQ(cmd.rect, (engine::Rect{50, 100, 300, 50}));
    EXPECT_EQ(cmd.color, (engine::Color{0, 1, 0, 1}));
}

struct SpriteScene {
    uitest::World w;
    // 64 px at 128 px per unit is half a unit, which the camera below turns into 96 screen px.
    engine::Sprite block{"block", "blocks_1/0.bmp", 64, 64, 128};
    engine::Camera* camera = nullptr;

    SpriteScene() {
        Object* cam = w.engine.CreateObject("Camera");
        // Off the origin, so that a test notices if the camera's own position is left out.
        cam->SetPosition({2, 1, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;  // 1920 px / 10 units: 192 px per unit
        camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    }
    engine::SpriteRenderer* Add(const char* name, engine::Vec3 at, int order) {
        Object* obj = w.engine.CreateObject(name);
        obj->SetPosition(at);
        auto* r = obj->AddComponent<engine::SpriteRenderer>();
        r->sprite = &block;
        r->sortingOrder = order;
        return r;
    }
};

TEST(SpriteDraw, ScreenRectComesThroughTheCamera) {
    SpriteScene s;
    engine::SpriteRenderer* r = s.Add("Block", {3, 2, 0}, 0);
    r->object()->SetLocalScale({2, 1, 1});
    r->color = {1, 0.5f, 0.5f, 1};

    s.w.Frame();
    ASSERT_EQ(s.w.DrawsOf(r->object()).size(), 1u);
    const engine::DrawCommand& cmd = *s.w.DrawsOf(r->object())[0];
    EXPECT_EQ(cmd.kind, engine::DrawKind::Sprite);
    EXPECT_FALSE(cmd.ui);
    EXPECT_EQ(cmd.texture, &s.block.texture);
    EXPECT_EQ(cmd.color, r->color);
    // Half a unit wide per 64 px sprite, doubled by the scale; centred one unit right and up of the camera.
    EXPECT_FLOAT_EQ(cmd.rect.width, 192);
    EXPECT_FLOAT_EQ(cmd.rect.height, 96);
    // The rect starts at its corner, not its centre: the screen centre 540 plus one unit of 192
    // less half the width gives 636. In y it is 960 + 192 - 48 = 1104.
    EXPECT_FLOAT_EQ(cmd.rect.x, 540 + 192 - 96);
    EXPECT_FLOAT_EQ(cmd.rect.y, 960 + 192 - 48);
    EXPECT_EQ(s.w.engine.drawList().clearColor, s.camera->backgroundColor);

    // The way back: the pixel at the sprite's centre must give its world position.
    const engine::Vec3 back = s.camera->ScreenToWorldPoint({540 + 192, 960 + 192});
    EXPECT_FLOAT_EQ(back.x, 3);
    EXPECT_FLOAT_EQ(back.y, 2);
    EXPECT_EQ(engine::Camera::main(), s.camera);

    r->object()->SetEulerAngles({0, 0, 90});
    s.w.Frame();
    EXPECT_NEAR(s.w.DrawsOf(r->object())[0]->rotation, 90, 1e-3);
}

TEST(SpriteDraw, SortingOrderThenCreationOrderAndWorldUnderUi) {
    SpriteScene s;
    Object* canvas = s.w.MakeCanvas();
    Object* picture = s.w.MakePicture("Picture", canvas, {0, 0, 10, 10});
    engine::SpriteRenderer* top = s.Add("Top", {}, 5);
    engine::SpriteRenderer* low = s.Add("Low", {}, -1);
    engine::SpriteRenderer* midFirst = s.Add("MidFirst", {}, 0);
    engine::SpriteRenderer* midSecond = s.Add("MidSecond", {}, 0);
    engine::SpriteRenderer* noSprite = s.Add("NoSprite", {}, 0);
    // A renderer without a picture is skipped, not drawn empty.
    noSprite->sprite = nullptr;

    s.w.Frame();
    EXPECT_LT(s.w.DrawIndexOf(low->object()), s.w.DrawIndexOf(midFirst->object()));
    EXPECT_LT(s.w.DrawIndexOf(midFirst->object()), s.w.DrawIndexOf(midSecond->object()));
    EXPECT_LT(s.w.DrawIndexOf(midSecond->object()), s.w.DrawIndexOf(top->object()));
    // The UI picture comes after even the world sprite with the highest sorting order.
    EXPECT_LT(s.w.DrawIndexOf(top->object()), s.w.DrawIndexOf(picture));
    EXPECT_EQ(s.w.DrawIndexOf(noSprite->object()), -1);

    top->sortingOrder = -5;
    midSecond->object()->SetActive(false);
    s.w.Frame();
    EXPECT_EQ(s.w.DrawIndexOf(top->object()), 0);
    EXPECT_EQ(s.w.DrawIndexOf(midSecond->object()), -1);
}

// The draw order and sizes are kept between frames; whatever changes them must still show.
TEST(SpriteDraw, KeptOrderFollowsSwapsAndNewPictures) {
    SpriteScene s;
    engine::SpriteRenderer* a = s.Add("A", {}, 1);
    engine::SpriteRenderer* b = s.Add("B", {}, 2);
    s.w.Frame();
    EXPECT_FLOAT_EQ(s.w.DrawsOf(a->object())[0]->rect.width, 96);

    // One goes and another comes in the same frame: as many drawables as before, not the same ones.
    s.w.engine.Destroy(b->object());
    // C's order 0 is below A's 1, so it must come in front of A in the list; a count of drawables
    // alone would not notice the exchange.
    engine::SpriteRenderer* c = s.Add("C", {}, 0);
    engine::Sprite wide{"wide", "w.bmp", 256, 64, 128};
    a->sprite = &wide;
    s.w.Frame();
    EXPECT_EQ(s.w.DrawIndexOf(c->object()), 0);
    EXPECT_EQ(s.w.DrawIndexOf(a->object()), 1);
    // 256 px at 128 per unit is 2 units, or 384 screen px.
    EXPECT_FLOAT_EQ(s.w.DrawsOf(a->object())[0]->rect.width, 384);

    wide.pixelsPerUnit = 256;  // the same picture, measured again
    s.w.Frame();
    // The renderer's sprite pointer has not changed, only a field behind it: 256 / 256 is 1 unit,
    // or 192 screen px.
    EXPECT_FLOAT_EQ(s.w.DrawsOf(a->object())[0]->rect.width, 192);
}

TEST(SpriteDraw, NoCameraNoWorld) {
    uitest::World w;
    engine::Sprite block{"block", "b.bmp", 64, 64, 128};
    Object* obj = w.engine.CreateObject("Block");
    obj->AddComponent<engine::SpriteRenderer>()->sprite = &block;
    w.Frame();
    EXPECT_TRUE(w.engine.drawList().commands.empty());
    // Without a camera in this world main() is null, even if an earlier test in the same process
    // had one.
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
