/*
 * Runs particle bursts and animation clips in a small test world and checks them frame by frame.
 * Each test sets up a component, steps the world by frames of a sixtieth of a second, then reads
 * the component's state and, for particles, the draw list too. The burst settings are filled in
 * after AddComponent has already started the effect, so particles are counted only once a frame
 * has run.
 */
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/particle_effect.h"
#include "ui_test_world.h"

namespace {

using engine::Object;

struct ParticleScene {
    uitest::World w;
    engine::ParticleEffect* fx = nullptr;

    ParticleScene() {
        w.engine.CreateObject("Camera")->AddComponent<engine::Camera>();
        Object* obj = w.engine.CreateObject("Sparks");
        obj->SetPosition({1, 1, 0});
        fx = obj->AddComponent<engine::ParticleEffect>();
        fx->duration = 0.5f;
        fx->burstCount = 12;
    }
};

TEST(ParticleEffect, PlaysOnEnableAndStopsAfterItsDuration) {
    ParticleScene s;
    EXPECT_TRUE(s.fx->isPlaying());
    s.w.Frame();
    EXPECT_EQ(s.fx->particleCount(), 12);
    EXPECT_EQ(s.w.DrawsOf(s.fx->object()).size(), 12u);

    s.w.Frames(28);  // 29 frames: just short of half a second
    EXPECT_TRUE(s.fx->isPlaying());
    // 31 frames make 0.517 s, past the 0.5 s duration. The check avoids frame 30, where summed
    // sixtieths may land on either side of 0.5.
    s.w.Frames(2);
    EXPECT_FALSE(s.fx->isPlaying());
    EXPECT_EQ(s.fx->particleCount(), 0);
    EXPECT_TRUE(s.w.DrawsOf(s.fx->object()).empty());

    // Game time drives it: frozen at time scale 0.
    s.fx->Play();
    // At normal speed 60 frames would be twice the duration, so the effect would have ended.
    s.w.engine.SetTimeScale(0);
    s.w.Frames(60);
    EXPECT_TRUE(s.fx->isPlaying());
    EXPECT_FLOAT_EQ(s.fx->time(), 0);
}

TEST(ParticleEffect, LoopsAndStopsOnRequest) {
    ParticleScene s;
    s.fx->loop = true;
    // 90 frames are 1.5 s, three durations, so only looping keeps it playing.
    s.w.Frames(90);
    EXPECT_TRUE(s.fx->isPlaying());
    EXPECT_GT(s.fx->particleCount(), 0);
    s.fx->Stop();
    s.w.Frame();
    EXPECT_FALSE(s.fx->isPlaying());
    EXPECT_TRUE(s.w.DrawsOf(s.fx->object()).empty());
}

TEST(ParticleEffect, SameSceneGivesTheSameParticles) {
    // Each call builds its own world, so equal results mean the particles depend on the scene
    // alone.
    auto positions = [] {
        ParticleScene s;
        s.fx->gravity = 9.8f;
        s.w.Frames(10);
        std::vector<float> out;
        for (int i = 0; i < s.fx->particleCount(); ++i) {
            out.push_back(s.fx->particle(i).position.x);
            out.push_back(s.fx->particle(i).position.y);
        }
        return out;
    };
    const std::vector<float> first = positions();
    // 12 particles with x and y each. The count also keeps two empty lists from passing as equal.
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(first, positions());
}

TEST(Animator, SamplesEachFrameAndHoldsTheLastPose) {
    uitest::World w;
    Object* obj = w.engine.CreateObject("Pop");
    auto* anim = obj->AddComponent<engine::Animator>();
    anim->playAutomatically = false;
    std::vector<float> samples;
    // t is the fraction of the clip played, not seconds, so the scale ends at 1 + 1 = 2.
    anim->clips.push_back({"pop", 0.09f, [&samples](Object& o, float t) {
                               samples.push_back(t);
                               o.SetLocalScale({1 + t, 1 + t, 1});
                           }});
    // A clip without a function has no pose to set but must still play and stop.
    anim->clips.push_back({"idle", 1, nullptr});

    EXPECT_FALSE(anim->Play("missing"));
    ASSERT_TRUE(anim->Play("pop"));
    EXPECT_EQ(anim->currentClipName(), "pop");
    // 0.09 s is 5.4 frames: after five the fraction is 0.926, and the sixth passes the end and is
    // held at 1.
    w.Frames(5);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->normalizedTime(), (5.0f / 60.0f) / 0.09f, 1e-4);
    w.Frames(1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
    EXPECT_FLOAT_EQ(obj->localScale().x, 2);
    w.Frames(3);
    ASSERT_EQ(samples.size(), 7u) << "the pose at play, then one per frame until the end";
    EXPECT_FLOAT_EQ(samples.front(), 0);
    EXPECT_FLOAT_EQ(samples.back(), 1);

    anim->Play("idle");
    // Stop rewinds to 0, while a clip that runs out stays at 1.
    anim->Stop();
    w.Frames(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
}

TEST(Animator, PlaysTheFirstClipWhenActivated) {
    uitest::World w;
    Object* tmpl = w.engine.CreateObject("Flash");
    // Inactive while it is built, so the clip is in the list before activation starts the first
    // one.
    tmpl->SetActive(false);
    auto* anim = tmpl->AddComponent<engine::Animator>();
    anim->clips.push_back({"flash", 0.5f, nullptr});
    EXPECT_FALSE(anim->isPlaying());
    tmpl->SetActive(true);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentClipName(), "flash");
    EXPECT_FLOAT_EQ(anim->currentClip()->length, 0.5f);
}

}  // namespace
