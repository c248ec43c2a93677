/*
 * Switches a screen's object on and off, and shrinks a scrolling list's content to a narrow
 * viewport.
 */
#include "menu/menu_screen.h"

#include <algorithm>

#include "engine/scroll_view.h"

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

void MenuScreen::FitListToWidth(engine::RectTransform* viewport) {
    if (!viewport) return;
    auto* scroll = viewport->object()->GetComponent<engine::ScrollView>();
    engine::RectTransform* content = scroll ? scroll->content.get() : nullptr;
    if (!content || content->sizeDelta.x <= 0) return;
    const float room = viewport->WorldRect().width - 2 * LIST_MARGIN;
    // Never enlarges: content 1040 wide in a viewport of 600 has 520 of room and gets 0.5; in one
    // of 1200 it stays at 1.
    const float s = room > 0 ? std::min(1.0f, room / content->sizeDelta.x) : 1.0f;
    content->object()->SetLocalScale({s, s, 1});
    scroll->ClampContent();
}
