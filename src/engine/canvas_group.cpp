/*
 * Both queries climb from an object through its parents and read the active groups on the way.
 * Nothing is cached, so a changed group counts from the next call.
 */
#include "engine/canvas_group.h"

#include "engine/object.h"

namespace engine {

float CanvasGroup::AlphaAt(const Object& obj) {
    // Groups of 0.5 and 0.4 on the path give 0.2.
    float a = 1;
    for (const Object* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->uiPart() == UiPart::CanvasGroup && c->isActiveAndEnabled()) a *= static_cast<const CanvasGroup*>(c.get())->alpha;
    return a;
}

bool CanvasGroup::InteractableAt(const Object& obj) {
    for (const Object* o = &obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->uiPart() == UiPart::CanvasGroup && c->isActiveAndEnabled() && !static_cast<const CanvasGroup*>(c.get())->interactable)
                return false;
    return true;
}

}  // namespace engine
