/*
 * Checks the fade and font size animations by stepping a headless engine and reading the animated
 * component after a known number of frames. The fade cases are typed tests, run once for an image
 * and once for a sprite on an object the fixture builds. At 1/60 s a step, 0.25 s is 15 frames and
 * 0.5 s is 30. A finished animation has to sit exactly on its end value and be disabled.
 */
#include <gtest/gtest.h>

#include "anim_world.h"
#include "animation/font_size_animation.h"
#include "animation/image_fade_animation.h"
#include "animation/sprite_fade_animation.h"
#include "engine/image.h"
#include "engine/sprite_renderer.h"
#include "engine/text_label.h"

namespace {

// The two fades differ only in what they colour.
template <class Fade, class Target>
struct FadeKind {
    using FadeType = Fade;
    using TargetType = Target;
};
using ImageFade = FadeKind<ImageFadeAnimation, engine::Image>;
using SpriteFade = FadeKind<SpriteFadeAnimation, engine::SpriteRenderer>;

template <class K>
struct Fades : ::testing::Test {
    animtest::World w;
    engine::Object* obj = w.Make("picture");
    typename K::TargetType* target = nullptr;
    typename K::FadeType* fade = nullptr;

    void SetUp() override {
        target = obj->AddComponent<typename K::TargetType>();
        // Set before the fade is added, because the fade keeps the red, green and blue it finds
        // when created.
        target->color = {0.2f, 0.4f, 0.6f, 1};
        fade = obj->AddComponent<typename K::FadeType>();
        fade->startValue = 0;
        fade->endValue = 1;
        fade->duration = 0.5f;
    }
    void ExpectRgbKept() {
        EXPECT_EQ(target->color.r, 0.2f);
        EXPECT_EQ(target->color.g, 0.4f);
        EXPECT_EQ(target->color.b, 0.6f);
    }
};

using FadeKinds = ::testing::Types<ImageFade, SpriteFade>;
TYPED_TEST_SUITE(Fades, FadeKinds);

TYPED_TEST(Fades, TransparentOnBecomingActiveOpaqueAfterHalfASecond) {
    EXPECT_EQ(this->target->color.a, 0.0f);  // at once, before any frame
    this->w.Step(15);
    EXPECT_NEAR(this->target->color.a, 0.5f, 1e-5f);
    this->ExpectRgbKept();
    // Now at 29 of 30 frames, still short of opaque, so the fade must not have stopped yet.
    this->w.Step(14);
    EXPECT_LT(this->target->color.a, 1.0f);
    EXPECT_TRUE(this->fade->enabled());
    this->w.Step(1);
    EXPECT_EQ(this->target->color.a, 1.0f);
    EXPECT_FALSE(this->fade->enabled());
    this->ExpectRgbKept();
}

TYPED_TEST(Fades, RestartsOnActivationWithTheColourKeptWhenCreated) {
    this->w.Step(40);
    this->obj->SetActive(false);
    this->target->color = {1, 0, 0, 1};  // someone recolours it while hidden
    // Has to wake the hidden object itself, and fade with the kept colour instead of the red set
    // above.
    this->fade->StartAnimation();
    EXPECT_TRUE(this->obj->activeSelf());
    EXPECT_TRUE(this->fade->enabled());
    EXPECT_EQ(this->target->color.a, 0.0f);
    this->ExpectRgbKept();
    this->w.Step(10);
    this->target->color.r = 1;  // and while fading: the next frame puts the kept red back
    this->w.Step(1);
    this->ExpectRgbKept();
}

TYPED_TEST(Fades, FadeOutToo) {
    this->fade->startValue = 1;
    this->fade->endValue = 0.25f;
    this->fade->duration = 0.25f;
    // SetUp leaves the fade running; switching it off lets StartAnimation begin anew with the
    // values above.
    this->fade->SetEnabled(false);
    this->fade->StartAnimation();
    EXPECT_EQ(this->target->color.a, 1.0f);
    this->w.Step(15);
    EXPECT_EQ(this->target->color.a, 0.25f);
    EXPECT_FALSE(this->fade->enabled());
}

TEST(FadeOrder, APictureAddedAfterTheFadeIsStillFaded) {
    animtest::World w;
    engine::Object* obj = w.Make("picture");
    auto* fade = obj->AddComponent<ImageFadeAnimation>();
    fade->endValue = 1;
    fade->duration = 0.25f;
    auto* image = obj->AddComponent<engine::Image>();
    // Set before the first frame: the fade had no image when it was created and has to find this
    // one later.
    image->color = {0.5f, 0.5f, 0.5f, 0};
    w.Step(15);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(image->color.r, 0.5f);
}

struct FontSize : ::testing::Test {
    animtest::World w;
    engine::Object* obj = w.Make("label");
    engine::TextLabel* label = obj->AddComponent<engine::TextLabel>();
    FontSizeAnimation* pulse = obj->AddComponent<FontSizeAnimation>();
};

TEST_F(FontSize, GoesFromOneSizeToTheOtherAndStops) {
    pulse->duration = 0.25f;
    pulse->StartAnimation(40, 70);
    // 5 of 15 frames is a third of the way: 40 + 30 / 3 = 50.
    w.Step(5);
    EXPECT_NEAR(label->fontSize, 50.0f, 1e-3f);
    w.Step(10);
    EXPECT_EQ(label->fontSize, 70.0f);
    EXPECT_FALSE(pulse->enabled());
    pulse->StartAnimation(70, 40);  // and back, from time 0 again
    w.Step(15);
    EXPECT_EQ(label->fontSize, 40.0f);
}

TEST_F(FontSize, EnabledAgainAfterTheEndHoldsTheEndSize) {
    pulse->duration = 0.25f;
    pulse->StartAnimation(40, 70);
    w.Step(20);
    label->fontSize = 12;
    // Enabling does not restart the finished run, so one frame writes 70 over the 12 and switches
    // off again.
    pulse->SetEnabled(true);
    w.Step(1);
    EXPECT_EQ(label->fontSize, 70.0f);
    EXPECT_FALSE(pulse->enabled());
}

// With no run there is no end size to hold, so 56 has to survive.
TEST_F(FontSize, NeverStartedItLeavesTheLabelAlone) {
    label->fontSize = 56;
    w.Step(3);
    EXPECT_EQ(label->fontSize, 56.0f);
    EXPECT_FALSE(pulse->enabled());
}

}  // namespace
