#pragma once
#include "engine/component.h"

namespace engine {

class Object;

// Fades and locks a whole subtree: alpha multiplies through nested groups, and a
// group that is not interactable (or blocks no raycasts) says so for everything under it.
class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
    CanvasGroup() : Component(UiPart::CanvasGroup) {}

public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the enabled groups on the object and above it.
    static float AlphaAt(const Object& obj);
    // False when an enabled group on the object or above it is not interactable.
    static bool InteractableAt(const Object& obj);
};

}  // namespace engine
