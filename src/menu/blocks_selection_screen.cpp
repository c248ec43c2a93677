/*
 * Lays out a list of block sets, marks the chosen one by its background colour and stores a new
 * choice. Select on an item passes its blockSet to SelectBlocks, which recolours, saves and goes
 * back through the menu. While enabled, the screen listens for orientation, banner and resolution
 * changes, and each of them reruns the same layout.
 */
#include "menu/blocks_selection_screen.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"
#include "app/prefs.h"
#include "engine/button.h"
#include "engine/image.h"
#include "menu/menu.h"

void BlocksSelectionScreen::OnEnabled() {
    GameManager::OnScreenOrientationChanged.Subscribe(this, &BlocksSelectionScreen::HandleScreenOrientationChange);
    AdsManager::OnBannerAdVisibilityChanged.Subscribe(this, &BlocksSelectionScreen::HandleBannerAdVisibilityChange);
    GameManager::OnScreenResolutionChanged.Subscribe(this, &BlocksSelectionScreen::HandleScreenResolutionChange);
}

// Mirrors OnEnabled: a subscription added there needs its counterpart here, or the event would go
// on calling a disabled screen.
void BlocksSelectionScreen::OnDisabled() {
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &BlocksSelectionScreen::HandleScreenOrientationChange);
    AdsManager::OnBannerAdVisibilityChanged.Unsubscribe(this, &BlocksSelectionScreen::HandleBannerAdVisibilityChange);
    GameManager::OnScreenResolutionChanged.Unsubscribe(this, &BlocksSelectionScreen::HandleScreenResolutionChange);
}

void BlocksSelectionScreen::OnStart() {
    // Colours are set here once and afterwards only by a choice; showing again keeps them.
    if (GameManager* gm = GameManager::instance()) SetItemColor(gm->selectedBlocks(), SELECTED_COLOR);
    EnableAllItems();
}

void BlocksSelectionScreen::Show() {
    // Changes that come while the screen is disabled reach no handler, so the layout is brought up
    // to date before it shows.
    InitPositionAndSize();
    MenuScreen::Show();
}

void BlocksSelectionScreen::SelectBlocks(int val) {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    // The old set is cleared before the new one is marked, so picking the same set again still
    // leaves it marked. It has to be read before SetSelectedBlocks replaces it.
    SetItemColor(gm->selectedBlocks(), NOT_SELECTED_COLOR);
    SetItemColor(val, SELECTED_COLOR);
    gm->SetSelectedBlocks(val);
    // Written now: a choice kept only in memory is lost if the app dies before the next save.
    Prefs::SaveToDisk();
    if (Menu* menu = mainMenu.get()) menu->Back();
}

void BlocksSelectionScreen::SetItemColor(int blockSet, engine::Color color) {
    engine::RectTransform* list = content.get();
    // Without the negative test, -1 would wrap to index 0 below and colour the child that is no
    // item.
    if (!list || blockSet < 0) return;
    // A hand-edited set number may name no item: nothing to colour then.
    const auto& items = list->object()->children();
    // Child 0 is not an item, so set 0 is child 1; with 4 children, set 3 gives index 4 and is
    // skipped.
    const auto index = static_cast<std::size_t>(blockSet) + 1;
    if (index >= items.size()) return;
    if (auto* bg = items[index]->GetComponent<engine::Image>()) bg->color = color;
}

void BlocksSelectionScreen::EnableAllItems() {
    engine::RectTransform* list = content.get();
    if (!list) return;
    const auto& items = list->object()->children();
    for (std::size_t i = 1; i < items.size(); ++i)
        if (auto* button = items[i]->GetComponent<engine::Button>()) button->interactable = true;
}

void BlocksSelectionScreen::InitPositionAndSize() {
    if (engine::RectTransform* title = titleRT.get()) title->anchoredPosition = {0, -85};
    if (engine::RectTransform* list = scrollViewRT.get()) {
        list->SetOffsetMax({0, -170});
        // The list ends just above the bottom banner.
        list->SetOffsetMin({0, AdsManager::BannerCanvasHeight()});
        FitListToWidth(list);
    }
}

void BlocksSelectionScreen::HandleScreenOrientationChange(ScreenUtil::Orientation /*newOrientation*/) {
    if (isActiveAndEnabled()) InitPositionAndSize();
}

// The list's lower edge is set from the banner's height, so it has to be worked out again here.
void BlocksSelectionScreen::HandleBannerAdVisibilityChange() {
    if (isActiveAndEnabled()) InitPositionAndSize();
}

void BlocksSelectionScreen::HandleScreenResolutionChange(float /*width*/, float /*height*/) {
    if (isActiveAndEnabled()) InitPositionAndSize();
}

void BlocksSelectionItem::Select() {
    if (BlocksSelectionScreen* s = screen.get()) s->SelectBlocks(blockSet);
}
