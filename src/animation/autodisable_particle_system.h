#pragma once
// Switches its object off once the object's particle effect has finished playing.
#include "engine/engine.h"
#include "engine/particle_effect.h"

class AutodisableParticleSystem : public engine::Component {
    ENGINE_COMPONENT(AutodisableParticleSystem)
public:
    void OnStart() override { mParticleSys = object()->GetComponent<engine::ParticleEffect>(); }
    void OnUpdate() override {
        if (engine::ParticleEffect* p = mParticleSys.get(); p && !p->isPlaying()) object()->SetActive(false);
    }
    ENGINE_REFS(mParticleSys)

private:
    engine::Ref<engine::ParticleEffect> mParticleSys;
};
