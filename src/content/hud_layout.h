#pragma once
// Puts the score where the screen has room: in the band above the board in portrait,
// beside the board in landscape.
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/text_label.h"
#include "util/screen_util.h"

class HudLayout : public engine::Component {
    ENGINE_COMPONENT(HudLayout)
public:
    engine::Ref<engine::RectTransform> score;

    // The manager's screen watch says when to lay out again: no check every frame.
    void OnEnabled() override {
        GameManager::OnScreenOrientationChanged.Subscribe(this, &HudLayout::HandleOrientation);
        Apply();
    }
    void OnDisabled() override { GameManager::OnScreenOrientationChanged.Unsubscribe(this, &HudLayout::HandleOrientation); }
    ENGINE_REFS(score)

private:
    void HandleOrientation(ScreenUtil::Orientation) { Apply(); }
    void Apply() {
        engine::RectTransform* rt = score.get();
        if (!rt) return;
        const bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
        if (landscape == mLandscape && mApplied) return;
        mApplied = true;
        mLandscape = landscape;
        auto* label = rt->object()->GetComponent<engine::TextLabel>();
        if (landscape) {
            rt->anchorMin = rt->anchorMax = {0.2f, 0.75f};
            rt->anchoredPosition = {0, 0};
            rt->sizeDelta = {600, 160};
            if (label) label->fontSize = 110;
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
            rt->anchoredPosition = {0, -62};
            rt->sizeDelta = {700, 110};
            if (label) label->fontSize = 76;
        }
    }
    bool mApplied = false;
    bool mLandscape = false;
};
