/*
 * Writes a run's starting state and its input as lines of text that ParseScript can read back.
 * Open comes first; then Settings, Start and Screen write the header, Frame and AppPause write
 * lines that begin with a frame number, and Finish adds the frame count and closes the file.
 * Without an open file the public writing methods do nothing. The key state is carried from one
 * Frame call to the next, so that each release is written for the frame in which it took effect.
 */
#include "launch/record_writer.h"

#include "app/settings_keys.h"
#include "gameplay/board_geometry.h"
#include "launch/script_reader.h"
#include "util/float_text.h"

namespace launch {
namespace {

// A stored text that a script line can carry as it is.
bool PlainText(const std::string& s) {
    // The reader trims the end of a line, so a trailing blank would be lost. The empty test has to
    // come first, because front() and back() are undefined on an empty string.
    if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
    // The reader cuts a line at '#', so "a#b" would come back as "a", and a line break would split
    // the value over two lines.
    for (const char c : s)
        if (c == '\n' || c == '\r' || c == '#' || c == '\t') return false;
    return true;
}

}  // namespace

RecordWriter::~RecordWriter() {
    // Only closes the file: the frames line comes from Finish alone, which clears mOut so that
    // nothing is closed twice.
    if (mOut) std::fclose(mOut);
}

bool RecordWriter::Open(const std::string& path, std::string& error) {
    // Mode "w" empties a file that already exists at this path.
    mOut = std::fopen(path.c_str(), "w");
    if (!mOut) {
        error = "--record: cannot write '" + path + "'";
        return false;
    }
    std::fputs("# Blockfall recording: blockfall --headless --script THIS_FILE plays it again\n", mOut);
    return true;
}

void RecordWriter::Start(std::uint64_t seed, int boardType, int firstScene, const std::string& adsText) {
    if (!mOut) return;
    // "desktop": the window's rules, which a phone does not have (a focus loss pauses a game).
    std::fprintf(mOut, "desktop\nseed %llu\nboard %d\nscene %d\n", static_cast<unsigned long long>(seed), boardType, firstScene);
    if (!adsText.empty() && PlainText(adsText)) std::fprintf(mOut, "ads %s\n", adsText.c_str());
}

void RecordWriter::Settings(const platform::ISettingsStore& settings) {
    if (!mOut) return;
    // The stored settings and counters as they were at the start: options, best scores, the
    // privacy answers and the launch count all shape what the game shows.
    auto put = [&](const settings_keys::KeyInfo& info, const std::string& key) {
        // A key the store does not hold gets no line, so a default is not recorded as if it had
        // been stored.
        if (!settings.HasKey(key)) return;
        std::string value;
        switch (info.kind) {
            case settings_keys::Kind::Int:
            case settings_keys::Kind::Bool: value = std::to_string(settings.GetInt(key, info.intDefault())); break;
            case settings_keys::Kind::Float: value = FloatText(settings.GetFloat(key, info.floatDefault())); break;
            case settings_keys::Kind::String: value = settings.GetString(key, std::nullopt).value_or(""); break;
        }
        if (PlainText(value)) std::fprintf(mOut, "set %s=%s\n", key.c_str(), value.c_str());
    };
    for (const settings_keys::KeyInfo* info : settings_keys::kAll) {
        if (!info->perBoard) {
            put(*info, info->name);
            continue;
        }
        // A per-board setting has one key for each board type, from 0 to kBoardTypes - 1, and each
        // of them is looked up and written by itself.
        for (int t = 0; t < board_geometry::kBoardTypes; ++t) put(*info, settings_keys::PerBoardKey(*info, t));
    }
}

void RecordWriter::Screen(const platform::ScreenMetrics& screen) {
    if (!mOut) return;
    // ParseSize splits the size at the 'x', so it must stay one word, such as 1080x1920.
    std::fprintf(mOut, "screen %dx%d\ndpi %s\n", screen.width, screen.height, FloatText(screen.dpi).c_str());
}

void RecordWriter::Key(std::uint64_t frame, const char* action, platform::Key key) {
    // A key that has no name in the reader's table writes no line, since one unknown key name
    // makes the whole script fail to parse. Frame has already checked mOut.
    if (const char* name = ScriptKeyName(key))
        std::fprintf(mOut, "%llu %s %s\n", static_cast<unsigned long long>(frame), action, name);
}

void RecordWriter::Frame(std::uint64_t frame, const std::vector<platform::InputEvent>& events) {
    if (!mOut) return;
    using platform::InputEventType;
    const auto f = static_cast<unsigned long long>(frame);
    // A replay reads each key_up as the frame of the release, so a release the engine held
    // back a frame (pressed and let go within one) is written where it took effect.
    for (std::size_t k = 0; k < kKeys; ++k) {
        // A space key pressed and let go in frame 7 gives "7 key_down space" then and "8 key_up
        // space" here. This runs before the events of frame 8, so a new press in that frame finds
        // the key up and gets its own key_down line.
        if (mPendingUp[k]) Key(frame, "key_up", static_cast<platform::Key>(k));
        if (mPendingUp[k]) mHeld[k] = false;
        mPendingUp[k] = false;
        mPressedNow[k] = false;
    }
    for (const platform::InputEvent& e : events) {
        const auto k = static_cast<std::size_t>(e.key);
        switch (e.type) {
            case InputEventType::KeyDown:
                // The key is an index into the three arrays, so a value outside them is dropped.
                if (k >= kKeys) break;
                if (mPendingUp[k]) {
                    mPendingUp[k] = false;  // pressed, let go and pressed again: still held
                } else if (!mHeld[k]) {
                    // Reached only when the key was up; a repeated KeyDown for a held key writes
                    // nothing.
                    mHeld[k] = mPressedNow[k] = true;
                    Key(frame, "key_down", e.key);
                }
                break;
            case InputEventType::KeyUp:
                // A release without a recorded press, such as a key already down when the
                // recording began, is left out.
                if (k >= kKeys || !mHeld[k]) break;
                if (mPressedNow[k]) {
                    // mHeld stays true until the next Frame call writes the release, so a second
                    // KeyUp in this frame changes nothing.
                    mPendingUp[k] = true;
                } else {
                    mHeld[k] = false;
                    Key(frame, "key_up", e.key);
                }
                break;
            case InputEventType::TouchDown:
            case InputEventType::TouchMove:
            case InputEventType::TouchUp:
            case InputEventType::TouchCancel: {
                const char* action = e.type == InputEventType::TouchDown   ? "touch_down"
                                     : e.type == InputEventType::TouchMove ? "touch_move"
                                     : e.type == InputEventType::TouchUp   ? "touch_up"
                                                                           : "touch_cancel";
                std::fprintf(mOut, "%llu %s %d %s %s\n", f, action, e.touchId, FloatText(e.x).c_str(), FloatText(e.y).c_str());
                break;
            }
            case InputEventType::PointerMove:
                std::fprintf(mOut, "%llu pointer_move %s %s\n", f, FloatText(e.x).c_str(), FloatText(e.y).c_str());
                break;
            case InputEventType::Wheel:
                std::fprintf(mOut, "%llu wheel %s %s %s\n", f, FloatText(e.x).c_str(), FloatText(e.y).c_str(),
                             FloatText(e.wheel).c_str());
                break;
            case InputEventType::PointerLeave: std::fprintf(mOut, "%llu pointer_leave\n", f); break;
            case InputEventType::FocusLost: std::fprintf(mOut, "%llu focus_lost\n", f); break;
            case InputEventType::FocusGained: std::fprintf(mOut, "%llu focus_gained\n", f); break;
            case InputEventType::Quit: break;  // the replay ends with the frames run
        }
    }
}

// Writes 1 or 0, the two values the reader accepts for app_pause.
void RecordWriter::AppPause(std::uint64_t frame, bool paused) {
    if (mOut) std::fprintf(mOut, "%llu app_pause %d\n", static_cast<unsigned long long>(frame), paused ? 1 : 0);
}

bool RecordWriter::Finish(std::uint64_t frames) {
    // A second call, or one without an open file, writes nothing and returns the result known so
    // far.
    if (!mOut) return !mFailed;
    std::fprintf(mOut, "frames %llu\n", static_cast<unsigned long long>(frames));
    mFailed = std::ferror(mOut) != 0;
    // Buffered text may reach the disk only at fclose, so its result counts too. It stands before
    // the || so that the file is closed even after an earlier write error.
    mFailed = std::fclose(mOut) != 0 || mFailed;
    mOut = nullptr;
    return !mFailed;
}

}  // namespace launch
