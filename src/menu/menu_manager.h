#pragma once
// Stack navigation between the menu screens: one screen in front, the ones to return to
// beneath it. Screens are held weakly, so a screen destroyed with its scene reads as gone.
#include <cstddef>
#include <vector>

#include "engine/engine.h"
#include "menu/menu_screen.h"

// Abstract: the scene's own manager (Menu) derives from it.
class MenuManager : public engine::Component {
public:
    // Puts newScreen in front; the one before stays visible beneath it.
    virtual void ShowScreen(MenuScreen* newScreen);
    // Puts newScreen in front and hides the one before.
    virtual void ChangeScreen(MenuScreen* newScreen);
    // Hides the screen in front and shows the one beneath again.
    virtual void Back();
    // Hides the screen in front (keepScreen too) and every stacked screen but keepScreen.
    virtual void HideAllScreensExcept(MenuScreen* keepScreen);

    MenuScreen* currentScreen() const { return mCurrentScreen.get(); }
    std::size_t stackDepth() const { return mScreenStack.size(); }

protected:
    using ScreenRef = engine::Ref<MenuScreen>;
    ScreenRef mCurrentScreen;
    std::vector<ScreenRef> mScreenStack;  // back() is the top
};
