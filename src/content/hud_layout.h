#pragma once
// Puts the HUD where the screen has room around the board. Portrait: the score and the back
// button fit the band above the board's frame, however thin the board leaves it. Landscape:
// a side panel beside the well holds the score, the board's best and the rows removed.
#include <algorithm>

#include "app/game_manager.h"
#include "content/theme.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/text_label.h"
#include "gameplay/board_geometry.h"
#include "util/screen_util.h"

class HudLayout : public engine::Component {
    ENGINE_COMPONENT(HudLayout)
public:
    engine::Ref<engine::RectTransform> score;
    engine::Ref<engine::RectTransform> back;
    engine::Ref<engine::RectTransform> sidePanel;
    engine::Ref<engine::RectTransform> leftGuide;
    engine::Ref<engine::RectTransform> rightGuide;
    int rows = 18;
    int cols = 10;
    float frame = 0.08f;  // the frame's thickness outside the cells, world units

    // Side panel geometry, canvas units: the body's width and height and its top below the screen's top.
    static constexpr float kPanelWidth = 500, kPanelHeight = 330, kPanelTop = 150;
    // Where the score sits in the panel's body, from its top.
    static constexpr float kPanelScoreY = 130;
    // Narrower than this beside the board, landscape keeps the portrait layout.
    static constexpr float kMinSide = 420;

    // The manager's screen watch says when to lay out again: no check every frame.
    void OnEnabled() override {
        GameManager::OnScreenOrientationChanged.Subscribe(this, &HudLayout::HandleOrientation);
        GameManager::OnScreenResolutionChanged.Subscribe(this, &HudLayout::HandleResolution);
        Apply();
    }
    // The builder sets the fields after the component is made.
    void OnStart() override { Apply(); }
    void OnDisabled() override {
        GameManager::OnScreenOrientationChanged.Unsubscribe(this, &HudLayout::HandleOrientation);
        GameManager::OnScreenResolutionChanged.Unsubscribe(this, &HudLayout::HandleResolution);
    }
    ENGINE_REFS(score, back, sidePanel, leftGuide, rightGuide)

    // True while the side panel is in use.
    bool sideLayout() const { return mSide; }

    void Apply() {
        const float w = static_cast<float>(ScreenUtil::width()), h = static_cast<float>(ScreenUtil::height());
        const float scaler = ScreenUtil::canvasScaler();
        if (w <= 0 || h <= 0 || scaler <= 0) return;
        const bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
        // The camera's framing, as the game controller sets it.
        float size = board_geometry::CameraSize(cols, rows);
        if (!landscape && w / h < 0.5625f) size *= 0.5625f / (w / h);
        const float canvasW = w / scaler, canvasH = h / scaler;
        const float halfWidth = size * w / h;
        const float top = board_geometry::kCameraPosition.y + size;
        const float band = std::max(0.0f, canvasH * (top - (board_geometry::BoardTop(rows) + frame)) / (2 * size));
        const float side =
            std::max(0.0f, canvasW * (halfWidth - (0.25f * static_cast<float>(cols) + frame)) / (2 * halfWidth));
        mSide = landscape && side >= kMinSide;

        auto* label = score ? score->object()->GetComponent<engine::TextLabel>() : nullptr;
        if (mSide) {
            const float x = side * 0.5f;
            if (engine::RectTransform* rt = sidePanel.get()) {
                rt->object()->SetActive(true);
                rt->anchorMin = rt->anchorMax = {0, 1};
                rt->pivot = {0.5f, 1};
                rt->anchoredPosition = {x, -kPanelTop};
                rt->sizeDelta = {std::min(kPanelWidth, side - 80) + 2 * theme::kPanelInsetSide,
                                 kPanelHeight + theme::kPanelInsetTop + theme::kPanelInsetBottom};
            }
            if (engine::RectTransform* rt = score.get()) {
                rt->anchorMin = rt->anchorMax = {0, 1};
                rt->anchoredPosition = {x, -(kPanelTop + theme::kPanelInsetTop + kPanelScoreY)};
                rt->sizeDelta = {std::min(kPanelWidth, side - 80) - 40, 120};
                if (label) label->fontSize = 100;
            }
            PlaceBack(96, 28, -14);
            // The side guides drop below the panel; their touch zones stay where they are.
            PlaceGuides(0.3f);
            return;
        }
        if (engine::RectTransform* rt = sidePanel.get()) rt->object()->SetActive(false);
        // The back button takes the top-left corner: above the frame, or beside it where that is roomier.
        const float room = landscape ? std::max(band, side) : std::max(band, std::min(side, 96.0f));
        const float s = std::clamp(room - 6, 40.0f, 96.0f);
        PlaceBack(s, std::clamp((side - s) * 0.5f, 4.0f, 28.0f), -std::clamp((band - s) * 0.5f, 2.0f, 14.0f));
        if (engine::RectTransform* rt = score.get()) {
            const float height = std::clamp(band - 4, 40.0f, 110.0f);
            rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
            rt->anchoredPosition = {0, -std::min(62.0f, band * 0.5f)};
            rt->sizeDelta = {700, height};
            if (label) label->fontSize = std::min(76.0f, height * 0.9f);
        }
        PlaceGuides(0.5f);
    }

private:
    void HandleOrientation(ScreenUtil::Orientation) { Apply(); }
    void HandleResolution(float, float) { Apply(); }
    void PlaceBack(float s, float x, float y) {
        if (engine::RectTransform* rt = back.get()) {
            rt->sizeDelta = {s, s};
            rt->anchoredPosition = {x, y};
        }
    }
    void PlaceGuides(float y) {
        for (engine::RectTransform* rt : {leftGuide.get(), rightGuide.get()})
            if (rt) rt->anchorMin.y = rt->anchorMax.y = y;
    }
    bool mSide = false;
};
