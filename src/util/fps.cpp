#include "util/fps.h"

#include <cmath>
#include <cstdio>

void FPS::OnUpdate() {
    // Real time: a paused or slowed game clock must not change the reading.
    deltaTime += (object()->engine().time().unscaledDeltaTime - deltaTime) * 0.1f;
    SetFPS();
}

void FPS::SetFPS() {
    engine::TextLabel* label = fpsText.get();
    if (!label) return;
    const double seconds = static_cast<double>(deltaTime);
    // Whole frames and tenths of milliseconds, halves rounded away from zero; at least two digits each.
    char buf[64];
    if (seconds > 0 && std::isfinite(seconds)) {
        const long long tenths = std::llround(std::fmin(seconds, 1e9) * 10000.0);
        const long long fps = std::llround(std::fmin(1.0 / seconds, 1e9));
        std::snprintf(buf, sizeof buf, "FPS: %02lld (%02lld.%lld ms)", fps, tenths / 10, tenths % 10);
    } else {
        // Nothing averaged in yet: no rate to show.
        std::snprintf(buf, sizeof buf, "FPS: -- (00.0 ms)");
    }
    // Unchanged text is left alone, so its cached picture is kept.
    if (label->text != buf) label->text.assign(buf);
}
