#pragma once
// The ad overlay's items as draw commands on top of the game's, so a back end draws and
// diffs them like the rest of the picture: a banner that stands still redraws nothing.
#include <vector>

#include "engine/draw_list.h"
#include "platform/ad_overlay.h"

namespace engine {

void AppendOverlayCommands(const std::vector<platform::AdOverlayItem>& items, std::vector<DrawCommand>& out);

}  // namespace engine
