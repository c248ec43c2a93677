#pragma once
// Headless runs: a game scene driven by a script of inputs, recording a trace of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/settings_store.h"

namespace content {

struct ScriptEvent {
    std::uint64_t frame = 0;
    platform::InputEvent event;
};

// Parses "FRAME ACTION ARGS" lines; false with a message naming the line on a bad one.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

// Checks a "KEY=VALUE" settings override and writes it into the store with the key's own type.
bool ApplySetting(const std::string& assignment, platform::ISettingsStore& store, std::string& error);

struct HeadlessOptions {
    int boardType = 0;
    std::uint64_t seed = 0;
    std::uint64_t frames = 0;
    std::vector<ScriptEvent> script;
    std::string tracePath;  // empty: no trace
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 480;
    std::string assetsRoot;
};

// Runs the game scene of the board type for the given frames; returns the exit code.
int RunHeadless(const HeadlessOptions& options, platform::ISettingsStore& store, std::string& error);

}  // namespace content
