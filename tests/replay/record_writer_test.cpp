// The recorder writes each key where the engine of the desktop run took it.
#include "launch/record_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/temp_dir.h"

namespace {

using platform::InputEvent;
using platform::InputEventType;
using platform::Key;

InputEvent Down(Key k) { return {InputEventType::KeyDown, k}; }
InputEvent Up(Key k) { return {InputEventType::KeyUp, k}; }

// Each case feeds the writer lists of events, one list per frame, and compares the file with
// script lines. A tap with both events on frame 0 must be written as down on 0 and up on 1, so
// that a replay sees the key held for a frame.
TEST(RecordWriter, KeysAreWrittenOnTheFramesTheEngineTookThem) {
    struct Case {
        const char* what;
        std::vector<std::vector<InputEvent>> frames;  // from frame 0
        const char* lines;
    };
    const Case cases[] = {
        {"a press over frames", {{Down(Key::Left)}, {}, {Up(Key::Left)}}, "0 key_down left\n2 key_up left\n"},
        {"a tap within one frame is let go the next", {{Down(Key::Space), Up(Key::Space)}, {}}, "0 key_down space\n1 key_up space\n"},
        {"pressed, let go and pressed again in one frame: held", {{Down(Key::Down), Up(Key::Down), Down(Key::Down)}, {}, {Up(Key::Down)}}, "0 key_down down\n2 key_up down\n"},
        {"a release of a key not held says nothing", {{Up(Key::Right)}}, ""},
        {"touches, focus and quit", {{platform::TouchEvent(InputEventType::TouchDown, 0, 1.5f, 2), {InputEventType::FocusLost}, {InputEventType::Quit}}}, "0 touch_down 0 1.5 2\n0 focus_lost\n"},
    };
    for (const Case& c : cases) {
        fakes::TempDir dir;
        launch::RecordWriter w;
        std::string error;
        ASSERT_TRUE(w.Open((dir / "rec.txt").string(), error)) << error;
        // Frames without events are passed on too: in the tap case it is the empty frame 1 that
        // brings the release.
        for (std::size_t f = 0; f < c.frames.size(); ++f) w.Frame(f, c.frames[f]);
        ASSERT_TRUE(w.Finish(c.frames.size()));
        std::string text = fakes::ReadFileBytes(dir / "rec.txt");
        // If there were no line break, npos + 1 would wrap to 0 and the whole text would stay, so
        // the comparison would fail and show it.
        text = text.substr(text.find('\n') + 1);  // the comment line
        EXPECT_EQ(text, std::string(c.lines) + "frames " + std::to_string(c.frames.size()) + "\n") << c.what;
    }
}

}  // namespace
