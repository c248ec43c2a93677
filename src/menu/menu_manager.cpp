/*
 * Moves between screens by keeping the one in front in mCurrentScreen and the ones to return to on
 * mScreenStack. Going forward pushes the old screen, Back pops, and HideAllScreensExcept empties
 * both.
 */
#include "menu/menu_manager.h"

void MenuManager::ShowScreen(MenuScreen* newScreen) {
    // Showing the front screen again is ignored, or it would be stacked beneath itself.
    if (!newScreen || mCurrentScreen.get() == newScreen) return;
    if (mCurrentScreen) mScreenStack.push_back(mCurrentScreen);
    mCurrentScreen = newScreen;
    newScreen->Show();
}

void MenuManager::ChangeScreen(MenuScreen* newScreen) {
    if (!newScreen || mCurrentScreen.get() == newScreen) return;
    if (MenuScreen* current = mCurrentScreen.get()) {
        mScreenStack.push_back(mCurrentScreen);
        current->Hide();
    }
    mCurrentScreen = newScreen;
    newScreen->Show();
}

void MenuManager::Back() {
    MenuScreen* current = mCurrentScreen.get();
    if (!current || current->ignoreBackPressed) return;
    current->Hide();
    // Stays null if no live screen is left on the stack.
    mCurrentScreen = nullptr;
    // A screen destroyed while stacked has nothing to return to; the next one below does.
    while (!mScreenStack.empty()) {
        const ScreenRef previous = mScreenStack.back();
        mScreenStack.pop_back();
        if (MenuScreen* screen = previous.get()) {
            mCurrentScreen = previous;
            screen->Show();
            return;
        }
    }
}

void MenuManager::HideAllScreensExcept(MenuScreen* keepScreen) {
    if (MenuScreen* current = mCurrentScreen.get()) current->Hide();
    mCurrentScreen = nullptr;
    while (!mScreenStack.empty()) {
        MenuScreen* screen = mScreenStack.back().get();
        mScreenStack.pop_back();
        // A stacked keepScreen is left as visible or hidden as it was, but off the stack, so the
        // caller has to show it again.
        if (screen && screen != keepScreen) screen->Hide();
    }
}
