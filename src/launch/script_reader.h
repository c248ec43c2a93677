#pragma once
// The input script of a headless run: "FRAME ACTION ARGS" lines, and the header lines of a
// recording (a word and its value) that say how the recorded game was set up.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace launch {

// The most frames a run is asked for: at 60 a second more than a year of play, and what the
// desktop's frame counter and a recording's frame numbers hold.
inline constexpr std::uint64_t kMaxFrames = std::uint64_t{1} << 31;

struct ScriptEvent {
    std::uint64_t frame = 0;
    platform::InputEvent event;
    // "press PATH": a tap on the centre of the active button at that object path.
    std::string press;
    // "app_pause 1|0": the app went to the background (a hidden window) or came back.
    std::optional<bool> appPause;
    int line = 0;
};

// A recording's set-up; what the command line names wins over it.
struct ScriptHeader {
    std::optional<std::uint64_t> seed, frames;  // "seed S", "frames N"
    std::optional<int> board, scene;            // "board T", "scene N"
    std::optional<int> screenW, screenH;        // "screen WxH"
    std::optional<float> dpi;                   // "dpi D"
    std::optional<std::string> ads;             // "ads TEXT", as --ads takes it
    std::vector<std::string> sets;              // "set KEY=VALUE", as --set takes it
    bool desktop = false;                       // "desktop": played in a window, under its rules
};

// Parses the lines, ordered by frame; false with a message naming the line on a bad one.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error, ScriptHeader* header = nullptr);
// Reads and parses a script file; the message names the file or the line.
bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& out, std::string& error, ScriptHeader* header = nullptr);
// A script's name of a key ("left"), for writing one; null for a key scripts do not name.
const char* ScriptKeyName(platform::Key key);

}  // namespace launch
