#pragma once
// Puts the HUD where the screen has room around the board, and the plate behind the next piece.
// Landscape with room beside the well: a side panel (scaled down where the room is narrower)
// holds the score, the board's best and the rows removed. Otherwise the band above the frame
// holds the back button and the score, and the best and the rows go below the board where
// that band is tall enough, or beside the score above it. The next piece keeps the place the
// game gives it, straddling the well's top right corner; its plate covers the frame there, with
// "Next" above the piece, or beside it where the window is wide.
#include <algorithm>

#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/sprite_renderer.h"
#include "engine/text_label.h"
#include "gameplay/board_geometry.h"
#include "ui/theme.h"
#include "util/screen_util.h"

class HudLayout : public engine::Component {
    ENGINE_COMPONENT(HudLayout)
public:
    engine::Ref<engine::RectTransform> score;
    engine::Ref<engine::RectTransform> back;
    engine::Ref<engine::RectTransform> sidePanel;
    engine::Ref<engine::RectTransform> leftGuide;
    engine::Ref<engine::RectTransform> rightGuide;
    // The band's "Best ..." and "Rows ..." lines.
    engine::Ref<engine::RectTransform> bestLine;
    engine::Ref<engine::RectTransform> rowsLine;
    // The next piece's plate in the world (its edge and its face) and its caption on the HUD.
    engine::Ref<engine::SpriteRenderer> plateEdge;
    engine::Ref<engine::SpriteRenderer> plateFace;
    engine::Ref<engine::RectTransform> nextCaption;
    int rows = 18;
    int cols = 10;
    float frame = 0.08f;  // the frame's thickness outside the cells, world units

    // Side panel geometry, canvas units: the body's width and height and its top below the screen's top.
    static constexpr float kPanelWidth = 500, kPanelHeight = 330, kPanelTop = 150;
    // Where the score sits in the panel's body, from its top.
    static constexpr float kPanelScoreY = 130;
    // The panel keeps this much room on either side, and is never drawn smaller than kMinPanelScale.
    static constexpr float kPanelMargin = 30, kMinPanelScale = 0.5f;
    // The best and the rows go below the board from this height of the band there.
    static constexpr float kMinBelow = 90;
    // The plate round the next piece, world units from the board's top right corner: the
    // piece's cells lie within 1.1 to 0.1 left of it and 0.35 below to 0.15 above it.
    static constexpr float kPlateLeft = 1.2f, kPlateBottom = 0.5f, kPlateTop = 0.25f, kPlateEdge = 0.04f;
    // The caption's largest and smallest font, canvas units; smaller than that it is left out.
    static constexpr float kCaptionFont = 40, kMinCaptionFont = 20;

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
    ENGINE_REFS(score, back, sidePanel, leftGuide, rightGuide, bestLine, rowsLine, plateEdge, plateFace, nextCaption)

    // True while the side panel is in use.
    bool sideLayout() const { return mSide; }
    // True while the best and the rows sit below the board.
    bool statsBelow() const { return mBelow; }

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
        const float bottom = board_geometry::kCameraPosition.y - size;
        mUnit = canvasH / (2 * size);
        mCanvasW = canvasW;
        mTop = top;
        const float right = 0.25f * static_cast<float>(cols);
        const float boardTop = board_geometry::BoardTop(rows);
        const float band = std::max(0.0f, (top - (boardTop + frame)) * mUnit);
        const float below = std::max(0.0f, ((board_geometry::BoardBottom(rows) - frame) - bottom) * mUnit);
        const float side = std::max(0.0f, (halfWidth - (right + frame)) * mUnit);
        // The panel at its full size, and the scale that fits it beside the well.
        const float panelW = kPanelWidth + 2 * theme::kPanelInsetSide;
        const float k = std::min(1.0f, (side - 2 * kPanelMargin) / panelW);
        mSide = landscape && k >= kMinPanelScale;
        mBelow = !mSide && below >= kMinBelow;
        PlaceNext(right, boardTop, band, side);

