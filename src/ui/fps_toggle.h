#pragma once
// Shows or hides the frame-rate display: F3 flips it; a run's rules may ask for it from the start.
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ref.h"

class FpsToggle : public engine::Component {
    ENGINE_COMPONENT(FpsToggle)
public:
    engine::Ref<engine::Object> display;  // the object holding the FPS text

    bool shown() const;
    void OnStart() override;
    void OnUpdate() override;
    bool quiet() const override { return true; }  // it only answers keys
    ENGINE_REFS(display)
};
