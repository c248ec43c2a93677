#include "menu/main_screen_layout.h"

#include <algorithm>
#include <array>

#include "ads/ads_manager.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "engine/object.h"

namespace {

using engine::Vec2;

// Sizes in canvas units, as the scene builds them.
constexpr Vec2 kPieces{960, 150};
constexpr float kTitleHeight = 170;  // the title's letters, not its wider box
constexpr float kTitleWidth = 900;
constexpr float kPlayHeight = 180, kButtonHeight = 136, kWidestButton = 640;
constexpr float kGapBelowPlay = 52, kButtonGap = 30;
// Between the pieces and the title, and between the title and the buttons, when stacked.
constexpr float kGapBelowPieces = 40, kGapBelowTitle = 110;
// Kept clear along every edge of the window and above the banner.
constexpr float kMargin = 40;
// Wider than this is landscape, narrower than the first portrait.
constexpr float kPortraitBelow = 0.75f, kLandscapeFrom = 1.6f;

struct Column {
    float height = 0;
    std::array<float, 4> centres{};  // of play, blocks, options, quit, from the column's top
};

Column Buttons(bool withQuit) {
    Column c;
    float y = 0;
    c.centres[0] = y + kPlayHeight * 0.5f;
    y += kPlayHeight + kGapBelowPlay;
    for (int i = 1; i < (withQuit ? 4 : 3); ++i) {
        if (i > 1) y += kButtonGap;
        c.centres[static_cast<std::size_t>(i)] = y + kButtonHeight * 0.5f;
        y += kButtonHeight;
    }
    c.height = y;
    return c;
}

void Place(engine::RectTransform* rt, Vec2 at, float scale) {
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = at;
    rt->object()->SetLocalScale({scale, scale, 1});
}

}  // namespace

MainScreenLayout::Form MainScreenLayout::FormFor(float aspect) {
    if (aspect < kPortraitBelow) return Form::Portrait;
    return aspect >= kLandscapeFrom ? Form::Landscape : Form::Middle;
}

void MainScreenLayout::OnEnabled() {
    GameManager::OnScreenOrientationChanged.Subscribe(this, &MainScreenLayout::HandleOrientation);
    GameManager::OnScreenResolutionChanged.Subscribe(this, &MainScreenLayout::HandleResolution);
    AdsManager::OnBannerAdVisibilityChanged.Subscribe(this, &MainScreenLayout::Apply);
    Apply();
}

void MainScreenLayout::OnDisabled() {
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &MainScreenLayout::HandleOrientation);
    GameManager::OnScreenResolutionChanged.Unsubscribe(this, &MainScreenLayout::HandleResolution);
    AdsManager::OnBannerAdVisibilityChanged.Unsubscribe(this, &MainScreenLayout::Apply);
}

void MainScreenLayout::Apply() {
    const float scaler = ScreenUtil::canvasScaler();
    if (scaler <= 0 || ScreenUtil::height() <= 0) return;
    const float w = static_cast<float>(ScreenUtil::width()) / scaler;
    const float h = static_cast<float>(ScreenUtil::height()) / scaler;
    const bool withQuit = AppServices::current().rules.quitButton;
    if (engine::RectTransform* q = quit.get()) q->object()->SetActive(withQuit);
    const Column buttons = Buttons(withQuit);
    // Positions are from the canvas's middle; the free band runs from above the banner to the top.
    const float bottom = -h * 0.5f + AdsManager::BannerCanvasHeight() + kMargin;
    const float top = h * 0.5f - kMargin;
    const float band = std::max(top - bottom, 1.0f);
    const float across = std::max(w - 2 * kMargin, 1.0f);
    const float aspect = static_cast<float>(ScreenUtil::width()) / static_cast<float>(ScreenUtil::height());
    auto placeButtons = [&](float x, float columnTop, float s) {
        engine::RectTransform* rts[] = {play.get(), blocks.get(), options.get(), quit.get()};
        for (std::size_t i = 0; i < 4; ++i) Place(rts[i], {x, columnTop - buttons.centres[i] * s}, s);
        Place(menuButtons.get(), {x, columnTop - buttons.height * 0.5f * s}, s);
    };

    switch (FormFor(aspect)) {
        case Form::Portrait: {
            // The tall form keeps its places against the screen's height.
            const float s = std::min(1.0f, across / kPieces.x);
            Place(pieces.get(), {0, h * (0.84f - 0.5f)}, s);
            Place(title.get(), {0, h * (0.73f - 0.5f)}, s);
            placeButtons(0, h * (0.40f - 0.5f) + (kPlayHeight * 0.5f + 180) * s, s);
            break;
        }
        case Form::Landscape: {
            // Pieces over the title on the left, the buttons on the right, both in the band's middle.
            const float leftHeight = kPieces.y + kGapBelowPieces + kTitleHeight;
            const float s = std::min({1.0f, band / buttons.height, band / leftHeight, (0.56f * w - 2 * kMargin) / kPieces.x,
                                      (0.44f * w - 2 * kMargin) / kWidestButton});
            const float middle = (top + bottom) * 0.5f;
            const float leftX = w * (0.28f - 0.5f), rightX = w * (0.72f - 0.5f);
            const float leftTop = middle + leftHeight * 0.5f * s;
            Place(pieces.get(), {leftX, leftTop - kPieces.y * 0.5f * s}, s);
            Place(title.get(), {leftX, leftTop - (kPieces.y + kGapBelowPieces + kTitleHeight * 0.5f) * s}, s);
            placeButtons(rightX, middle + buttons.height * 0.5f * s, s);
            break;
        }
        case Form::Middle: {
            // One column, as in portrait, shrunk until it fits the band.
            const float height = kPieces.y + kGapBelowPieces + kTitleHeight + kGapBelowTitle + buttons.height;
            const float s = std::min({1.0f, band / height, across / kPieces.x, across / kTitleWidth});
            const float columnTop = (top + bottom) * 0.5f + height * 0.5f * s;
            Place(pieces.get(), {0, columnTop - kPieces.y * 0.5f * s}, s);
            Place(title.get(), {0, columnTop - (kPieces.y + kGapBelowPieces + kTitleHeight * 0.5f) * s}, s);
            placeButtons(0, columnTop - (kPieces.y + kGapBelowPieces + kTitleHeight + kGapBelowTitle) * s, s);
            break;
        }
    }
}
