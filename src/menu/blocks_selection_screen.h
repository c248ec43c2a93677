#pragma once
// The list of block sets: the chosen one is marked, a press on another chooses it and goes back.
#include "engine/math.h"
#include "engine/rect_transform.h"
#include "menu/menu_screen.h"
#include "util/screen_util.h"

class Menu;

class BlocksSelectionScreen : public MenuScreen {
    ENGINE_COMPONENT(BlocksSelectionScreen)
public:
    static constexpr engine::Color SELECTED_COLOR{149 / 255.0f, 204 / 255.0f, 134 / 255.0f, 1};
    static constexpr engine::Color NOT_SELECTED_COLOR{212 / 255.0f, 204 / 255.0f, 179 / 255.0f, 1};

    engine::Ref<Menu> mainMenu;
    engine::Ref<engine::RectTransform> titleRT;
    engine::Ref<engine::RectTransform> scrollViewRT;
    // Its first child is a header; the child at n + 1 is the item of block set n.
    engine::Ref<engine::RectTransform> content;

    void Show() override;
    // Marks set val, stores it and returns to the screen before.
    void SelectBlocks(int val);

    void HandleScreenOrientationChange(ScreenUtil::Orientation newOrientation);
    void HandleBannerAdVisibilityChange();
    // A resized window changes the banner's height in canvas units.
    void HandleScreenResolutionChange(float width, float height);

    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;
    ENGINE_REFS(mainMenu, titleRT, scrollViewRT, content)

private:
    void EnableAllItems();
    void InitPositionAndSize();
    void SetItemColor(int blockSet, engine::Color color);
};

// One item of the list: its button's press chooses its set.
class BlocksSelectionItem : public engine::Component {
    ENGINE_COMPONENT(BlocksSelectionItem)
public:
    int blockSet = 0;
    engine::Ref<BlocksSelectionScreen> screen;

    void Select();
    ENGINE_REFS(screen)
};
