// A recording's header and the actions a desktop run can record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/script_reader.h"

namespace {

using platform::InputEventType;

// One text holds header lines and events together. The header lines fill h, while the lines that
// begin with a frame number become the events, in the order written.
TEST(ScriptHeader, ARecordingsHeaderAndActionsParse) {
    const std::string text =
        "# Blockfall recording\n"
        "desktop\nseed 42\nboard 5\nscene 0\nscreen 540x960\ndpi 96.5\nads fill=0.5,latency=1\n"
        "set options_speed=1.5\nset first_game_start_at=134425291250107098\n"
        "3 key_down up\n3 key_up return\n4 focus_lost\n4 focus_gained\n5 pointer_move 10.5 20\n"
        "6 wheel 1 2 -1.5\n7 pointer_leave\n8 app_pause 1\n9 app_pause 0\n10 key_down tab\n11 key_down shift\n12 key_down f3\n"
        "frames 900\n";
    std::vector<launch::ScriptEvent> events;
    launch::ScriptHeader h;
    std::string error;
    ASSERT_TRUE(launch::ParseScript(text, events, error, &h)) << error;
    EXPECT_TRUE(h.desktop);
    EXPECT_EQ(h.seed, 42u);
    EXPECT_EQ(h.frames, 900u);
    EXPECT_EQ(h.board, 5);
    EXPECT_EQ(h.scene, 0);
    EXPECT_EQ(h.screenW, 540);
    EXPECT_EQ(h.screenH, 960);
    EXPECT_EQ(h.dpi, 96.5f);
    EXPECT_EQ(h.ads, "fill=0.5,latency=1");
    // The assignments are kept as text and not applied by the parser. The long number has more
    // digits than a double can hold exactly, so it must not pass through one on the way.
    EXPECT_EQ(h.sets, (std::vector<std::string>{"options_speed=1.5", "first_game_start_at=134425291250107098"}));
    // Twelve lines begin with a frame number. The closing frames line belongs to the header and
    // adds no event, so the indexes below follow the text directly.
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[0].event.key, platform::Key::Up);
    EXPECT_EQ(events[1].event.key, platform::Key::Return);
    EXPECT_EQ(events[2].event.type, InputEventType::FocusLost);
    EXPECT_EQ(events[3].event.type, InputEventType::FocusGained);
    EXPECT_EQ(events[4].event.type, InputEventType::PointerMove);
    // 10.5, like 96.5 and -1.5, has an exact binary form, so comparing floats for equality holds
    // here.
    EXPECT_EQ(events[4].event.x, 10.5f);
    EXPECT_EQ(events[5].event.type, InputEventType::Wheel);
    EXPECT_EQ(events[5].event.wheel, -1.5f);
    EXPECT_EQ(events[6].event.type, InputEventType::PointerLeave);
    EXPECT_EQ(events[7].appPause, true);
    EXPECT_EQ(events[8].appPause, false);
    EXPECT_EQ(events[11].event.key, platform::Key::F3);
    // Every key the game listens to can be written and read back, the pause key too.
    for (int i = 0; i < static_cast<int>(platform::Key::Count); ++i) {
        const auto k = static_cast<platform::Key>(i);
        const char* name = launch::ScriptKeyName(k);
        ASSERT_NE(name, nullptr) << i;
        std::vector<launch::ScriptEvent> back;
        std::string error;
        // No header is passed this time; the parser also works for a caller that wants just the
        // events.
        ASSERT_TRUE(launch::ParseScript(std::string("3 key_down ") + name + "\n", back, error)) << error;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].event.key, k) << name;
    }
}

TEST(ScriptHeader, ABadHeaderLineNamesItsLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The first two cases check the line number as well, with the empty line counted. A first word
    // that is neither a header word nor a number is reported as a bad frame number, as with
    // nonsense.
    const Case cases[] = {
        {"seed\n", "line 1: seed takes one whole number"},
        {"\nseed -3\n", "line 2: seed takes one whole number"},
        {"board x\n", "board takes one whole number"},
        {"screen 540\n", "screen takes WxH"},
        {"dpi lots\n", "dpi takes one number"},
        {"set speed\n", "set takes KEY=VALUE"},
        {"1 app_pause yes\n", "app_pause takes 1"},
        {"1 wheel 1 2\n", "wheel takes X Y STEPS"},
        {"nonsense 4\n", "'nonsense' is not a frame number"},
        {"desktop 1\n", "desktop takes nothing"},
    };
    for (const Case& c : cases) {
        std::vector<launch::ScriptEvent> events;
        // Events and header are new for each case, so nothing a failed parse left behind reaches
        // the next one.
        launch::ScriptHeader h;
        std::string error;
        EXPECT_FALSE(launch::ParseScript(c.text, events, error, &h)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
