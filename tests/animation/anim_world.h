#pragma once
// A headless engine stepped at 1/60 s, with the sound it played recorded.
#include "backends/headless/headless_backend.h"
#include "engine/engine.h"

namespace animtest {

inline constexpr float kStep = backends::headless::kStep;

struct World {
    engine::Engine engine;
    backends::headless::HeadlessBackend backend{engine};

    void Step(int frames = 1) { backend.Step(frames); }
    engine::Object* Make(const char* name = "animated") { return engine.CreateObject(name); }
    // The game clock after n frames, summed in floats the way the engine sums it.
    static float ClockAfter(int frames) {
        float t = 0;
        for (int i = 0; i < frames; ++i) t += kStep;
        return t;
    }
};

}  // namespace animtest
