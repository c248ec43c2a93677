/*
 * Keeps no flag of its own: the display's active state is set from the rules at start, then
 * inverted on F3; without a display nothing happens.
 */
#include "ui/fps_toggle.h"

#include "app/app_services.h"

bool FpsToggle::shown() const {
    const engine::Object* d = display.get();
    return d && d->activeSelf();
}

void FpsToggle::OnStart() {
    if (engine::Object* d = display.get()) d->SetActive(AppServices::current().rules.showFpsAtStart);
}

void FpsToggle::OnUpdate() {
    if (!object()->engine().input().GetKeyDown(engine::Key::F3)) return;
    if (engine::Object* d = display.get()) d->SetActive(!d->activeSelf());
}
