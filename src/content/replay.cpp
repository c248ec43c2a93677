/*
 * Parses input scripts and settings overrides, then plays a game scene frame by frame on the
 * headless backend and writes its events as JSON lines. ParseScript sorts its events by frame,
 * which lets RunHeadless walk them with one index, pushing the events of a frame just before
 * stepping it. RunHeadless installs the settings store and seeds the random generator before the
 * engine exists, so the scene starts from both. The number helpers give the same parsing and the
 * same float text whether or not the library has float from_chars and to_chars.
 */
#include "content/replay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/prefs.h"
#include "backends/headless/headless_backend.h"
#include "content/board_sizes.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "app/game_manager.h"
#include "app/settings_keys.h"
#include "engine/random.h"
#include "gameplay/game_controller.h"
#include "gameplay/game_trace.h"

namespace content {

namespace {

// Lets ParseNumber make one call for every number type: where the float overload below is
// compiled, overload resolution prefers it to this template.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
    return std::from_chars(first, last, out);
}

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
// Older libc++ has no floating-point from_chars. strtof stands in, refusing what it
// takes beyond from_chars: leading blanks, a plus sign, hex.
std::from_chars_result FromChars(const char* first, const char* last, float& out) {
    const std::string text(first, last);  // strtof wants a terminator
    // Steps over a minus so that "-0x10" is refused as hex just like "0x10".
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const bool hex = text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X');
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' || hex)
        return {first, std::errc::invalid_argument};
    // strtof sets errno on a range error but never clears it, so a stale ERANGE would make a good
    // number look out of range.
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // end points into the copy; ParseNumber compares the result with the end of the caller's own
    // text, so it is moved back there.
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
}
#endif

// Accepts s only when the number uses all of it. A leading plus is dropped first because
// from_chars refuses one, so "+5" reads as 5. An unsigned target refuses "-1". On false, out may
// still have changed: "12x" stores 12 and then fails, because parsing stopped at the x.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    const auto [ptr, ec] = FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Names match exactly, in lower case; key keeps its value when none does.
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

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
std::string FloatText(float v) {
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}
#else
// libc++ does not promise float to_chars (13 has none), so this writes the same text: the
// fewest digits that read back as v, plain or with an exponent, whichever is shorter.
bool ReadsBack(const std::string& digits, int exp, float magnitude) {
    // Digits "125" with exponent 2 become "1.25e2". A single digit gives "1.e5", which strtof also
    // takes.
    const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exp);
    return std::strtof(text.c_str(), nullptr) == magnitude;
}

