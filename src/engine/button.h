#pragma once
#include "engine/callback.h"
#include "engine/component.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

// Clicks when a press that began on it is released over it. Its state shows as a
// tint on the target picture: normal, under the mouse (desktop), pressed, or disabled.
class Button : public Component {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;
    Callback onClick;
    // Left and Right on the focused button, in place of moving the focus: a setting's row
    // steps its value back and on. Unset: the arrows move the focus as usual.
    Callback onLeft;
    Callback onRight;
    Color normalColor{1, 1, 1, 1};
    Color hoverColor{1.14f, 1.14f, 1.14f, 1};  // a little lighter, clamped at white when drawn
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Image> targetGraphic;  // the Image on the same object when left empty

    // Interactable, live, and no canvas group above says otherwise.
    bool IsInteractable() const;
    bool pressed() const { return mPressed; }
    // The pointer dispatch holds a button down while a press on it lasts.
    void SetPressed(bool on);
    bool hovered() const { return mHovered; }
    // The pointer dispatch marks the button under the mouse.
    void SetHovered(bool on);
    // Runs onClick as a release over the button would.
    void Click();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;
    bool quiet() const override;
    ENGINE_REFS(targetGraphic, onClick, onLeft, onRight)

private:
    Image* Target() const;  // the picture it tints: targetGraphic, or the Image beside it
    Color WantedTint() const;
    void ApplyTint();
    bool mPressed = false;
    bool mHovered = false;
};

}  // namespace engine
