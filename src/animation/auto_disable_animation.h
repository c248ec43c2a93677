#pragma once
// Switches its object off once the first clip of its animator has played through.
#include "engine/engine.h"

class AutoDisableAnimation : public engine::Component {
    ENGINE_COMPONENT(AutoDisableAnimation)
public:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Disable();
};
