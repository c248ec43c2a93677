#pragma once
// A component that writes its entry points to a shared log, with hooks for tests to act from inside a frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace enginetest {

inline constexpr float kStep = 1.0f / 60.0f;

using Log = std::vector<std::string>;

class Probe : public engine::Component {
    ENGINE_COMPONENT(Probe)
public:
    Probe(std::string tag, Log* log) : tag(std::move(tag)), log(log) {}

    std::string tag;
    Log* log;
    int updates = 0;
    std::function<void(Probe&)> onCreated, onEnabled, onStart, onUpdate, onDisabled, onDestroyed;

    void OnCreated() override { Note("created", onCreated); }
    void OnEnabled() override { Note("enabled", onEnabled); }
    void OnStart() override { Note("start", onStart); }
    void OnUpdate() override {
        ++updates;
        Note("update", onUpdate);
    }
    void OnDisabled() override { Note("disabled", onDisabled); }
    void OnDestroyed() override { Note("destroyed", onDestroyed); }

private:
    void Note(const char* what, const std::function<void(Probe&)>& hook) {
        if (log) log->push_back(tag + ":" + what);
        if (hook) hook(*this);
    }
};

inline void Step(engine::Engine& engine, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame({}, kStep);
}

// Takes what the log gained since the last call.
inline Log Drain(Log& log) {
    Log out;
    out.swap(log);
    return out;
}

}  // namespace enginetest
