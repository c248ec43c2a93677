#pragma once
// Holds a UI element's position for each screen orientation and moves the element
// to the one that fits whenever the orientation changes (and when it becomes active).
#include "engine/engine.h"
#include "util/screen_util.h"

class OrientationPosition : public engine::Component {
    ENGINE_COMPONENT(OrientationPosition)
public:
    engine::Vec2 portraitPosition;
    engine::Vec2 landscapePosition;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void OnScreenOrientationChanged(ScreenUtil::Orientation orientation);
};
