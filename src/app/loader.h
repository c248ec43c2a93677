#pragma once
// In every scene: makes the manager object from its template when none is registered yet,
// so whichever scene a run starts in has the manager, and a later scene's Loader makes nothing.
#include "engine/engine.h"

class Loader : public engine::Component {
    ENGINE_COMPONENT(Loader)
public:
    // Set in the scene.
    engine::Ref<engine::Object> gameManager;

    void OnCreated() override;
    ENGINE_REFS(gameManager)
};
