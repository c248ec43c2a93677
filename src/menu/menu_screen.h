#pragma once
// The contract of every menu screen and its base component.
#include "engine/engine.h"
#include "engine/rect_transform.h"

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

    // A list keeps a margin on both sides of a narrow screen: its content, laid out for the
    // widest, is scaled down to the viewport's width less the margins.
    static void FitListToWidth(engine::RectTransform* viewport);
    static constexpr float LIST_MARGIN = 40;  // canvas units
};
