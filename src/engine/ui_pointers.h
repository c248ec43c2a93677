#pragma once
// Step 3: touches to the UI. A button fires on release over itself; a press that wanders inside a
// scroll view becomes a drag of it; the wheel scrolls the list under the mouse; the button
// under a mouse shows it.
#include <array>

#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Engine;

// Owned by the engine: presses in progress belong to it and to no other.
class UiPointers {
public:
    void Dispatch(Engine& engine);

private:
    struct Pointer {
        bool used = false;
        int fingerId = 0;
        Vec2 start;
        Vec2 last;
        Handle button;
        Handle scroll;
        bool dragging = false;
    };
    Pointer* Find(int fingerId);
    Pointer* Claim(int fingerId);
    static void Unpress(Engine& engine, Pointer& p);
    static void Track(Engine& engine, Pointer& p, Vec2 position);

    // The mouse over a button, with no press needed (desktop only).
    void Hover(Engine& engine);

    std::array<Pointer, 10> mPointers{};
    Handle mHovered;
};

}  // namespace engine
