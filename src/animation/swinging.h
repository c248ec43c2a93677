#pragma once
// Swings its object back and forth about z between two angles, easing at both ends.
#include "engine/engine.h"

class Swinging : public engine::Component {
    ENGINE_COMPONENT(Swinging)
public:
    float speed = 3.5f;    // radians per second of the swing's phase
    float angleFrom = 0;   // degrees
    float angleTo = -100;  // degrees, turned the other way: the default swings to +100
    float startTime = 0;   // seconds; set before the first frame so the swing starts at angleFrom

    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Quat mQStart;
    engine::Quat mQEnd;
};
