// Touches are bounded as on a touch screen, and a flood of events stays cheap.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input.h"

namespace {

using engine::InputState;
using engine::TouchPhase;
using platform::InputEventType;
using platform::TouchEvent;

// Fingers past the tenth are dropped rather than queued: ids 10 * 7919 and 11 * 7919 stay unknown
// later, even once there is room.
TEST(TouchBound, TheEleventhFingerIsIgnoredUntilOneLifts) {
    InputState input;
    std::vector<platform::InputEvent> ev;
    // Ids spaced by 7919 are distinct but useless as indices, so GetTouch(i) must number the
    // touches by arrival and not by finger id.
    for (int id = 0; id < 300; ++id) ev.push_back(TouchEvent(InputEventType::TouchDown, id * 7919, 1.0f * id, 2));
    input.BeginFrame(ev);
    ASSERT_EQ(input.touchCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(input.GetTouch(i).fingerId, i * 7919);

    // The ignored ones cannot move or end; a known one can, and its lift makes room.
    ev = {TouchEvent(InputEventType::TouchMove, 10 * 7919, 5, 5), TouchEvent(InputEventType::TouchUp, 11 * 7919, 5, 5),
          TouchEvent(InputEventType::TouchMove, 3 * 7919, 9, 9)};
    input.BeginFrame(ev);
    ASSERT_EQ(input.touchCount(), 10);
    EXPECT_EQ(input.GetTouch(3).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(3).position, (engine::Vec2{9, 9}));

    // A lift makes room at once: the ended touch still shows this frame beside the new one.
    ev = {TouchEvent(InputEventType::TouchUp, 3 * 7919, 9, 9), TouchEvent(InputEventType::TouchDown, -1, 1, 1),
          TouchEvent(InputEventType::TouchDown, -2, 1, 1)};
    input.BeginFrame(ev);
    ASSERT_EQ(input.touchCount(), 11);
    EXPECT_EQ(input.GetTouch(3).phase, TouchPhase::Ended);
    // One lift frees one place: -1 takes it and -2 is ignored, giving ten live touches plus the
    // ended one, 11 in all. Negative ids are ordinary ids.
    EXPECT_EQ(input.GetTouch(10).fingerId, -1);
    input.BeginFrame({});
    ASSERT_EQ(input.touchCount(), 10);
    // The ended touch at index 3 is gone, and the touches after it moved down by one, so -1 went
    // from 10 to 9.
    EXPECT_EQ(input.GetTouch(9).fingerId, -1);
    EXPECT_EQ(input.GetTouch(9).phase, TouchPhase::Stationary);
}

TEST(TouchBound, AFingerThatEndsAndComesBackInOneFrameIsANewTouch) {
    InputState input;
    std::vector<platform::InputEvent> ev = {TouchEvent(InputEventType::TouchDown, 4, 1, 1)};
    input.BeginFrame(ev);
    ev = {TouchEvent(InputEventType::TouchUp, 4, 2, 2), TouchEvent(InputEventType::TouchDown, 4, 3, 3),
          TouchEvent(InputEventType::TouchMove, 4, 6, 6)};
    input.BeginFrame(ev);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, (engine::Vec2{2, 2}));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    // The move went to the new touch, not the ended one with the same id. It changes the position,
    // but the phase stays Began for the whole frame.
    EXPECT_EQ(input.GetTouch(1).position, (engine::Vec2{6, 6}));
    input.BeginFrame({});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(TouchBound, AMillionEventsInOneFrameKeepTheBound) {
    InputState input;
    std::vector<platform::InputEvent> ev;
    ev.reserve(1'000'000);
    // Each id gets a down, a move and an up in a row: i = 0, 1, 2 are finger 0 and i = 3, 4, 5 are
    // finger 1. The last event, i = 999,999, is a down with no lift after it.
    for (int i = 0; i < 1'000'000; ++i) {
        const auto type = i % 3 == 0 ? InputEventType::TouchDown : i % 3 == 1 ? InputEventType::TouchMove
                                                                              : InputEventType::TouchUp;
        ev.push_back(TouchEvent(type, i / 3 % 50'000, 1, 1));
    }
    input.BeginFrame(ev);
    // The count includes touches that ended this frame, so those must not pile up either.
    EXPECT_LE(input.touchCount(), 10);
    input.BeginFrame({});
    EXPECT_LE(input.touchCount(), 10);
}

}  // namespace
