#pragma once
// Engine steps implemented by the 2D and UI modules; the frame calls them in order.
namespace engine {
class Engine;
struct DrawList;

// Step 3: pointer events to UI (buttons fire on release; the topmost raycast target wins).
void DispatchUiPointer(Engine& engine);
// Step 7: world sprites through the main camera, then every canvas, into the draw list.
void BuildDrawList(Engine& engine, DrawList& out);
}  // namespace engine
