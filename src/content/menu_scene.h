#pragma once
#include "engine/engine.h"

namespace content {

// Builds the menu scene: the main, options and block-set screens, the quit dialog.
void BuildMenuScene(engine::Engine& e);
// Registers the menu scene under build index 0.
void RegisterMenuScene(engine::Engine& e);

inline constexpr int kMenuSceneIndex = 0;
inline constexpr const char* kMenuSceneName = "Menu";

}  // namespace content
