#pragma once
// Queries of the UI step beyond what the frame calls (see systems.h).
#include "engine/math.h"

namespace engine {

class Engine;
class Object;

// The topmost object with a raycast target (an Image, or a TextLabel that asks for it)
// under a screen point in pixels, over all canvases: the one drawn last. Groups that
// block no raycasts, inactive objects, disabled pictures and parts clipped away by a
// scroll view are passed over; a fully transparent picture still catches the point.
Object* UiRaycast(Engine& engine, Vec2 screenPoint);

// How far a press may wander inside a scroll view before it becomes a drag, in pixels.
inline constexpr float kUiDragThreshold = 20;

}  // namespace engine
