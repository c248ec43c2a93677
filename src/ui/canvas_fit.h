#pragma once
// Keeps its canvas scaled to the screen: set when it becomes active and again whenever the
// manager's screen watch reports a turn or (on the desktop) a new window size.
#include "app/game_manager.h"
#include "engine/canvas.h"
#include "util/screen_util.h"

class CanvasFit : public engine::Component {
    ENGINE_COMPONENT(CanvasFit)
public:
    void OnEnabled() override {
        GameManager::OnScreenOrientationChanged.Subscribe(this, &CanvasFit::HandleOrientation);
        GameManager::OnScreenResolutionChanged.Subscribe(this, &CanvasFit::HandleResolution);
        Apply();
    }
    // Again at the first frame: a canvas shown while the game was being set up (a toast about the
    // settings file) saw the default screen, not the window it is drawn in.
    void OnStart() override { Apply(); }
    void OnDisabled() override {
        GameManager::OnScreenOrientationChanged.Unsubscribe(this, &CanvasFit::HandleOrientation);
        GameManager::OnScreenResolutionChanged.Unsubscribe(this, &CanvasFit::HandleResolution);
    }

private:
    void HandleOrientation(ScreenUtil::Orientation) { Apply(); }
    void HandleResolution(float, float) { Apply(); }
    void Apply() {
        if (auto* c = object()->GetComponent<engine::Canvas>()) c->scaleFactor = ScreenUtil::canvasScaler();
    }
};
