/*
 * Runs components that switch off or destroy their object after a set time, an animator clip or a
 * particle effect, and checks the frame on which it happens. Each test builds its own world, puts
 * the component on an object and advances the game with w.Step. The expected frame counts mostly
 * come from FramesFor, which adds up float steps as the game clock does, because a plain seconds *
 * 60 can be one frame short.
 */
#include <gtest/gtest.h>

#include "anim_world.h"
#include "animation/auto_disable_animation.h"
#include "animation/autodisable.h"
#include "animation/autodisable_particle_system.h"
#include "animation/destroy_particles.h"
#include "animation/timed_deactivation.h"
#include "engine/animator.h"
#include "engine/particle_effect.h"

namespace {

// Autodisable and TimedDeactivation are the same timer under two names.
template <class T>
void SetTime(T& c, float seconds);
// The general template has no body, so a new timer type needs its own SetTime here before it can
// join TimerKinds.
template <>
void SetTime(Autodisable& c, float seconds) { c.duration = seconds; }
template <>
void SetTime(TimedDeactivation& c, float seconds) { c.time = seconds; }

// Frames of 1/60 s until the float game clock has counted the given seconds.
int FramesFor(float seconds) {
    // Rounding makes the result differ from seconds * 60: 60 steps add up to just under 1, so
    // FramesFor(1.0f) gives 61. Zero seconds give 0.
    int n = 0;
    for (float t = 0; t < seconds; t += animtest::kStep) ++n;
    return n;
}

template <class T>
struct Timers : ::testing::Test {
    // Members are initialised in this order, so the world has to stay first: the object is made in
    // it, and the timer is added to that object.
    animtest::World w;
    engine::Object* obj = w.Make("toast");
    T* timer = obj->AddComponent<T>();
    // Frames until it switched its object off, or -1.
    int FramesToOff(int limit = 200) {
        // The check follows the step, so frame 1 is the first step after the call, and a second
        // call numbers its frames afresh.
        for (int frame = 1; frame <= limit; ++frame) {
            w.Step();
            if (!obj->activeSelf()) return frame;
        }
        return -1;
    }
};
using TimerKinds = ::testing::Types<Autodisable, TimedDeactivation>;
TYPED_TEST_SUITE(Timers, TimerKinds);

TYPED_TEST(Timers, OffOnTheFirstFrameAtWhichTheTimeHasPassed) {
    SetTime(*this->timer, 1.0f);
    // The game clock after 60 frames reads 0.9999997: one second has passed on frame 61.
    ASSERT_LT(animtest::World::ClockAfter(60), 1.0f);
    ASSERT_GE(animtest::World::ClockAfter(61), 1.0f);
    EXPECT_EQ(this->FramesToOff(), 61);
    // Then it counts from 0 again.
    this->obj->SetActive(true);
    EXPECT_EQ(this->FramesToOff(), 61);
}

TYPED_TEST(Timers, TimeCountedBeforeAnOutsideSwitchOffCarriesOver) {
    SetTime(*this->timer, 0.5f);
    this->w.Step(20);
    this->obj->SetActive(false);
    this->w.Step(100);  // nothing counts while inactive
    this->obj->SetActive(true);
    // The 20 frames from before still count. A timer that was reset by the switch-on would need
    // the full FramesFor(0.5f) here.
    EXPECT_EQ(this->FramesToOff(), FramesFor(0.5f) - 20);
}

TYPED_TEST(Timers, StandsStillAtTimeScaleZero) {
    SetTime(*this->timer, 0.25f);
    this->w.engine.SetTimeScale(0);
    // 120 frames would be 2 s at normal speed, eight times the limit. The full count is still due
    // once the scale is 1 again.
    EXPECT_EQ(this->FramesToOff(120), -1);
    this->w.engine.SetTimeScale(1);
    EXPECT_EQ(this->FramesToOff(), FramesFor(0.25f));
}

TEST(TimedDeactivation, DefaultTimeZeroSwitchesOffOnTheFirstFrame) {
    animtest::World w;
    engine::Object* obj = w.Make();
    obj->AddComponent<TimedDeactivation>();
    w.Step();
    EXPECT_FALSE(obj->activeSelf());
}

struct AnimatorEnd : ::testing::Test {
    animtest::World w;
    engine::Object* obj = w.Make("effect");
    engine::Animator* animator = obj->AddComponent<engine::Animator>();
    void AddClip(float length) { animator->clips.push_back({"pop", length, nullptr, false}); }
};

TEST_F(AnimatorEnd, OffOnceTheFirstClipHasPlayed) {
    AddClip(0.5f);
    // The second, longer clip shows that the first one sets the time, not the longest or the last.
    AddClip(5.0f);
    // The component is added while the object is off, so the half second is counted from the
    // SetActive(true) below.
    obj->SetActive(false);
    obj->AddComponent<AutoDisableAnimation>();
    obj->SetActive(true);
    w.Step(FramesFor(0.5f) - 1);
    EXPECT_TRUE(obj->activeSelf());
    w.Step();
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(AnimatorEnd, NoClipNoSwitchOff) {
    obj->AddComponent<AutoDisableAnimation>();
    w.Step(300);
    EXPECT_TRUE(obj->activeSelf());
}

TEST_F(AnimatorEnd, ASwitchOffPendingFromAnEarlierShowingIsDropped) {
    AddClip(0.5f);
    obj->AddComponent<AutoDisableAnimation>();
    w.Step(20);
    obj->SetActive(false);  // hidden by something else with 0.17 s to go
    w.Step(5);
    obj->SetActive(true);  // shown again: a full half second from now
    const float due = w.engine.time().time + 0.5f;
    int frames = 0;
    // A switch-off kept from the first showing would come well before due and fail the check in
    // the loop. The loop reads the game clock because rounding can shift a half second by a frame.
    while (w.engine.time().time < due) {
        EXPECT_TRUE(obj->activeSelf()) << frames;
        w.Step();
        ++frames;
    }
    EXPECT_GE(frames, 30);
    EXPECT_FALSE(obj->activeSelf());
}

struct Particles : ::testing::Test {
    animtest::World w;
    engine::Object* obj = w.Make("sparks");
    engine::ParticleEffect* effect = obj->AddComponent<engine::ParticleEffect>();
    void SetUp() override { effect->duration = 0.25f; }
};

TEST_F(Particles, AutodisableWhenTheEffectHasStopped) {
    obj->AddComponent<AutodisableParticleSystem>();
    int frames = 0;
    while (obj->activeSelf() && frames < 100) {
        w.Step();
        ++frames;
        // The object has to go off in the frame that finds the effect stopped: still active with a
        // stopped effect fails here.
        if (obj->activeSelf()) {
            EXPECT_TRUE(effect->isPlaying()) << frames;
        }
    }
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_LE(frames, FramesFor(0.25f) + 1);
    obj->SetActive(true);  // a pooled effect shown again plays again, then goes off again
    w.Step(5);
    EXPECT_TRUE(obj->activeSelf());
    w.Step(30);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(Particles, DestroyedAfterTheEffectsDuration) {
    obj->AddComponent<DestroyParticles>();
    // The raw pointer must not be used once the object is destroyed, so the test asks the Ref,
    // which then turns false.
    const engine::Ref<engine::Object> ref = obj;
    w.Step(FramesFor(0.25f) - 1);
    EXPECT_TRUE(ref);
    // The second step leaves one frame of slack for the destruction.
    w.Step(2);
    EXPECT_FALSE(ref);
}

TEST(DestroyParticlesAlone, WithoutAnEffectTheObjectStays) {
    animtest::World w;
    engine::Object* obj = w.Make();
    obj->AddComponent<DestroyParticles>();
    const engine::Ref<engine::Object> ref = obj;
    w.Step(300);
    EXPECT_TRUE(ref);
}

}  // namespace
