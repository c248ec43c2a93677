#pragma once
// The input script of a headless run: "FRAME ACTION ARGS" lines.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace launch {

struct ScriptEvent {
    std::uint64_t frame = 0;
    platform::InputEvent event;
    // "press PATH": a tap on the centre of the active button at that object path.
    std::string press;
    int line = 0;
};

// Parses the lines, ordered by frame; false with a message naming the line on a bad one.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);
// Reads and parses a script file; the message names the file or the line.
bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace launch
