#pragma once
// Keeps its canvas scaled to the screen, whatever the orientation.
#include "engine/canvas.h"
#include "util/screen_util.h"

class CanvasFit : public engine::Component {
    ENGINE_COMPONENT(CanvasFit)
public:
    void OnEnabled() override { Apply(); }
    void OnUpdate() override { Apply(); }

private:
    void Apply() {
        if (auto* c = object()->GetComponent<engine::Canvas>()) c->scaleFactor = ScreenUtil::canvasScaler();
    }
};
