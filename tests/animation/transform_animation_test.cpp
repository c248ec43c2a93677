/*
 * Checks the state machine that moves, scales or turns an object from a start value to an end
 * value, with optional way back, inner repetitions, outer repeats and pauses. The table runs a
 * list of setups through one test, which compares position, flags and state on chosen frames. The
 * fixture tests cover what a table row cannot: stopping, restarting, the end action, paused time
 * and the other transform parts. The last tests check Slerp, the interpolation for rotation
 * values, on its own.
 */
#include "animation/transform_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "anim_world.h"

namespace {

using engine::Vec3;
using State = TransformAnimation::State;

// The flags are 0 or 1, so -1 is free to mean unchecked. States are held as ints here, so State
// has to convert to int and must not have a value of -1.
constexpr int kAny = -1;
// NaN is unequal to itself, so it has to be tested with std::isnan and never with ==.
constexpr float kNoX = std::numeric_limits<float>::quiet_NaN();

// What one frame of a run should show; kAny and kNoX leave a part unchecked.
struct Expect {
    // Counted from 1, the first step after setup. Rows of a case must be in ascending order of
    // frame, since the test walks through them once.
    int frame;
    float x = kNoX;
    int enabled = kAny;
    int active = kAny;
    int state = kAny;
};

struct Case {
    const char* name;
    // Called after the component was added and before the first step, so it may set fields or call
    // a start itself.
    std::function<void(TransformAnimation&)> setup;
    int frames;
    std::vector<Expect> expects;
};

// A quarter-second run is 15 frames, half a second 30. Added to an active object, the
// component starts on its own: frame 1 passes the (zero) start delay without moving, so a
// field-configured run moves on frames 2 to 16. The object starts at x = 5.
void Forward(TransformAnimation& a) {
    a.startValue = {0, 0, 0};
    a.endValue = {1, 0, 0};
    a.duration = 0.25f;
    a.reverseDuration = 0.25f;
}

const std::vector<Case>& Cases() {
    // Built on the first call, so the list is ready when the suite below is instantiated during
    // static initialisation, whatever the order there.
    static const std::vector<Case> cases = {
        {"NoReverseLandsOnTheEndAndSwitchesOffThatFrame",
         [](TransformAnimation& a) {
             // Frame 1 goes to the start delay, so frame n shows (n - 1) / 15: frame 9 gives 8/15
             // and frame 16 gives 15/15. The end value, the disabled component and the inactive
             // object all appear on that same frame.
             Forward(a);
             a.disableObjectAfterwards = true;
         },
         20,
         {{1, 5.0f, 1, 1, State::Running},
          {2, 1.0f / 15},
          {9, 8.0f / 15},
          {15, 14.0f / 15, 1, 1},
          {16, 1.0f, 0, 0, State::WaitingToStart},
          {20, 1.0f, 0, 0}}},
        {"ReverseWithHalfSecondPauseBeforeTheWayBack",
         [](TransformAnimation& a) {
             // The pause starts on frame 16 and lasts 30 frames, so on frame 46 the state is
             // Running again with the object still at 1. The way back then takes 30 frames: 47
             // shows 29/30, 61 is halfway and 76 is the end.
             Forward(a);
             a.reverse = true;
             a.reverseDuration = 0.5f;
             a.delayBeforeReverse = 0.5f;
         },
         80,
         {{16, 1.0f, 1, 1, State::PauseBeforeReverse},
          {45, 1.0f, 1, 1, State::PauseBeforeReverse},
          {46, 1.0f, 1, 1, State::Running},
          {47, 29.0f / 30},
          {61, 0.5f},
          {75, 1.0f / 30, 1},
          {76, 0.0f, 0, 1, State::WaitingToStart}}},
        {"InnerRepetitionsPlayThreePairs",
         [](TransformAnimation& a) {
             // A repeat count of 2 means two more pairs after the first, three in all. A pair is
             // 15 frames there and 15 back, so the run ends on frame 1 + 3 * 30 = 91.
             Forward(a);
             a.reverse = true;
             a.insideAnimation = true;
             a.insideAnimationRepeatCount = 2;
         },
         95,
         {{16, 1.0f, 1},
          {31, 0.0f, 1, 1, State::Running},
          {46, 1.0f, 1},
          {61, 0.0f, 1},
          {76, 1.0f, 1},
          {90, 1.0f / 15, 1},
          {91, 0.0f, 0}}},
        {"CountedRepeatPlaysTheRunTwice",
         [](TransformAnimation& a) {
             // repeatCount counts the extra runs: 1 gives two runs of 15 frames, ending on 1 + 30
             // = 31. Without a way back the object jumps from 1 on frame 16 to 1/15 on frame 17.
             Forward(a);
             a.repeat = true;
             a.repeatCount = 1;
         },
         35,
         {{16, 1.0f, 1, 1, State::Running}, {17, 1.0f / 15, 1}, {30, 14.0f / 15, 1}, {31, 1.0f, 0}}},
        {"EndlessRepeatWithPauseNeverEnds",
         [](TransformAnimation& a) {
             // repeatCount is not set here, so only repeatIndefinitely keeps the run going. The
             // row at 16 + 45 * 19 = 871 is the end of the 20th run and shows that the cycle has
             // not drifted by a frame.
             Forward(a);
             a.repeat = true;
             a.repeatIndefinitely = true;
             a.delayBeforeRepeat = 0.5f;
         },
         900,
         // A cycle is 15 frames of run and 30 of pause.
         {{16, 1.0f, 1, 1, State::PauseBeforeRepeat},
          {46, 1.0f, 1, 1, State::Running},
          {47, 1.0f / 15},
          {61, 1.0f, 1},
          {16 + 45 * 19, 1.0f, 1, 1, State::PauseBeforeRepeat},
          {900, kNoX, 1, 1}}},
        {"TenArgumentStartRepeatsWithoutEnd",
         [](TransformAnimation& a) {
             // Both repeat fields are set against an endless run beforehand, so still being
             // enabled on frame 600 shows that the call itself switched endless repeating on.
             a.insideAnimation = true;
             a.insideAnimationRepeatCount = 1;
             a.repeatIndefinitely = false;
             a.repeatCount = 0;
             a.StartAnimation({0, 0, 0}, {1, 0, 0}, 0.25f, 0, true, 0.25f, 0, true, 0, true);
         },
         600,
         // Placed at the start at once, so frame 1 shows 0, not 5.
         {{1, 0.0f, 1, 1, State::Running}, {16, 1.0f, 1}, {31, 0.0f, 1}, {600, kNoX, 1, 1}}},
        {"DurationZeroTakesOneFramePerRun",
         [](TransformAnimation& a) {
             // Neither way may divide by its zero duration or be skipped: the end shows on frame 2
             // and the start again on frame 3, one frame each.
             Forward(a);
             a.duration = 0;
             a.reverse = true;
             a.reverseDuration = 0;
         },
         5,
         {{1, 5.0f, 1}, {2, 1.0f, 1, 1, State::Running}, {3, 0.0f, 0, 1, State::WaitingToStart}}},
        {"DelayOfExactlyZeroIsNoPause",
         [](TransformAnimation& a) {
             // With no pause the next leg moves on the very next frame: 16 is the end and 17
             // already shows 14/15. Four legs of 15 frames after the start frame end on 61; a
             // pause of even one frame would shift the later rows.
             Forward(a);
             a.reverse = true;
             a.delayBeforeReverse = 0;
             a.repeat = true;
             a.repeatCount = 1;
             a.delayBeforeRepeat = 0;
         },
         65,
         {{16, 1.0f, 1, 1, State::Running},
          {17, 14.0f / 15},
          {31, 0.0f, 1, 1, State::Running},
          {32, 1.0f / 15},
          {61, 0.0f, 0}}},
        {"DelayedEndWaitsAtTheTarget",
         [](TransformAnimation& a) {
             // The target is reached on frame 16, and the end comes 30 frames later on 46. Until
             // then the component stays enabled and the object active.
             Forward(a);
             a.delayBeforeDisable = 0.5f;
             a.disableObjectAfterwards = true;
         },
         50,
         {{16, 1.0f, 1, 1, State::PauseBeforeEnd}, {45, 1.0f, 1, 1, State::PauseBeforeEnd}, {46, 1.0f, 0, 0, State::WaitingToStart}}},
        {"StartDelayHoldsAtTheStart",
         [](TransformAnimation& a) { a.StartAnimation({0, 0, 0}, {1, 0, 0}, 0.25f, 0.5f, false); },
         50,
         {{1, 0.0f, 1, 1, State::WaitingToStart}, {30, 0.0f, 1, 1, State::Running}, {31, 1.0f / 15}, {45, 1.0f, 0, 1}}},
    };
    return cases;
}

class TransformAnimationRuns : public ::testing::TestWithParam<Case> {};

TEST_P(TransformAnimationRuns, FollowTheStates) {
    const Case& c = GetParam();
    animtest::World w;
    engine::Object* obj = w.Make();
    // 5 lies outside the path from 0 to 1, so an object that has not been placed yet can be told
    // from one at its start value.
    obj->SetPosition({5, 0, 0});
    auto* anim = obj->AddComponent<TransformAnimation>();
    c.setup(*anim);
    std::size_t next = 0;
    for (int frame = 1; frame <= c.frames; ++frame) {
        w.Step();
        // Rows are used up in order, and several may share a frame. A row that is out of order or
        // beyond c.frames blocks itself and those after it, which the check after the loop
        // reports.
        for (; next < c.expects.size() && c.expects[next].frame == frame; ++next) {
            const Expect& e = c.expects[next];
            SCOPED_TRACE(::testing::Message() << c.name << ", frame " << frame);
            if (!std::isnan(e.x)) {
                EXPECT_NEAR(obj->position().x, e.x, 1e-5f);
            }
            // The last frame of a run lands on the target exactly, not nearly.
            if (e.x == 1.0f || e.x == 0.0f) {
                EXPECT_EQ(obj->position().x, e.x);
            }
            if (e.enabled != kAny) {
                EXPECT_EQ(anim->enabled(), e.enabled == 1);
            }
            if (e.active != kAny) {
                EXPECT_EQ(obj->activeSelf(), e.active == 1);
            }
            if (e.state != kAny) {
                EXPECT_EQ(anim->state(), e.state);
            }
        }
    }
    EXPECT_EQ(next, c.expects.size()) << "expectations past the last frame";
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Table, TransformAnimationRuns, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

struct Fixture : ::testing::Test {
    animtest::World w;
    engine::Object* obj = w.Make();
    TransformAnimation* anim = obj->AddComponent<TransformAnimation>();
    int endCalls = 0;
    void SetUp() override {
        // Set before the first step, so the run that starts on its own uses these values: it moves
        // on frames 2 to 16. Unlike in the table, the object starts at x = 0.
        Forward(*anim);
        anim->SetEndAction([this] { ++endCalls; });
    }
};

TEST_F(Fixture, StopLeavesTheObjectWhereItIsAndSkipsTheEndAction) {
    anim->repeat = true;
    anim->repeatIndefinitely = true;
    anim->disableObjectAfterwards = true;
    // One frame for the start delay and eight of movement give 8/15.
    w.Step(9);
    const float x = obj->position().x;
    EXPECT_NEAR(x, 8.0f / 15, 1e-5f);
    anim->StopAnimation();
    EXPECT_FALSE(anim->enabled());
    // Stopping honours disableObjectAfterwards although it skips the end action.
    EXPECT_FALSE(obj->activeSelf());
    obj->SetActive(true);
    // Switching the object on again must not resume the run, because the component itself stays
    // disabled.
    w.Step(30);
    EXPECT_EQ(obj->position().x, x);
    EXPECT_EQ(endCalls, 0);
}

TEST_F(Fixture, BothEndsCallTheEndActionOnceThenForgetIt) {
    w.Step(16);  // immediate end, the object stays active
    EXPECT_FALSE(anim->enabled());
    EXPECT_EQ(endCalls, 1);
    // 0.25 s adds 15 frames after the target is reached, so this second run ends on frame 31, well
    // within the 40 stepped.
    anim->delayBeforeDisable = 0.25f;
    anim->StartAnimation();
    w.Step(40);
    EXPECT_FALSE(anim->enabled());
    EXPECT_EQ(endCalls, 1);  // forgotten after the first end
    // Adding 10 instead of 1 tells this action from the forgotten one in the final count of 11.
    anim->SetEndAction([this] { endCalls += 10; });
    anim->StartAnimation();
    w.Step(16);
    EXPECT_EQ(anim->state(), State::PauseBeforeEnd);
    // 16 + 14 = 30 frames, one short of the end: the action has to wait for the delay.
    w.Step(14);
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(anim->enabled());
    w.Step(1);
    EXPECT_EQ(endCalls, 11);
    EXPECT_FALSE(anim->enabled());
}

TEST_F(Fixture, AnEndActionMayStartTheAnimationAgain) {
    anim->disableObjectAfterwards = true;
    int chained = 0;
    // The action starts a new run from inside the ending of the old one. Only its first call does
    // so; the count shows whether it is called again.
    anim->SetEndAction([&] {
        if (++chained == 1) anim->StartAnimation({1, 0, 0}, {0, 0, 0}, 0.25f, 0, true);
    });
    w.Step(16);
    // The old run's ending must not disable the component or switch off the object after the
    // action has started the new run.
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(obj->activeSelf());
    w.Step(16);
    EXPECT_EQ(obj->position().x, 0.0f);
    EXPECT_FALSE(anim->enabled());
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(chained, 1);
}

TEST_F(Fixture, StartsResetTheCountersAndActivateTheObject) {
    anim->repeat = true;
    anim->repeatCount = 3;
    // The first run ends on frame 16, so by frame 20 one repetition is counted and the second run
    // is under way.
    w.Step(20);
    EXPECT_EQ(anim->repeatedCount(), 1);
    // Both the object and the component are switched off, so that the start has to bring back each
    // of them.
    obj->SetActive(false);
    anim->SetEnabled(false);
    anim->StartAnimation();
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_TRUE(anim->enabled());
    EXPECT_EQ(anim->state(), State::WaitingToStart);
    EXPECT_EQ(anim->repeatedCount(), 0);
    EXPECT_EQ(anim->time(), 0.0f);
    EXPECT_FALSE(anim->reversing());
}

TEST_F(Fixture, ShortStartsLeaveTheUnlistedFieldsAlone) {
    // These values differ from the ones passed below, so a start that overwrites a field it does
    // not list is caught.
    anim->type = TransformAnimation::Type::Scale;
    anim->insideAnimationRepeatCount = 4;
    anim->insideAnimationRepeatDelay = 0.3f;
    anim->repeatCount = 2;
    anim->repeatIndefinitely = true;
    anim->delayBeforeDisable = 0.7f;
    anim->insideAnimation = anim->repeat = anim->reverse = true;
    // The eight arguments set start, end, duration, start delay, reverse, reverse duration, delay
    // before reverse and switching off afterwards. Inner repetition and repeat are not among them
    // but are turned off.
    anim->StartAnimation({1, 1, 1}, {2, 2, 2}, 0.5f, 0.1f, false, 0.4f, 0.2f, true);
    EXPECT_FALSE(anim->insideAnimation);
    EXPECT_FALSE(anim->repeat);
    EXPECT_FALSE(anim->reverse);
    EXPECT_EQ(anim->reverseDuration, 0.4f);
    EXPECT_EQ(anim->delayBeforeReverse, 0.2f);
    EXPECT_TRUE(anim->disableObjectAfterwards);
    EXPECT_EQ(anim->type, TransformAnimation::Type::Scale);
    EXPECT_EQ(anim->insideAnimationRepeatCount, 4);
    EXPECT_EQ(anim->insideAnimationRepeatDelay, 0.3f);
    EXPECT_EQ(anim->repeatCount, 2);
    EXPECT_TRUE(anim->repeatIndefinitely);  // only the ten-argument start sets it
    EXPECT_EQ(anim->delayBeforeDisable, 0.7f);
    anim->StartAnimation({1, 1, 1}, {2, 2, 2}, 0.5f, 0.1f, true);
    EXPECT_TRUE(anim->repeatIndefinitely);
}

TEST_F(Fixture, AStartPutsOnlyTheAnimatedPartAtItsStartValue) {
    obj->SetLocalScale({3, 3, 3});
    // The values are checked without a step in between: the start itself places the object, even
    // with a delay of 1 s still to run.
    anim->StartAnimation({-2, 1, 0}, {1, 0, 0}, 0.25f, 1.0f, false);
    EXPECT_EQ(obj->position(), (Vec3{-2, 1, 0}));
    EXPECT_EQ(obj->localScale(), (Vec3{3, 3, 3}));

    auto* scaler = w.Make("scaler")->AddComponent<TransformAnimation>();
    scaler->type = TransformAnimation::Type::Scale;
    scaler->object()->SetPosition({4, 4, 0});
    scaler->StartAnimation({0.5f, 0.5f, 1}, {1, 1, 1}, 0.25f, 0, false);
    EXPECT_EQ(scaler->object()->localScale(), (Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(scaler->object()->position(), (Vec3{4, 4, 0}));
    w.Step(16);
    EXPECT_EQ(scaler->object()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Fixture, EnabledAgainAfterTheEndKeepsItsCounters) {
    anim->repeat = true;
    anim->repeatCount = 1;
    w.Step(31);
    ASSERT_FALSE(anim->enabled());
    EXPECT_EQ(anim->repeatedCount(), 1);
    // Enabling is not a start and keeps repeatedCount at 1. With the counter back at 0 the run
    // would go on to frame 31 instead of ending after 16.
    anim->SetEnabled(true);
    w.Step(16);
    EXPECT_FALSE(anim->enabled());  // one cycle only: the repetition was used up
}

TEST_F(Fixture, PausedGameHoldsTheRunEvenAtDurationZero) {
    // Zero elapsed time over zero duration would be 0 / 0, a NaN that would spread into the
    // position; the run has to stand still instead.
    anim->duration = 0;
    w.engine.SetTimeScale(0);
    w.Step(10);
    EXPECT_EQ(obj->position().x, 0.0f);
    EXPECT_TRUE(anim->enabled());
    EXPECT_FALSE(std::isnan(anim->time()));
    w.engine.SetTimeScale(1);
    // With time moving again, two frames are enough for the start delay and the zero-length run.
    w.Step(2);
    EXPECT_EQ(obj->position().x, 1.0f);
    EXPECT_FALSE(anim->enabled());
}

TEST_F(Fixture, UnscaledTimeRunsOverAPausedGame) {
    anim->unscaledTime = true;
    w.engine.SetTimeScale(0);
    // The usual 16 frames, although the game clock stands still.
    w.Step(16);
    EXPECT_EQ(obj->position().x, 1.0f);
    EXPECT_FALSE(anim->enabled());
}

TEST_F(Fixture, RotationTurnsInTheWorldAsEulerDegrees) {
    engine::Object* parent = w.Make("parent");
    parent->SetEulerAngles({0, 0, 30});
    obj->SetParent(parent, false);
    anim->type = TransformAnimation::Type::Rotation;
    // The values are world angles: the parent's 30 degrees are taken off the local rotation, so 70
    // in the world is 40 locally at the end.
    anim->StartAnimation({0, 0, 10}, {0, 0, 70}, 0.25f, 0, false);
    EXPECT_NEAR(obj->eulerAngles().z, 10.0f, 1e-3f);
    // That gives 10 + 60 * 7 / 15 = 38 degrees. Both values lie along z, so only the length
    // changes and the turn stays about z.
    w.Step(8);  // 7 of 15 frames into the run
    EXPECT_NEAR(obj->eulerAngles().z, 10.0f + 60.0f * 7 / 15, 1e-3f);
    w.Step(8);
    EXPECT_NEAR(obj->eulerAngles().z, 70.0f, 1e-3f);
    EXPECT_NEAR(obj->localEulerAngles().z, 40.0f, 1e-3f);
}

// Rotation values interpolate spherically.
struct SlerpCase {
    const char* name;
    Vec3 a, b;
    float t;
    Vec3 want;
};

class SlerpTable : public ::testing::TestWithParam<SlerpCase> {};

TEST_P(SlerpTable, GivesTheDefinedValue) {
    const SlerpCase& c = GetParam();
    const Vec3 got = TransformAnimation::Slerp(c.a, c.b, c.t);
    EXPECT_NEAR(got.x, c.want.x, 1e-4f);
    EXPECT_NEAR(got.y, c.want.y, 1e-4f);
    EXPECT_NEAR(got.z, c.want.z, 1e-4f);
}

// The sine and cosine of 45 degrees, for the halfway point of a quarter turn.
const float kHalf = std::sqrt(0.5f);

// One third of a quarter turn is 30 degrees, so with length 3 the parts are 3 * sin 30 = 1.5 and 3
// * cos 30 = 3 * sqrt(0.75). Lengths 2 and 4 give 3 halfway. For opposite directions the value
// goes straight along the line: 90 + 0.25 * (-30 - 90) = 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlerpTable,
    ::testing::Values(
        // Direction turns by the fraction of the angle, in the plane of the two.
        SlerpCase{"QuarterTurnHalfway", {1, 0, 0}, {0, 1, 0}, 0.5f, {kHalf, kHalf, 0}},
        SlerpCase{"QuarterTurnOneThird", {0, 0, 3}, {3, 0, 0}, 1.0f / 3, {1.5f, 0, 3 * std::sqrt(0.75f)}},
        // The length goes linearly while the direction turns.
        SlerpCase{"LengthsTwoToFour", {2, 0, 0}, {0, 4, 0}, 0.5f, {3 * kHalf, 3 * kHalf, 0}},
        SlerpCase{"SameDirectionOnlyTheLength", {0, 0, 10}, {0, 0, 70}, 0.5f, {0, 0, 40}},
        // A zero-length end: the other end's direction, the length linear (the straight line).
        SlerpCase{"FromZero", {0, 0, 0}, {0, 0, 90}, 0.25f, {0, 0, 22.5f}},
        SlerpCase{"ToZero", {4, 0, 0}, {0, 0, 0}, 0.75f, {1, 0, 0}},
        SlerpCase{"BothZero", {0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 0}},
        // Opposite directions: no plane is picked; straight through zero, so a z turn stays a z turn.
        SlerpCase{"OppositeHalfway", {0, 0, 90}, {0, 0, -90}, 0.5f, {0, 0, 0}},
        SlerpCase{"OppositeQuarter", {0, 0, 90}, {0, 0, -30}, 0.25f, {0, 0, 60}},
        // Exact ends.
        SlerpCase{"AtZero", {1, 2, 3}, {-3, 1, 0}, 0.0f, {1, 2, 3}},
        SlerpCase{"AtOne", {1, 2, 3}, {-3, 1, 0}, 1.0f, {-3, 1, 0}}),
    [](const ::testing::TestParamInfo<SlerpCase>& info) { return std::string(info.param.name); });

TEST(Slerp, EndsAreExactAndNothingIsNaN) {
    const Vec3 b{-3, 1, 0.5f};
    EXPECT_EQ(TransformAnimation::Slerp({1, 2, 3}, b, 1.0f), b);
    // 0.125 is exact in binary, so the loop hits 0 and 1 precisely and makes nine rounds.
    for (float t = 0; t <= 1.0f; t += 0.125f) {
        // Opposite, zero-length and nearly zero-length inputs are where normalising or dividing by
        // a sine could go wrong: 1e-20 squared is 1e-40, below the smallest normal float.
        for (const Vec3 v : {TransformAnimation::Slerp({0, 0, 1}, {0, 0, -1}, t), TransformAnimation::Slerp({0, 0, 0}, b, t),
                             TransformAnimation::Slerp({1e-20f, 0, 0}, {1, 1e-20f, 0}, t)}) {
            EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) << t;
        }
    }
}

}  // namespace
