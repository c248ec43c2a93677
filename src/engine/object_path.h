#pragma once
// Objects by a path of names ("MainScreen/PlayButton"), for scripts and test probes that press
// buttons the way a player would.
#include <string_view>

#include "engine/math.h"

namespace engine {

class Engine;

// The centre, in screen pixels, of the active and pressable button at the path: its first
// name anywhere in the scene, each later one a child of the one before. False when there is none.
bool PressableButtonCentre(Engine& e, std::string_view path, Vec2& centre);

}  // namespace engine