        auto* label = score ? score->object()->GetComponent<engine::TextLabel>() : nullptr;
        for (engine::RectTransform* rt : {bestLine.get(), rowsLine.get()})
            if (rt) rt->object()->SetActive(!mSide);
        if (mSide) {
            const float x = side * 0.5f;
            if (engine::RectTransform* rt = sidePanel.get()) {
                rt->object()->SetActive(true);
                rt->anchorMin = rt->anchorMax = {0, 1};
                rt->pivot = {0.5f, 1};
                rt->anchoredPosition = {x, -kPanelTop};
                rt->sizeDelta = {panelW, kPanelHeight + theme::kPanelInsetTop + theme::kPanelInsetBottom};
                rt->object()->SetLocalScale({k, k, 1});
                // Its rounded corners and shadow shrink with it, or they would eat a small body.
                if (auto* img = rt->object()->GetComponent<engine::Image>()) img->sliceUnits = theme::kPanelSliceUnits * k;
            }
            if (engine::RectTransform* rt = score.get()) {
                rt->anchorMin = rt->anchorMax = {0, 1};
                rt->pivot = {0.5f, 0.5f};
                rt->anchoredPosition = {x, -(kPanelTop + k * (theme::kPanelInsetTop + kPanelScoreY))};
                rt->sizeDelta = {k * (kPanelWidth - 40), k * 120};
                if (label) {
                    label->fontSize = 100 * k;
                    label->alignment = engine::TextAlign::MiddleCenter;
                }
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
        const float backX = std::clamp((side - s) * 0.5f, 4.0f, 28.0f);
        PlaceBack(s, backX, -std::clamp((band - s) * 0.5f, 2.0f, 14.0f));
        const float height = std::clamp(band - 4, 40.0f, 110.0f);
        const float y = -std::min(62.0f, band * 0.5f);
        const float scoreFont = std::min(76.0f, height * 0.9f);
        if (mBelow) {
            // The score in the middle above the board, clear of the plate; the best and the rows
            // below, from the board's left and right edges.
            const float scoreW = std::clamp(2 * (mPlateLeft - canvasW * 0.5f - 20), 100.0f, 700.0f);
            if (engine::RectTransform* rt = score.get()) Line(rt, {0.5f, 1}, {0.5f, 0.5f}, {0, y}, {scoreW, height});
            if (label) {
                label->fontSize = scoreFont;
                label->alignment = engine::TextAlign::MiddleCenter;
            }
            const float lineH = std::min(below - 8, 80.0f);
            const float width = std::max(0.0f, (right + frame) * mUnit - 10);
            Line(bestLine.get(), {0.5f, 0}, {1, 0.5f}, {-10, below * 0.5f}, {width, lineH});
            Line(rowsLine.get(), {0.5f, 0}, {0, 0.5f}, {10, below * 0.5f}, {width, lineH});
            Font(bestLine.get(), std::min(52.0f, lineH * 0.7f), engine::TextAlign::MiddleLeft);
            Font(rowsLine.get(), std::min(52.0f, lineH * 0.7f), engine::TextAlign::MiddleRight);
            PlaceGuides(0.5f);
            return;
        }
        // All in the band: the score after the back button, then the best and the rows up to the plate.
        const float left = backX + s + 20;
        const float end = std::max(left, mPlateLeft - 20);
        const float span = end - left;
        // One size for both lines, what "Best 123456" and "Rows 99" need (about 0.62 of the font a
        // letter); a longer number shrinks its own line.
        const float statFont = std::min({44.0f, height * 0.6f, span * 0.42f / (11 * 0.62f), span * 0.24f / (7 * 0.62f)});
        if (engine::RectTransform* rt = score.get()) Line(rt, {0, 1}, {0, 0.5f}, {left, y}, {span * 0.30f, height});
        if (label) {
            label->fontSize = scoreFont;
            label->alignment = engine::TextAlign::MiddleLeft;
        }
        Line(bestLine.get(), {0, 1}, {1, 0.5f}, {left + span * 0.74f, y}, {span * 0.42f, height});
        Line(rowsLine.get(), {0, 1}, {1, 0.5f}, {end, y}, {span * 0.24f, height});
        Font(bestLine.get(), statFont, engine::TextAlign::MiddleRight);
        Font(rowsLine.get(), statFont, engine::TextAlign::MiddleRight);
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
    static void Line(engine::RectTransform* rt, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size) {
        if (!rt) return;
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
    }
    static void Font(engine::RectTransform* rt, float size, engine::TextAlign align) {
        if (!rt) return;
        if (auto* label = rt->object()->GetComponent<engine::TextLabel>()) {
            label->fontSize = size;
            label->alignment = align;
        }
    }
    // World to canvas units from the canvas's top-left corner (the camera looks at x = 0).
    float CanvasX(float x) const { return mCanvasW * 0.5f + x * mUnit; }
    float CanvasDown(float y) const { return (mTop - y) * mUnit; }
    static void WorldRect(engine::SpriteRenderer* r, float x0, float y0, float x1, float y1) {
        if (!r) return;
        const engine::Sprite* sprite = r->sprite;
        const float unit = sprite && sprite->pixelsPerUnit > 0 ? static_cast<float>(sprite->width) / sprite->pixelsPerUnit : 1.0f;
        r->object()->SetPosition({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0});
        r->object()->SetLocalScale({(x1 - x0) / unit, (y1 - y0) / unit, 1});
    }
    // The plate: over the frame at the well's top right corner, "Next" above the piece in the
    // band, or to its right where the window has room beside the well.
    void PlaceNext(float right, float boardTop, float band, float side) {
        // Between the caption and the piece or the plate's edge: less where the band is thin.
        const float gap = std::clamp(band * 0.08f, 3.0f, 8.0f) / mUnit;
        float x1 = right + frame, y1 = boardTop + kPlateTop;
        float font = 0;
        engine::Vec2 at;  // the caption's centre, canvas units from the top-left corner
        if (mSide) {
            font = std::min(kCaptionFont, (kPlateBottom + kPlateTop) * mUnit * 0.5f);
            const float width = font * 2.8f / mUnit;
            if (side * 0.5f > (width + 2 * gap) * mUnit) {
                at = {CanvasX(x1 + gap + width * 0.5f), CanvasDown(boardTop - 0.1f)};
                x1 += width + 2 * gap + kPlateEdge;
            } else {
                font = 0;
            }
        } else {
            // Above the piece's top (0.15 over the board): half a gap to the piece, a gap and the
            // edge above, and a little of the band left over the plate.
            const float room = band - (0.15f - frame + kPlateEdge + 1.5f * gap) * mUnit - 2;
            font = std::min(kCaptionFont, room / 1.15f);
            if (font >= kMinCaptionFont) {
                const float captionH = font * 1.15f / mUnit;
                at = {CanvasX(right - kPlateLeft * 0.5f + frame * 0.5f), CanvasDown(boardTop + 0.15f + 0.5f * gap + captionH * 0.5f)};
                y1 = boardTop + 0.15f + 1.5f * gap + captionH + kPlateEdge;
            } else {
                font = 0;
            }
        }
        const float x0 = right - kPlateLeft, y0 = boardTop - kPlateBottom;
        WorldRect(plateEdge.get(), x0, y0, x1, y1);
        WorldRect(plateFace.get(), x0 + kPlateEdge, y0 + kPlateEdge, x1 - kPlateEdge, y1 - kPlateEdge);
        mPlateLeft = CanvasX(x0);
        if (engine::RectTransform* rt = nextCaption.get()) {
            rt->object()->SetActive(font > 0);
            Line(rt, {0, 1}, {0.5f, 0.5f}, {at.x, -at.y}, {font * 2.8f, font * 1.15f});
            Font(rt, font, engine::TextAlign::MiddleCenter);
        }
    }
    bool mSide = false;
    bool mBelow = false;
    float mUnit = 1, mCanvasW = 0, mTop = 0;
    float mPlateLeft = 0;  // the plate's left edge, canvas units from the left
};
