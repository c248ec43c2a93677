#include "launch/script_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "services/bounded_read.h"
#include "util/float_text.h"

namespace launch {

namespace {

bool ParseKey(const std::string& name, platform::Key& key) {
    static constexpr std::pair<const char*, platform::Key> kNames[] = {{"escape", platform::Key::Escape},
                                                                       {"space", platform::Key::Space},
                                                                       {"left", platform::Key::Left},
                                                                       {"right", platform::Key::Right},
                                                                       {"down", platform::Key::Down}};
    for (const auto& [n, k] : kNames) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        ScriptEvent ev;
        if (!ParseNumber(w[0], ev.frame)) return fail("'" + w[0] + "' is not a frame number");
        if (w.size() < 2) return fail("an action is missing after the frame number");
        const std::string& action = w[1];
        if (action == "key_down" || action == "key_up") {
            if (w.size() != 3) return fail(action + " takes one key name");
            if (!ParseKey(w[2], ev.event.key)) return fail("unknown key '" + w[2] + "' (escape, space, left, right or down)");
            ev.event.type = action == "key_down" ? platform::InputEventType::KeyDown : platform::InputEventType::KeyUp;
        } else if (action == "touch_down" || action == "touch_move" || action == "touch_up" || action == "touch_cancel") {
            if (w.size() != 5) return fail(action + " takes ID X Y");
            if (!ParseNumber(w[2], ev.event.touchId)) return fail("'" + w[2] + "' is not a touch id");
            if (!ParseNumber(w[3], ev.event.x) || !ParseNumber(w[4], ev.event.y))
                return fail("touch position '" + w[3] + " " + w[4] + "' is not two numbers");
            ev.event.type = action == "touch_down"   ? platform::InputEventType::TouchDown
                            : action == "touch_move" ? platform::InputEventType::TouchMove
                            : action == "touch_up"   ? platform::InputEventType::TouchUp
                                                     : platform::InputEventType::TouchCancel;
        } else if (action == "press") {
            if (w.size() != 3) return fail("press takes one object path, like MainScreen/PlayButton");
            ev.press = w[2];
        } else {
            return fail("unknown action '" + action + "'");
        }
        ev.line = lineNo;
        out.push_back(ev);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
    // Only a regular file under a cap: a pipe or /dev/zero must not hang or exhaust the run.
    const services::BoundedRead text = services::ReadRegularFile(path, 64 * services::kMiB);
    if (text.status != services::ReadStatus::Ok) {
        error = "--script '" + path + "' " + text.error;
        return false;
    }
    return ParseScript(text.text, out, error);
}

}  // namespace launch
