#pragma once
// --record: the input of a desktop run written as a script that --headless plays again, with a
// header (seed, board, scene, screen, the stored settings) that sets the game up as it was.
// Every line is written frame by frame as the engine was handed it, so a replay steps the same.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/settings_store.h"

namespace launch {

class RecordWriter {
public:
    RecordWriter() = default;
    ~RecordWriter();  // finishes when still open
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // False with a message when the file cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool isOpen() const { return mOut != nullptr; }

    // The header, before the first frame: the stored settings and counters as the game will
    // read them (before it starts), and how the run starts.
    void Settings(const platform::ISettingsStore& settings);
    void Start(std::uint64_t seed, int boardType, int firstScene, const std::string& adsText);
    void Screen(const platform::ScreenMetrics& screen);
    // Each frame's events, for every frame run (an empty one too: a key let go within the
    // frame it was pressed in is released by the engine one frame later, and written so).
    void Frame(std::uint64_t frame, const std::vector<platform::InputEvent>& events);
    void AppPause(std::uint64_t frame, bool paused);
    // The frames run, so the replay runs as long; then the file is closed. False when a write failed.
    bool Finish(std::uint64_t frames);

private:
    void Key(std::uint64_t frame, const char* action, platform::Key key);
    std::FILE* mOut = nullptr;
    bool mFailed = false;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(platform::Key::Count);
    std::array<bool, kKeys> mHeld{}, mPressedNow{}, mPendingUp{};
};

}  // namespace launch
