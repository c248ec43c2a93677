#pragma once
// The desktop game: a real window on SDL2 with the settings file of the user.
#include <optional>
#include <string>
#include <vector>

namespace content {

struct DesktopLaunch {
    std::optional<int> boardType;  // the stored board type when not given
    bool fullscreen = false;
    int windowW = 0, windowH = 0;
    std::string renderer = "auto";
    std::optional<std::string> dataDir;
    std::string assetsRoot;
    std::vector<std::string> sets;
};

int RunDesktopGame(const DesktopLaunch& launch);

}  // namespace content
