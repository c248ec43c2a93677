/*
 * Writes one of two stored positions to its object, using the same handler for the first placement
 * on enabling and for later change events.
 */
#include "ui/orientation_position.h"

#include "app/game_manager.h"
#include "engine/rect_transform.h"

void OrientationPosition::OnEnabled() {
    GameManager::OnScreenOrientationChanged.Subscribe(this, &OrientationPosition::OnScreenOrientationChanged);
    // The screen may have turned while this was inactive.
    OnScreenOrientationChanged(ScreenUtil::screenOrientation());
}

void OrientationPosition::OnDisabled() {
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &OrientationPosition::OnScreenOrientationChanged);
}

void OrientationPosition::OnScreenOrientationChanged(ScreenUtil::Orientation orientation) {
    // Any value other than Landscape takes the portrait position.
    const engine::Vec2 p = orientation == ScreenUtil::Orientation::Landscape ? landscapePosition : portraitPosition;
    if (auto* rt = object()->GetComponent<engine::RectTransform>()) {
        rt->anchoredPosition = p;
    } else {
        // Without a RectTransform the local position is moved instead; z is carried over because
        // the stored positions have only x and y.
        const engine::Vec3 local = object()->localPosition();
        object()->SetLocalPosition({p.x, p.y, local.z});
    }
}
