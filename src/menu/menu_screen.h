#pragma once
// The contract of every menu screen and its base component.
#include "engine/engine.h"

class IMenuScreen {
public:
    virtual ~IMenuScreen() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class MenuScreen : public engine::Component, public IMenuScreen {
    ENGINE_COMPONENT(MenuScreen)
public:
    // While this screen is in front, the menu's Back leaves it there.
    bool ignoreBackPressed = false;

    // Makes the screen's object active and reports the visit under the object's name.
    void Show() override;
    void Hide() override;
};
