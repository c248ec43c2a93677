#pragma once
// Switches its object off after it has been active for a time of game time.
#include "engine/engine.h"

class TimedDeactivation : public engine::Component {
    ENGINE_COMPONENT(TimedDeactivation)
public:
    float time = 0;  // seconds

    void OnUpdate() override;

private:
    float mElapsedTime = 0;
};
