#pragma once
// Input events from the page (pointers and touches, keys, focus), queued as they come and
// handed to the engine once a frame.
#include <vector>

#include "platform/display.h"

namespace backends::web {

class WebInput {
public:
    WebInput();
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Moves this frame's events to `out` (appended); the queue starts empty again.
    void Take(std::vector<platform::InputEvent>& out);
    void Push(const platform::InputEvent& e) { mQueue.push_back(e); }

    // The one that receives the page's events; null when none is open.
    static WebInput* current() { return sCurrent; }

private:
    static inline WebInput* sCurrent = nullptr;
    std::vector<platform::InputEvent> mQueue;
};

}  // namespace backends::web
