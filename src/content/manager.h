#pragma once
#include "engine/engine.h"

namespace content {

// The long-lived manager object with its services; made once and kept across scene loads.
engine::Object* CreateManagerObject(engine::Engine& e);
// Makes the manager unless one is registered already.
void EnsureManager(engine::Engine& e);

}  // namespace content
