#pragma once
// The desktop game: a real window on SDL2 with the settings file of the player.
#include <string>

#include "launch/command_line.h"

namespace launch {

// Checks the overrides, opens the settings file, plays until the window closes and keeps
// what the quit dialog of a phone would keep. Messages go to stderr; returns the exit code.
int RunDesktopCommand(const Options& o, const std::string& assetsRoot);

}  // namespace launch
