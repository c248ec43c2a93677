#pragma once
#include <array>
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render_order.h"
#include "engine/sprite.h"

namespace engine {

class Engine;

// A burst of particles thrown out from the object's position, falling under
// gravity and fading from startColor to endColor. Particles live in world space,
// in a fixed array, so playing costs no allocation.
class ParticleEffect : public Component {
    ENGINE_COMPONENT(ParticleEffect)
public:
    static constexpr int kMaxParticles = 64;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 0;
    };

    ParticleEffect();
    ParticleEffect(const ParticleEffect& other);

    float duration = 1;      // seconds; every particle is gone by then
    int burstCount = 20;     // up to kMaxParticles
    float startSpeed = 3;    // world units per second
    float startSize = 0.2f;  // world units
    Color startColor;
    Color endColor{1, 1, 1, 0};
    float gravity = 0;               // world units per second squared, pulling down
    const Sprite* sprite = nullptr;  // null draws plain squares
    int sortingOrder = 0;
    bool playOnEnable = true;
    bool loop = false;  // bursts again each duration

    // The burst leaves from wherever the object is at the next update, so an effect can be
    // placed right after it is made or enabled.
    void Play();
    // Ends the effect at once; its particles vanish.
    void Stop();
    bool isPlaying() const { return mPlaying; }
    // Seconds since the current burst.
    float time() const { return mTime; }

    int particleCount() const { return mCount; }
    const Particle& particle(int i) const { return mParticles[static_cast<std::size_t>(i)]; }
    // Colour of a particle at its age.
    Color ColorOf(const Particle& p) const;
    std::uint64_t renderSerial() const { return mSerial.value; }

    void OnEnabled() override;
    void OnUpdate() override;

private:
    void Burst();
    float Random01();

    std::array<Particle, kMaxParticles> mParticles{};
    int mCount = 0;
    float mTime = 0;
    bool mPlaying = false;
    bool mBurstPending = false;
    std::uint32_t mBursts = 0;
    std::uint32_t mRandom = 1;
    RenderSerial mSerial;
};

}  // namespace engine
