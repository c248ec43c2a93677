// Per-frame input: key phases and touch phases built from the back end's events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "probe.h"

namespace {

using engine::InputState;
using engine::Key;
using engine::TouchPhase;
using platform::InputEvent;
using platform::InputEventType;

InputEvent Down(Key k) { return {InputEventType::KeyDown, k}; }
InputEvent Up(Key k) { return {InputEventType::KeyUp, k}; }
InputEvent Touch(InputEventType type, int id, float x = 0, float y = 0) { return platform::TouchEvent(type, id, x, y); }
InputEvent TDown(int id, float x = 0, float y = 0) { return Touch(InputEventType::TouchDown, id, x, y); }
InputEvent TMove(int id, float x = 0, float y = 0) { return Touch(InputEventType::TouchMove, id, x, y); }
InputEvent TUp(int id, float x = 0, float y = 0) { return Touch(InputEventType::TouchUp, id, x, y); }
InputEvent TCancel(int id) { return Touch(InputEventType::TouchCancel, id); }

// The three answers for one key in one frame. They aren't exclusive: a key let go and pressed
// again within a frame has all three set. The stream operator makes a failed comparison readable.
struct KeySeen {
    bool down, held, up;
    friend bool operator==(const KeySeen&, const KeySeen&) = default;
    friend std::ostream& operator<<(std::ostream& os, const KeySeen& k) {
        return os << "{down " << k.down << ", held " << k.held << ", up " << k.up << "}";
    }
};

// Each case feeds one list of events per frame and compares the answers after each. A press and
// release in one frame are spread over two, so a quick tap is never missed: down and held first,
// up on the next. If a third event presses the key again in that frame, the release is dropped and
// the key just stays held.
TEST(InputTest, KeyPhasesPerFrame) {
    const Key K = Key::Space;
    struct Case {
        const char* name;
        std::vector<std::vector<InputEvent>> frames;
        std::vector<KeySeen> seen;
    };
    const Case cases[] = {
        {"press, hold, release",
         {{Down(K)}, {}, {Up(K)}, {}},
         {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}}},
        // The press shows first; the release follows on the next frame.
        {"press and release in one frame", {{Down(K), Up(K)}, {}, {}}, {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"auto repeat is no new press", {{Down(K)}, {Down(K), Down(K)}}, {{true, true, false}, {false, true, false}}},
        {"release of a key never pressed", {{Up(K)}}, {{false, false, false}}},
        {"let go and pressed again in one frame", {{Down(K)}, {Up(K), Down(K)}, {}}, {{true, true, false}, {true, true, true}, {false, true, false}}},
        {"pressed, let go, pressed again in one frame", {{Down(K), Up(K), Down(K)}, {}, {Up(K)}}, {{true, true, false}, {false, true, false}, {false, false, true}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A fresh state for each case, since held keys carry over from frame to frame.
        InputState input;
        for (std::size_t f = 0; f < tc.frames.size(); ++f) {
            // Called once per frame, even with no events: that is what ends the down and up phases
            // of the frame before.
            input.BeginFrame(tc.frames[f]);
            EXPECT_EQ((KeySeen{input.GetKeyDown(K), input.GetKey(K), input.GetKeyUp(K)}), tc.seen[f]) << "frame " << f;
            // Events for one key must not show up on another.
            EXPECT_FALSE(input.GetKey(Key::Escape));
        }
    }
}

// A finger and its phase, without the position, which has its own test. The phase is printed as a
// number because a scoped enum has no stream output of its own.
struct TouchSeen {
    int id;
    TouchPhase phase;
    friend bool operator==(const TouchSeen&, const TouchSeen&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TouchSeen& t) {
        return os << "{" << t.id << ", " << static_cast<int>(t.phase) << "}";
    }
};

// A finger that sends nothing is Stationary, and Began wins over a move in the same frame. A
// finger that lands and lifts within a frame shows Began first and Ended on the next, then leaves
// the list. Ups and moves of fingers that never came down add nothing.
TEST(InputTest, TouchPhasesPerFrame) {
    constexpr auto B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary, E = TouchPhase::Ended,
                   C = TouchPhase::Cancelled;
    struct Case {
        const char* name;
        std::vector<std::vector<InputEvent>> frames;
        std::vector<std::vector<TouchSeen>> seen;
    };
    const Case cases[] = {
        {"one finger's life",
         {{TDown(1)}, {}, {TMove(1, 5, 5)}, {}, {TUp(1)}, {}},
         {{{1, B}}, {{1, S}}, {{1, M}}, {{1, S}}, {{1, E}}, {}}},
        // Listed in the order they came down; an ended one is listed on its last frame.
        {"fingers in down order",
         {{TDown(2), TDown(1)}, {TDown(3)}, {TUp(2), TMove(3, 1, 1)}, {}},
         {{{2, B}, {1, B}}, {{2, S}, {1, S}, {3, B}}, {{2, E}, {1, S}, {3, M}}, {{1, S}, {3, S}}}},
        {"tap within one frame", {{TDown(4), TUp(4)}, {}, {}}, {{{4, B}}, {{4, E}}, {}}},
        {"moved in the frame it began", {{TDown(1), TMove(1, 3, 3)}, {}}, {{{1, B}}, {{1, S}}}},
        {"cancelled", {{TDown(1)}, {TCancel(1)}, {}}, {{{1, B}}, {{1, C}}, {}}},
        {"tapped and cancelled within one frame", {{TDown(1), TCancel(1)}, {}, {}}, {{{1, B}}, {{1, C}}, {}}},
        {"same finger again after it ended", {{TDown(1)}, {TUp(1)}, {TDown(1)}}, {{{1, B}}, {{1, E}}, {{1, B}}}},
        {"up and move of unknown fingers", {{TUp(9), TMove(8)}}, {{}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        InputState input;
        for (std::size_t f = 0; f < tc.frames.size(); ++f) {
            input.BeginFrame(tc.frames[f]);
            std::vector<TouchSeen> got;
            // The index is a place in the list, not the finger's id. When finger 2 ends in the
            // second case, fingers 1 and 3 move up to places 0 and 1 on the next frame.
            for (int i = 0; i < input.touchCount(); ++i) got.push_back({input.GetTouch(i).fingerId, input.GetTouch(i).phase});
            EXPECT_EQ(got, tc.seen[f]) << "frame " << f;
        }
    }
}

// For a tap within one frame, the held-back end keeps its own position: finger 2 lands at (1, 2)
// and lifts at (7, 8), so the fourth frame shows (1, 2) and the fifth, which has no events, shows
// (7, 8).
TEST(InputTest, TouchPositionsFollowTheEvents) {
    InputState input;
    const std::vector<InputEvent> frames[] = {{TDown(1, 10, 20)}, {TMove(1, 30, 40)}, {TUp(1, 50, 60)}, {TDown(2, 1, 2), TUp(2, 7, 8)}, {}};
    const engine::Vec2 expected[] = {{10, 20}, {30, 40}, {50, 60}, {1, 2}, {7, 8}};
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        input.BeginFrame(frames[f]);
        // Must be an ASSERT: without a touch in the list, GetTouch(0) below would have nothing to
        // read.
        ASSERT_EQ(input.touchCount(), 1) << "frame " << f;
        EXPECT_EQ(input.GetTouch(0).position, expected[f]) << "frame " << f;
    }
}

// Checks the path from the engine's frame to a component: the events given to Frame must be
// readable through the static Input while the component updates.
TEST(InputTest, ComponentsSeeTheFramesInput) {
    engine::Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<enginetest::Probe>("p", nullptr);
    std::vector<bool> downs;
    // Starts at a count that can't occur, so an update that never ran can't be taken for a frame
    // without touches.
    int touches = -1;
    p->onUpdate = [&](enginetest::Probe&) {
        downs.push_back(engine::Input::GetKeyDown(Key::Left));
        touches = engine::Input::touchCount();
    };
    const InputEvent first[] = {Down(Key::Left), TDown(1, 5, 5)};
    engine.Frame(first, enginetest::kStep);
    // A second frame without events: the key is no longer newly down but still held, and the
    // finger still counts, so the last touch count is 1.
    engine.Frame({}, enginetest::kStep);
    EXPECT_EQ(downs, (std::vector<bool>{true, false}));
    EXPECT_EQ(touches, 1);
    EXPECT_TRUE(engine.input().GetKey(Key::Left));
}

}  // namespace
