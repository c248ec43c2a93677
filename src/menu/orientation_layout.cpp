/*
 * Listens for orientation changes only between enabling and disabling; applying the current
 * orientation on enabling makes up for changes missed while disabled.
 */
#include "menu/orientation_layout.h"

#include "app/game_manager.h"
#include "engine/rect_transform.h"

void OrientationLayout::OnEnabled() {
    GameManager::OnScreenOrientationChanged.Subscribe(this, &OrientationLayout::HandleScreenOrientationChange);
    Apply(ScreenUtil::screenOrientation());
}

void OrientationLayout::OnDisabled() {
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &OrientationLayout::HandleScreenOrientationChange);
}

void OrientationLayout::HandleScreenOrientationChange(ScreenUtil::Orientation orientation) { Apply(orientation); }

void OrientationLayout::Apply(ScreenUtil::Orientation orientation) {
    auto* rt = object()->GetComponent<engine::RectTransform>();
    if (!rt) return;
    const Placement& p = orientation == ScreenUtil::Orientation::Landscape ? landscape : portrait;
    // Both anchors take the same point, and position is rewritten with them, so nothing of the
    // other placement remains.
    rt->anchorMin = rt->anchorMax = p.anchor;
    rt->anchoredPosition = p.position;
}
