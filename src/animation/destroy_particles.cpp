#include "animation/destroy_particles.h"

#include "engine/particle_effect.h"

void DestroyParticles::OnStart() {
    // Without an effect there is nothing to wait for, and nothing says the object should go.
    if (const auto* effect = object()->GetComponent<engine::ParticleEffect>())
        object()->engine().Destroy(object(), effect->duration);
}
