#pragma once
#include "engine/engine.h"

namespace content {

// The manager's template: an inactive object with the manager, its services and, under it,
// the dialog and toast templates that must outlive every scene.
engine::Object* BuildManagerTemplate(engine::Engine& e, engine::Object* parent = nullptr);
// A manager object made from a fresh template at once (tests; a second one destroys itself).
engine::Object* CreateManagerObject(engine::Engine& e);
// Puts the scene's Loader in: it makes the manager unless one is registered already. Every
// scene builder calls this first.
void EnsureManager(engine::Engine& e);

}  // namespace content
