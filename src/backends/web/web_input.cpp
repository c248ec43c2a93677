#include "backends/web/web_input.h"

#include <emscripten/emscripten.h>

#include <cmath>

namespace backends::web {

// The page sends event types and keys by number: these are the numbers it uses.
static_assert(static_cast<int>(platform::InputEventType::TouchDown) == 2 &&
              static_cast<int>(platform::InputEventType::PointerLeave) == 11);
static_assert(static_cast<int>(platform::Key::Shift) == 9 && static_cast<int>(platform::Key::Count) == 11);

WebInput::WebInput() {
    mQueue.reserve(64);
    sCurrent = this;
}

WebInput::~WebInput() {
    if (sCurrent == this) sCurrent = nullptr;
}

void WebInput::Take(std::vector<platform::InputEvent>& out) {
    out.insert(out.end(), mQueue.begin(), mQueue.end());
    mQueue.clear();
}

}  // namespace backends::web

// Called by the page for every event; anything out of range is dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void bf_input(int type, int key, int id, float x, float y, float wheel) {
    backends::web::WebInput* input = backends::web::WebInput::current();
    if (!input || type < 0 || type > static_cast<int>(platform::InputEventType::PointerLeave)) return;
    if (key < 0 || key >= static_cast<int>(platform::Key::Count)) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(wheel)) return;
    platform::InputEvent e;
    e.type = static_cast<platform::InputEventType>(type);
    e.key = static_cast<platform::Key>(key);
    e.touchId = id;
    e.x = x;
    e.y = y;
    e.wheel = wheel;
    input->Push(e);
}
