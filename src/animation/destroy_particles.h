#pragma once
// Destroys its object once its particle effect has had time to play out.
#include "engine/engine.h"

class DestroyParticles : public engine::Component {
    ENGINE_COMPONENT(DestroyParticles)
public:
    void OnStart() override;
};
