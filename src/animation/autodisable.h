#pragma once
// Switches its object off after it has been active for a time of game time.
#include "engine/engine.h"

class Autodisable : public engine::Component {
    ENGINE_COMPONENT(Autodisable)
public:
    float duration = 1.0f;  // seconds

    void OnUpdate() override;

private:
    float mElapsed = 0;
};