std::string FloatText(float v) {
    char buf[64];
    // Infinity and NaN print without an 'e', so the search for the exponent below would find
    // nothing.
    if (!std::isfinite(v)) {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    // The digits are sought for the magnitude alone; the sign is put back at the end.
    const float magnitude = std::fabs(v);
    std::string digits;
    int exp = 0;
    // Tries ever more digits and stops at the first text that reads back. Nine significant digits
    // identify any float, so digits is filled by the last round at the latest.
    for (int n = 1; n <= 9; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(magnitude));
        char* e = std::strchr(buf, 'e');
        std::string d(buf, e);
        if (d.size() > 1) d.erase(1, 1);
        exp = std::atoi(e + 1);
        if (ReadsBack(d, exp, magnitude)) {
            digits = d;
            break;
        }
        // Just above a power of two the gap below is the narrower one, so the nearest digits
        // can miss while one step up still reads back.
        std::size_t k = d.size();
        while (k > 0 && d[k - 1] == '9') d[--k] = '0';
        // The loop above has turned trailing nines to zeros and left k at the digit that takes the
        // carry. "129" is now "120" and becomes "130". With nothing but nines, "99" is now "00"; a
        // 1 goes in front and the last zero is dropped, giving "10" with the exponent one higher.
        int upExp = exp;
        if (k == 0) {
            d.insert(0, "1");
            d.pop_back();
            ++upExp;
        } else {
            ++d[k - 1];
        }
        if (ReadsBack(d, upExp, magnitude)) {
            digits = d;
            exp = upExp;
            break;
        }
    }
    // signbit also sees the sign of negative zero, which v < 0 would miss.
    const std::string sign = std::signbit(v) ? "-" : "";
    const int n = static_cast<int>(digits.size());
    // to_chars writes a signed exponent of at least two digits, as in "1e-05".
    std::snprintf(buf, sizeof buf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    const std::string sci = sign + digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + buf;
    std::string plain;
    if (exp >= n - 1) {
        // a whole number: to_chars writes its exact digits, as wide as the zero-filled ones
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        plain = buf;
    } else if (exp >= 0) {
        // 1234.5 has digits "12345" and exponent 3, so four digits stand before the point.
        plain = sign + digits.substr(0, static_cast<std::size_t>(exp) + 1) + "." + digits.substr(static_cast<std::size_t>(exp) + 1);
    } else {
        // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the digits.
        plain = sign + "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    }
    // A tie goes to the plain form, as in to_chars: 10000 and "1e+04" are equally long, so 10000
    // stays plain, while 100000 becomes "1e+05".
    return plain.size() <= sci.size() ? plain : sci;
}
#endif

// Writes one JSON object a line, stamped with the engine's frame count at the moment of the call.
// It owns neither the file nor the engine, so both must outlive it. The seed is only repeated in
// the start line, so that a trace tells which run made it.
class TraceWriter final : public GameTraceSink {
public:
    TraceWriter(std::FILE* out, const engine::Engine& e, std::uint64_t seed) : mOut(out), mEngine(e), mSeed(seed) {}
    void OnGameStart(int rows, int cols, float speed) override {
        std::fprintf(mOut, "{\"e\":\"start\",\"frame\":%llu,\"rows\":%d,\"cols\":%d,\"seed\":%llu,\"speed\":%s}\n", Frame(),
                     rows, cols, static_cast<unsigned long long>(mSeed), FloatText(speed).c_str());
    }
    void OnSpawn(int type, int nextType, int draw, int bagCount) override {
        std::fprintf(mOut, "{\"e\":\"spawn\",\"frame\":%llu,\"type\":%d,\"next\":%d,\"draw\":%d,\"bag\":%d}\n", Frame(), type,
                     nextType, draw, bagCount);
    }
    void OnLand(int type, int col, int row, int removed, int score, float speed, int totalRows,
                const std::vector<std::string>& board) override {
        std::fprintf(mOut,
                     "{\"e\":\"land\",\"frame\":%llu,\"type\":%d,\"col\":%d,\"row\":%d,\"removed\":%d,\"score\":%d,"
                     "\"speed\":%s,\"rows\":%d,\"board\":[",
                     Frame(), type, col, row, removed, score, FloatText(speed).c_str(), totalRows);
        // Rows go between the quotes unescaped, so they must hold no quote or backslash. An empty
        // board gives [].
        for (std::size_t i = 0; i < board.size(); ++i) std::fprintf(mOut, "%s\"%s\"", i ? "," : "", board[i].c_str());
        std::fputs("]}\n", mOut);
    }
    void OnGameOver(int score, int highscore, bool isNew) override {
        std::fprintf(mOut, "{\"e\":\"gameover\",\"frame\":%llu,\"score\":%d,\"highscore\":%d,\"new\":%s}\n", Frame(), score,
                     highscore, isNew ? "true" : "false");
    }

private:
    unsigned long long Frame() const { return static_cast<unsigned long long>(mEngine.time().frameCount); }
    std::FILE* mOut;
    const engine::Engine& mEngine;
    std::uint64_t mSeed;
};

}  // namespace

// Everything after a '#' is ignored, and blank lines are skipped but still counted, so the number
// in a message is the line's place in the text. A touch line looks like "120 touch_down 1 540
// 960". Events are appended to out, which is not cleared; after a failure it keeps those of the
// earlier lines, not yet sorted.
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
        // Returns false so that each check can report and leave in one statement.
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
        } else {
            return fail("unknown action '" + action + "'");
        }
        out.push_back(ev);
    }
    // Lines may come in any frame order. The sort must be stable: a key_down and key_up on the
    // same frame have to arrive in the order written.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// Splits at the first '=', so a string value may hold more of them or be empty. The store is
