/*
 * Turns the text of an input script into a list of events sorted by frame, plus the header values
 * that set the run up. Each line is stripped of its comment and split into words; a first word
 * that is a number makes it an event, and otherwise it must be a header line. Reading stops at the
 * first bad line, with a message that names its line number. ReadScriptFile puts a size-limited
 * file read in front of the same parser, and ScriptKeyName gives the key names in the other
 * direction, for code that writes scripts.
 */
#include "launch/script_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "services/bounded_read.h"
#include "util/float_text.h"

namespace launch {

namespace {

// Read in both directions, name to key and key to name, so a script written with these names
// parses again. A name changed here breaks scripts that use it, and the unknown-key message in
// ParseScript repeats the list by hand.
constexpr std::pair<const char*, platform::Key> kKeyNames[] = {
    {"escape", platform::Key::Escape}, {"space", platform::Key::Space}, {"left", platform::Key::Left}, {"right", platform::Key::Right}, {"down", platform::Key::Down}, {"up", platform::Key::Up}, {"return", platform::Key::Return}, {"tab", platform::Key::Tab}, {"shift", platform::Key::Shift}, {"f3", platform::Key::F3}, {"p", platform::Key::P}};

// The match is exact, including case: "Space" is unknown. On false, key is left as it was.
bool ParseKey(const std::string& name, platform::Key& key) {
    for (const auto& [n, k] : kKeyNames) {
        if (name == n) {
            key = k;
            return true;
        }
    }
    return false;
}

// Splits at the first x: "1080x1920" gives w 1080 and h 1920. Both sides must be from 1 to 16384.
// One of them may already be written when this returns false, so the caller passes temporaries.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    return x != std::string::npos && ParseNumber(std::string_view(text).substr(0, x), w) &&
           ParseNumber(std::string_view(text).substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// A header line ("seed 5"); false with a message on a bad one. Not a header word: unknown.
enum class HeaderLine { No,
                        Ok,
                        Bad };
// A value is stored only after its checks, so a bad line leaves the header as it was. A repeated
// word overwrites the earlier value, except set, which adds to a list. Only set uses rest; the
// others count the words in w.
HeaderLine ParseHeader(const std::vector<std::string>& w, const std::string& rest, ScriptHeader& h, std::string& why) {
    const std::string& word = w[0];
    auto bad = [&](const std::string& what) {
        why = word + " " + what;
        return HeaderLine::Bad;
    };
    if (word == "seed" || word == "frames") {
        std::uint64_t v = 0;
        if (w.size() != 2 || !ParseNumber(w[1], v)) return bad("takes one whole number");
        // Only frames has this cap; a seed may be any value that parses into 64 bits.
        if (word == "frames" && v > kMaxFrames) return bad("is at most " + std::to_string(kMaxFrames) + ", not " + w[1]);
        (word == "seed" ? h.seed : h.frames) = v;
    } else if (word == "board" || word == "scene") {
        int v = 0;
        if (w.size() != 2 || !ParseNumber(w[1], v) || v < 0) return bad("takes one whole number");
        (word == "board" ? h.board : h.scene) = v;
    } else if (word == "screen") {
        int sw = 0, sh = 0;
        if (w.size() != 2 || !ParseSize(w[1], sw, sh)) return bad("takes WxH");
        h.screenW = sw;
        h.screenH = sh;
    } else if (word == "dpi") {
        float v = 0;
        // Written as !(v >= 0) so that NaN is refused too; v < 0 would be false for it and let it
        // through. Zero is accepted.
        if (w.size() != 2 || !ParseNumber(w[1], v) || !(v >= 0) || v > 10000) return bad("takes one number");
        h.dpi = v;
    } else if (word == "ads") {
        // Kept as text and not checked here beyond being a single word.
        if (w.size() != 2) return bad("takes one word, as --ads does");
        h.ads = w[1];
    } else if (word == "desktop") {
        if (w.size() != 1) return bad("takes nothing");
        h.desktop = true;
    } else if (word == "set") {
        // Only the presence of = is checked. The pair stays one string, blanks included: "set
        // name=a b" stores "name=a b". Pairs keep the order of the file.
        if (rest.find('=') == std::string::npos) return bad("takes KEY=VALUE");
        h.sets.push_back(rest);
    } else {
        return HeaderLine::No;
    }
    return HeaderLine::Ok;
}

}  // namespace

// Null for a key the table does not hold, so the caller must check before printing it. The names
// are literals and stay valid for the whole run.
const char* ScriptKeyName(platform::Key key) {
    for (const auto& [n, k] : kKeyNames)
        if (k == key) return n;
    return nullptr;
}

// Events are added to what out already holds, and the sort at the end covers all of it. On false,
// out and the header keep what was read before the bad line, so the caller should use neither.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error, ScriptHeader* header) {
    // Takes the header values when the caller wants none, so header lines are still checked and
    // accepted.
    ScriptHeader unused;
    ScriptHeader& h = header ? *header : unused;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Cuts from the first # wherever it stands, so neither a set value nor an object path can
        // contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank and comment-only lines are skipped but already counted, so line numbers in
        // messages match the file.
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        ScriptEvent ev;
        // "120 key_down space" is an event, "seed 5" a header line. The choice is made line by
        // line, so header lines may also stand between events.
        if (!ParseNumber(w[0], ev.frame)) {
            // The rest of the line after the word, for a value that may hold blanks.
            const std::size_t at = line.find_first_not_of(" \t", line.find(w[0]) + w[0].size());
            // Empty when the word ends the line. Trailing blanks are trimmed, and with them the
            // carriage return of a file with Windows line ends.
            std::string rest = at == std::string::npos ? std::string() : line.substr(at);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
            std::string why;
            switch (ParseHeader(w, rest, h, why)) {
                // Inside the switch, continue still belongs to the while loop: the header line is
                // finished and the next one is read.
                case HeaderLine::Ok: continue;
                case HeaderLine::Bad: return fail(why);
                case HeaderLine::No: return fail("'" + w[0] + "' is not a frame number");
            }
        }
        if (w.size() < 2) return fail("an action is missing after the frame number");
        const std::string& action = w[1];
        if (action == "key_down" || action == "key_up") {
            if (w.size() != 3) return fail(action + " takes one key name");
            if (!ParseKey(w[2], ev.event.key))
                return fail("unknown key '" + w[2] + "' (escape, space, left, right, down, up, return, tab, shift, f3 or p)");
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
        } else if (action == "focus_lost" || action == "focus_gained" || action == "pointer_leave") {
            if (w.size() != 2) return fail(action + " takes nothing");
            ev.event.type = action == "focus_lost"     ? platform::InputEventType::FocusLost
                            : action == "focus_gained" ? platform::InputEventType::FocusGained
                                                       : platform::InputEventType::PointerLeave;
        } else if (action == "pointer_move" || action == "wheel") {
            const bool wheel = action == "wheel";
            // The counts include the frame and the action: "10 wheel 540 960 1" is five words, "10
            // pointer_move 540 960" four.
            if (w.size() != (wheel ? 5u : 4u)) return fail(action + (wheel ? " takes X Y STEPS" : " takes X Y"));
            if (!ParseNumber(w[2], ev.event.x) || !ParseNumber(w[3], ev.event.y))
                return fail("pointer position '" + w[2] + " " + w[3] + "' is not two numbers");
            if (wheel && !ParseNumber(w[4], ev.event.wheel)) return fail("'" + w[4] + "' is not a number of wheel steps");
            ev.event.type = wheel ? platform::InputEventType::Wheel : platform::InputEventType::PointerMove;
        } else if (action == "app_pause") {
            if (w.size() != 3 || (w[2] != "1" && w[2] != "0")) return fail("app_pause takes 1 (to the background) or 0 (back)");
            ev.appPause = w[2] == "1";
        } else if (action == "press") {
            // The path is one word, so it cannot contain blanks. Whether such an object exists is
            // not checked here.
            if (w.size() != 3) return fail("press takes one object path, like MainScreen/PlayButton");
            ev.press = w[2];
        } else {
            return fail("unknown action '" + action + "'");
        }
        // Kept with the event because the sort below may move it away from its place in the file.
        ev.line = lineNo;
        out.push_back(ev);
    }
    // Lines may come in any frame order, but events of one frame must keep the order they were
    // written in, hence the stable sort: a key_down and then a key_up on frame 10 stay that way
    // even if a line for frame 30 stood before them.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& out, std::string& error, ScriptHeader* header) {
    // Only a regular file under a cap: a pipe or /dev/zero must not hang or exhaust the run.
    const services::BoundedRead text = services::ReadRegularFile(path, 64 * services::kMiB);
    // The reader's error text completes the sentence after the path. Nothing has been parsed at
    // this point, so out and the header are untouched.
    if (text.status != services::ReadStatus::Ok) {
        error = "--script '" + path + "' " + text.error;
        return false;
    }
    return ParseScript(text.text, out, error, header);
}

}  // namespace launch
