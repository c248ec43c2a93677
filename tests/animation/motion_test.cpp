/*
 * Checks the components that move or turn an object without end: a bob between two heights, a
 * steady spin and a swing between two angles. Each test steps a world at a fixed 60 frames a
 * second and compares the object's transform with values worked out from the component's speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "anim_world.h"
#include "animation/rotate.h"
#include "animation/swinging.h"
#include "animation/up_down_anim.h"

namespace {

TEST(UpDownAnim, LegsOfFourTenthsDownFirst) {
    animtest::World w;
    engine::Object* obj = w.Make("title");
    auto* bob = obj->AddComponent<UpDownAnim>();
    bob->up = {0, 1, 0};
    bob->down = {0, 0, 0};
    // One leg takes 1 / speed, here 1 / 2.5 = 0.4 s.
    EXPECT_EQ(bob->speed, 2.5f);
    // 0.4 s is 24 frames; each leg ends exactly on its end and turns there.
    const struct {
        int frame;
        float y;
    } expect[] = {{1, 1 - 1.0f / 24}, {12, 0.5f}, {24, 0}, {36, 0.5f}, {48, 1}, {60, 0.5f}, {72, 0}, {96, 1}, {24 * 51, 0}};
    int frame = 0;
    for (const auto& e : expect) {
        // Table frames are absolute, so only the difference is stepped. The last row is 51 legs
        // on, an odd number, so the object is down; exactly 0 there shows that rounding has not
        // piled up.
        w.Step(e.frame - frame);
        frame = e.frame;
        EXPECT_NEAR(obj->localPosition().y, e.y, 1e-3f) << "frame " << frame;
        if (e.y == 0 || e.y == 1) {
            EXPECT_EQ(obj->localPosition().y, e.y) << "frame " << frame;
        }
    }
}

TEST(Rotate, TurnsAboutItsOwnZ) {
    animtest::World w;
    engine::Object* parent = w.Make("dialog");
    parent->SetEulerAngles({0, 0, 20});
    engine::Object* spinner = w.Make("spinner");
    spinner->SetParent(parent, false);
    spinner->AddComponent<Rotate>();  // -650 degrees a second
    w.Step(60);
    // -650 degrees is 70 after whole turns.
    EXPECT_NEAR(spinner->localEulerAngles().z, 70.0f, 0.05f);
    // The parent's 20 degrees come on top: 20 + 70 = 90.
    EXPECT_NEAR(spinner->eulerAngles().z, 90.0f, 0.05f);
    // After 60 small turns the quaternion must still have unit length.
    const engine::Quat q = spinner->localRotation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
}

TEST(Swinging, FromTheFirstAngleToTheOtherAndBack) {
    animtest::World w;
    engine::Object* obj = w.Make("sign");
    obj->AddComponent<Swinging>();  // defaults: 0 to 100 degrees, 2 pi / 3.5 s a swing
    const float period = 2 * 3.14159265f / 3.5f;
    float lo = 360, hi = -360, first = 0;
    // The period is about 1.795 s or 107.7 frames, so 107 + 2 = 109 frames cover one whole swing.
    const int frames = static_cast<int>(period * 60) + 2;
    for (int i = 1; i <= frames; ++i) {
        w.Step();
        float z = obj->eulerAngles().z;
        // Angles above 180 are read as negative: 350 becomes -10, so an overshoot below 0 would
        // show in lo.
        if (z > 180) z -= 360;
        if (i == 1) first = z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
        if (i == static_cast<int>(period * 30)) {
            EXPECT_NEAR(z, 100.0f, 0.5f);  // the far end at half a period
        }
    }
    EXPECT_NEAR(first, 0.0f, 0.2f);
    EXPECT_NEAR(lo, 0.0f, 0.01f);
    EXPECT_NEAR(hi, 100.0f, 0.05f);
}

TEST(Swinging, WiderThanHalfATurnGoesTheWayItWasDrawn) {
    animtest::World w;
    engine::Object* obj = w.Make("sign");
    auto* swing = obj->AddComponent<Swinging>();
    swing->angleFrom = 100;
    swing->angleTo = 100;  // from +100 to -100 through 0, not through 180
    bool passedZero = false, passedBack = false;
    // 120 frames are 2 s, longer than the default period of about 1.8 s.
    for (int i = 0; i < 120; ++i) {
        w.Step();
        float z = obj->eulerAngles().z;
        if (z > 180) z -= 360;
        passedZero |= std::fabs(z) < 3;
        // The way through 180 would go beyond 150, while the way through 0 stays within 100.
        passedBack |= std::fabs(z) > 150;
    }
    EXPECT_TRUE(passedZero);
    EXPECT_FALSE(passedBack);
}

}  // namespace
