/*
 * Shows a screen by activating its object, then reports the visit; hiding reports nothing.
 */
#include "menu/menu_screen.h"

#include "analytics/analytics.h"

void MenuScreen::Show() {
    engine::Object* obj = object();
    if (!obj) return;
    obj->SetActive(true);
    Analytics::ScreenVisit(obj->name());
}

void MenuScreen::Hide() {
    if (engine::Object* obj = object()) obj->SetActive(false);
}
