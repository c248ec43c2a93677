/*
 * Checks a counter that runs a label from the shown number to a new one in whole steps, with a
 * tick sound on the first frame and each fifth one after it. The fixture puts label, audio source
 * and counter on one object and makes a GameManager, whose sound flag decides whether a count
 * ticks. Count steps the world until the counter disables itself and records the values and tick
 * frames that the tests compare.
 */
#include "animation/number_incerement_animation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anim_world.h"
#include "app/game_manager.h"
#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "engine/text_label.h"

namespace {

const engine::AudioClip kTick{"sounds/tick.wav", 0.05f};

struct Counter : ::testing::Test {
    animtest::World w;
    GameManager* manager = w.Make("Manager")->AddComponent<GameManager>();
    engine::Object* obj = w.Make("Score");
    engine::TextLabel* label = obj->AddComponent<engine::TextLabel>();
    NumberIncerementAnimation* counter = nullptr;

    // The audio source and its clip are in place before the counter is added.
    void SetUp() override {
        obj->AddComponent<engine::AudioSource>()->clip = &kTick;
        counter = obj->AddComponent<NumberIncerementAnimation>();
    }
    // Runs until the count is over (or the limit), noting the value and whether it ticked each frame.
    struct Run {
        std::vector<std::int64_t> values;
        std::vector<int> tickFrames;
    };
    Run Count(int limit = 100) {
        Run r;
        // The counter disables itself on reaching the target, which ends the loop; the limit
        // catches a count that never gets there.
        for (int frame = 1; frame <= limit && counter->enabled(); ++frame) {
            // A tick is seen as growth of the backend's list of played sounds during this one
            // step.
            const std::size_t before = w.backend.played().size();
            w.Step();
            r.values.push_back(counter->currentValue());
            EXPECT_EQ(label->text, std::to_string(counter->currentValue())) << "frame " << frame;
            if (w.backend.played().size() > before) r.tickFrames.push_back(frame);
        }
        return r;
    }
};

// The step in these cases is the difference divided by 20 and cut to a whole number, but at least
// 1 in size: 100 gives 5, -45 gives -2, 39 gives 1, and 7 would give 0 and so takes 1.
struct CountCase {
    std::int64_t from, to, step;
    int frames;
    std::vector<int> ticks;
};

class Counts : public Counter, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Counts, StepToTheTargetAndTickEveryFifthFrame) {
    const CountCase& c = GetParam();
    counter->SetNumber(c.from);
    counter->UpdateNumber(c.to);
    const Run r = Count();
    ASSERT_EQ(static_cast<int>(r.values.size()), c.frames);
    // The last frame is left out because its step may be shorter: from 0 to -45, 22 steps of -2
    // reach -44 and the 23rd goes only to -45.
    for (int i = 0; i + 1 < c.frames; ++i) EXPECT_EQ(r.values[static_cast<std::size_t>(i)], c.from + (i + 1) * c.step) << i;
    EXPECT_EQ(r.values.back(), c.to);  // the last step is cut to the target
    EXPECT_FALSE(counter->enabled());
    EXPECT_EQ(r.tickFrames, c.ticks);
    for (const backends::headless::PlayedSound& s : w.backend.played()) EXPECT_EQ(s.clip, kTick.path);
    // Further frames must not carry the value past the target.
    w.Step(5);
    EXPECT_EQ(counter->currentValue(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, Counts,
                         ::testing::Values(CountCase{0, 100, 5, 20, {1, 6, 11, 16}},  //
                                           CountCase{0, 7, 1, 7, {1, 6}},             //
                                           CountCase{10, 3, -1, 7, {1, 6}},           //
                                           CountCase{0, 25, 1, 25, {1, 6, 11, 16, 21}},
                                           CountCase{0, -45, -2, 23, {1, 6, 11, 16, 21}},
                                           // 39 frames: the most a difference of 20 or more takes
                                           CountCase{0, 39, 1, 39, {1, 6, 11, 16, 21, 26, 31, 36}}));

TEST_F(Counter, SoundOffCountsInSilence) {
    manager->sound = false;
    counter->UpdateNumber(100);
    EXPECT_EQ(Count().values.size(), 20u);
    EXPECT_TRUE(w.backend.played().empty());
}

TEST_F(Counter, TheValueAlreadyShownChangesNothing) {
    counter->SetNumber(40);
    // A text the counter would not write itself, so that a rewrite of the label shows.
    label->text = "kept";
    counter->UpdateNumber(40);
    EXPECT_FALSE(counter->enabled());
    w.Step(3);
    EXPECT_EQ(label->text, "kept");
    EXPECT_EQ(counter->currentValue(), 40);
    EXPECT_TRUE(w.backend.played().empty());
}

TEST_F(Counter, ANeverStartedCounterLeavesItsLabelAloneAndIsSilent) {
    label->text = "1,234";
    w.Step(3);
    EXPECT_EQ(label->text, "1,234");
    EXPECT_FALSE(counter->enabled());
    EXPECT_TRUE(w.backend.played().empty());
}

TEST_F(Counter, ANewCountStartsFromTheValueShown) {
    counter->UpdateNumber(100);
    // Four steps of 100 / 20 = 5 reach 20.
    w.Step(4);
    ASSERT_EQ(counter->currentValue(), 20);
    counter->UpdateNumber(0);  // 20 down to 0: steps of 1
    const Run r = Count();
    EXPECT_EQ(r.values.size(), 20u);
    EXPECT_EQ(r.values.front(), 19);
    // The tick rhythm starts over as well: this is the fifth frame since the first count began,
    // which would be silent in the old rhythm of 1, 6, 11.
    EXPECT_EQ(r.tickFrames.front(), 1);
}

TEST_F(Counter, SetNumberShowsAtOnceAndEndsACount) {
    counter->UpdateNumber(100);
    w.Step(2);
    counter->SetNumber(7);
    EXPECT_EQ(label->text, "7");
    EXPECT_FALSE(counter->enabled());
    w.Step(5);
    EXPECT_EQ(counter->currentValue(), 7);
}

TEST_F(Counter, WithoutAManagerThereIsNoSoundSettingSoNoTick) {
    // The manager pointer must not be used after this; instance() has to be null at once, without
    // a frame in between.
    engine::Destroy(manager->object());
    ASSERT_EQ(GameManager::instance(), nullptr);
    counter->UpdateNumber(10);
    Count();
    EXPECT_EQ(counter->currentValue(), 10);
    EXPECT_TRUE(w.backend.played().empty());
}

}  // namespace
