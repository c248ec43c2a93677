#pragma once
// Places a UI element one way on a portrait screen and another on a landscape one: when it
// shows, and whenever the game manager reports a new orientation.
#include "engine/engine.h"
#include "engine/math.h"
#include "util/screen_util.h"

class OrientationLayout : public engine::Component {
    ENGINE_COMPONENT(OrientationLayout)
public:
    struct Placement {
        engine::Vec2 anchor{0.5f, 0.5f};
        engine::Vec2 position;
    };
    Placement portrait;
    Placement landscape;

    void OnEnabled() override;
    void OnDisabled() override;
    void HandleScreenOrientationChange(ScreenUtil::Orientation orientation);

private:
    void Apply(ScreenUtil::Orientation orientation);
};
