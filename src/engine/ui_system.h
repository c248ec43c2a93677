#pragma once
// The UI canvases: drawing them (step 7) and finding what lies under a point.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

class Canvas;
class Engine;
class Object;
struct DrawList;

// The topmost object with a raycast target (an Image, or a TextLabel that asks for it)
// under a screen point in pixels, over all canvases: the one drawn last. Groups that
// block no raycasts, inactive objects, disabled pictures and parts clipped away by a
// scroll view are passed over; a fully transparent picture still catches the point.
Object* UiRaycast(Engine& engine, Vec2 screenPoint);

// How far a press may wander inside a scroll view before it becomes a drag, in pixels.
inline constexpr float kUiDragThreshold = 20;

// Owned by the engine; its buffers are kept between frames, so drawing allocates nothing once warm.
class UiSystem {
public:
    // Every canvas after the world, by sorting order, then creation order.
    void Draw(const Engine& engine, DrawList& out);
    Object* Raycast(const Engine& engine, Vec2 screenPoint);

private:
    const std::vector<Canvas*>& SortedCanvases(const Engine& engine);

    std::vector<std::pair<int, std::size_t>> mKeys;
    std::vector<Canvas*> mSorted;
};

}  // namespace engine
