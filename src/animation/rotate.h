#pragma once
// Turns its object about its own z axis without end (a spinner).
#include "engine/engine.h"

class Rotate : public engine::Component {
    ENGINE_COMPONENT(Rotate)
public:
    float speed = -650;  // degrees per second; negative turns clockwise

    void OnUpdate() override;
};
