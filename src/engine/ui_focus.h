#pragma once
// Step 3, after the pointers: keys to the UI. The topmost canvas that carries a FocusScope
// (the current dialog, or the menu screen in front) owns the focus over its live, interactable
// buttons: Tab (Shift+Tab back) goes round them in hierarchy order, the arrows go to the
// nearest one on that side, Return and Space press it. With no
// scope on screen (a game in play) the keys are left alone for the game.
#include <vector>

#include "engine/button.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Engine;
class Object;

// Put on a canvas's root object: its buttons can take the focus while the canvas is the
// topmost one with a scope.
class FocusScope final : public Component {
    ENGINE_COMPONENT(FocusScope)
public:
    static constexpr UiPart kUiPart = UiPart::FocusScope;
    FocusScope() : Component(kUiPart) {}
    Ref<Button> defaultFocus;  // focused when the scope comes to the top; empty: its first button
    ENGINE_REFS(defaultFocus)
};

// Owned by the engine.
class UiFocus {
public:
    void Dispatch(Engine& engine);
    // Follows what the frame changed (a dialog opened, a screen shown) before the picture is
    // drawn, so the focus shows in the very picture that first shows its dialog.
    Button* Settle(Engine& engine);
    // The focused button's object, drawn with an outline; null when nothing has the focus.
    Button* focused(const Engine& engine) const;
    // The button to draw the outline around: the focused one, unless the outline waits for keys.
    Button* outlined(const Engine& engine) const;

    Color outlineColor{1.0f, 0.84f, 0.25f, 1};
    float outlineUnits = 10;  // canvas units
    // Keys are not taken this long after a scope comes to the top: a game ends while the player
    // is hammering Space or Down, and those presses must not restart it or move the focus.
    float guardSeconds = 0.25f;
    // On a touch screen the outline would only puzzle: it shows from the first key that moves or
    // presses the focus and hides again at the next touch.
    bool outlineAfterKeysOnly = false;

private:
    FocusScope* TopScope(const Engine& engine) const;
    Handle mScope;
    Handle mFocused;
    float mScopeSince = 0;          // unscaled time it came to the top
    bool mKeysInUse = false;        // a focus key came after the last touch
    std::vector<Button*> mButtons;  // reused every frame
};

}  // namespace engine
