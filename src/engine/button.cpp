/*
 * Turns the button's state into a tint on its picture. Setters, enabling, disabling and updates
 * all end in ApplyTint, which takes the colour from WantedTint. The pass on each update catches
 * changes made without a setter, such as a write to interactable or a canvas group above being
 * locked.
 */
#include "engine/button.h"

#include "engine/canvas_group.h"
#include "engine/object.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(*object());
}

void Button::SetPressed(bool on) {
    mPressed = on;
    ApplyTint();
}

void Button::SetHovered(bool on) {
    mHovered = on;
    ApplyTint();
}

void Button::Click() {
    if (IsInteractable()) onClick();
}

void Button::OnEnabled() { ApplyTint(); }

void Button::OnDisabled() {
    mPressed = false;
    mHovered = false;
    ApplyTint();
}

void Button::OnUpdate() { ApplyTint(); }

Image* Button::Target() const {
    return targetGraphic ? targetGraphic.get() : object() ? object()->GetComponent<Image>()
                                                          : nullptr;
}

// Quiet while its picture already has the tint the next update would give it.
bool Button::quiet() const {
    const Image* image = Target();
    return !image || image->tint == WantedTint();
}

Color Button::WantedTint() const {
    // Tested first because IsInteractable is also false for a button that is not live, which would
    // leave it in the disabled colour.
    if (!isActiveAndEnabled()) return normalColor;
    if (!IsInteractable()) return disabledColor;
    return mPressed ? pressedColor : mHovered ? hoverColor
                                              : normalColor;
}

void Button::ApplyTint() {
    if (!targetGraphic) targetGraphic = Target();
    if (Image* image = targetGraphic.get()) image->tint = WantedTint();
}

}  // namespace engine
