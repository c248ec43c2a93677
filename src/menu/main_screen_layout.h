#pragma once
// Lays the main screen out for the window's shape: portrait stacks the pieces and the title
// over the buttons, a wide window puts them side by side, and a near-square one (800x700, a
// 1280x1024 screen, 320x240) stacks them again, smaller, so nothing is cut off or touches an
// edge. Again whenever the screen turns, the window is resized or the banner comes and goes.
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "util/screen_util.h"

class MainScreenLayout : public engine::Component {
    ENGINE_COMPONENT(MainScreenLayout)
public:
    enum class Form { Portrait,
                      Middle,
                      Landscape };

    engine::Ref<engine::RectTransform> pieces;
    engine::Ref<engine::RectTransform> title;
    engine::Ref<engine::RectTransform> menuButtons;
    engine::Ref<engine::RectTransform> play;
    engine::Ref<engine::RectTransform> blocks;
    engine::Ref<engine::RectTransform> options;
    engine::Ref<engine::RectTransform> quit;  // shown only where the run's rules ask for it

    // Width over height of the screen.
    static Form FormFor(float aspect);

    void OnEnabled() override;
    void OnDisabled() override;
    void Apply();

    ENGINE_REFS(pieces, title, menuButtons, play, blocks, options, quit)

private:
    void HandleOrientation(ScreenUtil::Orientation) { Apply(); }
    void HandleResolution(float, float) { Apply(); }
};
