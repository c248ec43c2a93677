#pragma once
#include "engine/engine.h"

namespace content {

// Builds the game scene of a board type (0 to 7) into the engine.
void BuildGameScene(engine::Engine& e, int boardType);
// Registers the eight game scenes under build indices 1 to 8.
void RegisterGameScenes(engine::Engine& e);

}  // namespace content
