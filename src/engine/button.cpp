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

void Button::ApplyTint() {
    if (!targetGraphic && object()) targetGraphic = object()->GetComponent<Image>();
    Image* image = targetGraphic.get();
    if (!image) return;
    if (!isActiveAndEnabled())
        image->tint = normalColor;
    else if (!IsInteractable())
        image->tint = disabledColor;
    else
        image->tint = mPressed ? pressedColor : mHovered ? hoverColor : normalColor;
}

}  // namespace engine
