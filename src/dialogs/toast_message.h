#pragma once
// One toast: fades in over 20 frames, holds for its duration of game time, fades out over 20.
#include <functional>

#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/text_label.h"
#include "util/screen_util.h"

class ToastMessage : public engine::Component {
    ENGINE_COMPONENT(ToastMessage)
public:
    static constexpr int FADE_FRAMES = 20;

    // Set in the template.
    engine::Ref<engine::TextLabel> message;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> panel;
    // Seconds fully visible; set by the toast manager.
    float duration = 0;

    using Done = std::function<void(ToastMessage*)>;
    // Places the toast, makes it active and starts the fades; done gets the toast once faded out.
    void Show(Done action);

    ENGINE_REFS(message, canvasGroup, panel)

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void InitPosition();
    void HandleAdBannerVisibilityChanged();
    // The banner's height in canvas units changes with the screen: a turn or a resized window.
    void HandleScreenOrientationChange(ScreenUtil::Orientation orientation);
    void HandleScreenResolutionChange(float width, float height);
    engine::Routine ShowAnimation(Done action);
    void SetAlpha(float a);
};
