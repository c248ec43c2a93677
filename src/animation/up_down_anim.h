#pragma once
// Bobs its object between two local positions, one leg every 1 / speed seconds, down first.
#include "engine/engine.h"

class UpDownAnim : public engine::Component {
    ENGINE_COMPONENT(UpDownAnim)
public:
    float speed = 2.5f;  // legs per second
    engine::Vec3 up;
    engine::Vec3 down;

    void OnCreated() override;
    void OnUpdate() override;

private:
    bool mGoingUp = false;
    float mAnimationStartTime = 0;
};
