/*
 * Simulates a burst of particles on the CPU. Play only arms the burst; the next OnUpdate releases
 * it, then ages and moves the particles and drops the expired ones. The live particles fill the
 * first mCount slots of the array. Once duration has passed, the effect either bursts again or
 * goes idle.
 */
#include "engine/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {
ParticleEffect::ParticleEffect() : Component(ComponentKind::ParticleEffect) {}

// Only the settings are copied: a copy starts idle and plays when it is enabled.
ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : Component(other),
      duration(other.duration),
      burstCount(other.burstCount),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startColor(other.startColor),
      endColor(other.endColor),
      gravity(other.gravity),
      sprite(other.sprite),
      sortingOrder(other.sortingOrder),
      playOnEnable(other.playOnEnable),
      loop(other.loop) {}

void ParticleEffect::OnEnabled() {
    if (playOnEnable) Play();
}

void ParticleEffect::Play() {
    mTime = 0;
    mPlaying = true;
    mCount = 0;
    mBurstPending = true;
}

void ParticleEffect::Stop() {
    mPlaying = false;
    mBurstPending = false;
    mCount = 0;
    mTime = 0;
}

float ParticleEffect::Random01() {
    // xorshift32: cheap, and the same sequence on every machine
    mRandom ^= mRandom << 13;
    mRandom ^= mRandom >> 17;
    mRandom ^= mRandom << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is not
    // reached.
    return static_cast<float>(mRandom >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::Burst() {
    // Seeded from the handle and the burst number: repeatable, yet two effects side by side differ.
    const Handle h = handle();
    // The slot index alone: generations differ from one engine to the next, slots do not.
    mRandom = (h.index * 2654435761u) ^ (++mBursts * 2246822519u);
    // Xorshift cannot leave zero: every number after it would be 0 too.
    if (mRandom == 0) mRandom = 0x9E3779B9u;
    // A negative count gives no particles, and one above 64 is cut to the size of the array.
    mCount = std::clamp(burstCount, 0, kMaxParticles);
    const Vec3 origin = object() ? object()->position() : Vec3{};
    for (int i = 0; i < mCount; ++i) {
        Particle& p = mParticles[static_cast<std::size_t>(i)];
        const float angle = Random01() * 6.2831853f;
        const float speed = startSpeed * (0.5f + 0.5f * Random01());
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        p.age = 0;
        // Lifetimes run from 60% to 100% of duration: 1.2 to 2 seconds when duration is 2.
        p.lifetime = duration * (0.6f + 0.4f * Random01());
    }
}

void ParticleEffect::OnUpdate() {
    if (!mPlaying) return;
    if (mBurstPending) {
        mBurstPending = false;
        Burst();
    }
    // A burst released just above also gets this frame's step, so its particles have already left
    // the origin when the update ends.
    const float dt = object()->engine().time().deltaTime;
    mTime += dt;
    int alive = 0;
    for (int i = 0; i < mCount; ++i) {
        // Works on a copy because survivors move down to slot alive. That slot is at most i, so no
        // particle still to be read is overwritten, and the order is kept.
        Particle p = mParticles[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        mParticles[static_cast<std::size_t>(alive++)] = p;
    }
    mCount = alive;
    if (mTime >= duration) {
        if (loop) {
            // The overshoot is dropped: with duration 1 and frames of 0.3 s, each round takes 1.2
            // s.
            mTime = 0;
            Burst();
        } else {
            mPlaying = false;
            mCount = 0;
        }
    }
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    // A particle without a lifetime gets endColor, which also avoids dividing by zero.
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return {startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
            startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

}  // namespace engine