// written only after every check has passed.
bool ApplySetting(const std::string& assignment, platform::ISettingsStore& store, std::string& error) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--set '" + assignment + "': expected KEY=VALUE";
        return false;
    }
    const std::string key = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const std::optional<platform::SettingType> type = settings_keys::TypeOf(key);
    if (!type) {
        error = "--set: unknown settings key '" + key + "'";
        return false;
    }
    auto fail = [&](const std::string& why) {
        error = "--set " + key + ": '" + value + "' " + why;
        return false;
    };
    // Tested ahead of the switch, whose number cases would refuse "true" and take 5.
    if (settings_keys::IsBool(key)) {
        if (value != "1" && value != "0" && value != "true" && value != "false") return fail("is not 1 or 0");
        store.SetInt(key, value == "1" || value == "true" ? 1 : 0);
        return true;
    }
    switch (*type) {
        case platform::SettingType::Int: {
            int v = 0;
            if (!ParseNumber(value, v)) return fail("is not an integer");
            // The message spells out the range, so it has to change together with kBoardTypes.
            if (key == "options_board_type" && (v < 0 || v >= kBoardTypes)) return fail("is not a board type from 0 to 7");
            store.SetInt(key, v);
            return true;
        }
        case platform::SettingType::Float: {
            float v = 0;
            // from_chars reads "inf" and "nan" as floats, hence the second test.
            if (!ParseNumber(value, v) || !std::isfinite(v)) return fail("is not a number");
            if (key == "options_speed" && !(v > 0)) return fail("is not a speed above 0");
            store.SetFloat(key, v);
            return true;
        }
        case platform::SettingType::String: store.SetString(key, value); return true;
    }
    return false;
}

// Bad options return 2 before the store or the random generator is touched; a finished run returns
// 0.
int RunHeadless(const HeadlessOptions& options, platform::ISettingsStore& store, std::string& error) {
    if (options.boardType < 0 || options.boardType >= kBoardTypes) {
        error = "--board-type " + std::to_string(options.boardType) + " is out of range (0 to 7)";
        return 2;
    }
    std::FILE* trace = nullptr;
    if (!options.tracePath.empty()) {
        trace = std::fopen(options.tracePath.c_str(), "w");
        if (!trace) {
            error = "--trace: cannot write '" + options.tracePath + "'";
            return 2;
        }
    }
    Prefs::SetStore(&store);
    engine::Random::InitState(options.seed);
    {
        // The block destroys the recording, writer, backend and engine before the store is
        // withdrawn and the file closed, so nothing they do on the way out meets a missing store
        // or a closed file.
        engine::Engine e;
        headless::HeadlessBackend backend(e);
        backend.SetScreen(options.screenWidth, options.screenHeight, options.dpi);
        e.SetScreen(backend.Metrics());
        e.SetAssetsRoot(options.assetsRoot);
        e.SetLiteralKeyReleases(true);  // a script's key_up frame is the release frame
        // Without a trace path stdout only fills the argument: the next line passes null in place
        // of the writer.
        TraceWriter writer(trace ? trace : stdout, e, options.seed);
        ScopedGameTrace recording(trace ? &writer : nullptr);
        RegisterGameScenes(e);
        EnsureManager(e);
        // The game keeps the best score of the board it plays.
        if (GameManager* gm = GameManager::instance()) gm->boardType = options.boardType;
        e.Start(GameSceneIndex(options.boardType));
        std::size_t next = 0;
        // Events at or beyond options.frames are never pushed. The second loop drops events whose
        // frame has passed, which a script not sorted by ParseScript can hold: with frames 5, 3, 7
        // the index would otherwise wait at 3 and never reach 7.
        for (std::uint64_t f = 0; f < options.frames; ++f) {
            while (next < options.script.size() && options.script[next].frame == f) backend.Push(options.script[next++].event);
            while (next < options.script.size() && options.script[next].frame < f) ++next;
            backend.Step();
        }
    }
    // The store belongs to the caller, so Prefs must not keep its address after the run.
    Prefs::SetStore(nullptr);
    if (trace) std::fclose(trace);
    return 0;
}

}  // namespace content
