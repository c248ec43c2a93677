/*
 * Fills SDL_Event structs by hand, with no window opened, and checks which engine events
 * TranslateEvent makes of them. The small builders make one SDL event each; TranslateEvent appends
 * its results to a vector, so several events can be gathered into one frame. Some tests stop at
 * that vector, while others pass it to engine::InputState::BeginFrame and check the touches or
 * keys the game would see. Touch phases and held keys depend on earlier frames, so the order of
 * the frames within such a test matters. The fullscreen toggle and the release of held keys on
 * focus loss are tested through their own entry points.
 */
#include "backends/sdl/sdl_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/mouse_touch.h"
#include "engine/input.h"

namespace {

using backends::sdl::IsFullscreenToggle;
using backends::sdl::TranslateEvent;
using backends::sdl::WindowScale;
using platform::InputEvent;
using platform::InputEventType;
using platform::Key;

// A window of 270 x 480 points drawn at 540 x 960 pixels, as on a high-DPI screen.
constexpr WindowScale kHiDpi{270, 480, 540, 960};

// The position is in window points from the top left, not in pixels. The which argument names the
// mouse: SDL_TOUCH_MOUSEID there marks a click SDL made up from a finger.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Here state is a mask of the buttons held during the motion (SDL_BUTTON_LMASK), unlike the button
// number (SDL_BUTTON_LEFT) that MouseButton takes. Zero means hovering.
SDL_Event MouseMotion(int x, int y, Uint32 state, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A repeat other than 0 marks a KeyDown that the system generates while the key is held.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left. The default
// device only has to differ from SDL_MOUSE_TOUCHID, which marks touches made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Starts from an empty vector, so the result is exactly what this one event yields; an empty
// result means that it was dropped.
std::vector<InputEvent> Translate(const SDL_Event& e, const WindowScale& s = kHiDpi) {
    std::vector<InputEvent> out;
    TranslateEvent(e, s, out);
    return out;
}

// Runs one engine frame of input per group of SDL events.
class MouseAsTouch : public testing::Test {
protected:
    // Expects exactly one touch after the frame and returns it. The reference comes from the
    // shared input state, so read it before the next frame begins. The count is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    const engine::Touch& FrameWith(std::initializer_list<SDL_Event> sdl) {
        std::vector<InputEvent> events;
        for (const SDL_Event& e : sdl) TranslateEvent(e, kHiDpi, events);
        input.BeginFrame(events);
        EXPECT_EQ(input.touchCount(), 1);
        return input.GetTouch(0);
    }
    // Kept from one FrameWith call to the next: Moved and Ended only come out because the state
    // remembers the earlier press.
    engine::InputState input;
};

TEST_F(MouseAsTouch, PressDragReleaseIsOneTouchInDrawablePixelsFromTheBottomLeft) {
    // Window point (10, 20) from the top left is pixel (20, 40) down from the top of 960.
    const engine::Touch& began = FrameWith({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)});
    // Finger 0 is the mouse; real fingers get other ids.
    EXPECT_EQ(began.fingerId, 0);
    EXPECT_EQ(began.phase, engine::TouchPhase::Began);
    // One point covers two pixels here, and half a point is added before scaling: (10 + 0.5) * 2 =
    // 21 across and (20 + 0.5) * 2 = 41 down, which is then turned to count from the bottom.
    EXPECT_FLOAT_EQ(began.position.x, 21.0f);   // centre of the pixels under the point
    EXPECT_FLOAT_EQ(began.position.y, 919.0f);  // 960 - 41

    const engine::Touch& moved = FrameWith({MouseMotion(100, 400, SDL_BUTTON_LMASK)});
    EXPECT_EQ(moved.fingerId, 0);
    EXPECT_EQ(moved.phase, engine::TouchPhase::Moved);
    // The same sums: 100.5 * 2 = 201, and 960 - 400.5 * 2 = 159.
    EXPECT_FLOAT_EQ(moved.position.x, 201.0f);
    EXPECT_FLOAT_EQ(moved.position.y, 159.0f);

    const engine::Touch& ended = FrameWith({MouseButton(SDL_MOUSEBUTTONUP, 0, 479)});
    EXPECT_EQ(ended.phase, engine::TouchPhase::Ended);
    EXPECT_FLOAT_EQ(ended.position.x, 1.0f);
    EXPECT_FLOAT_EQ(ended.position.y, 1.0f);  // the bottom row of points lands on the screen, not below it

    // An ended touch is reported for one frame; the next frame, even with no events, no longer has
    // it.
    input.BeginFrame({});
    EXPECT_EQ(input.touchCount(), 0);
}

// The loop accepts either no output or PointerMove alone, so it covers events that vanish entirely
// as well as those that only move the pointer. The next test pins down the exact counts for
// motion.
TEST(SdlEvents, MouseEventsThatAreNotTheLeftButtonTouchAreDropped) {
    const SDL_Event dropped[] = {
        MouseMotion(5, 5, 0),                 // hovering
        MouseMotion(5, 5, SDL_BUTTON_RMASK),  // dragging with the right button
        MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
        MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),  // made up from a finger
        MouseMotion(5, 5, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),  // made up from the mouse
    };
    // The mouse's own motion still says where it is (for hover), but never as a touch.
    for (const SDL_Event& e : dropped)
        for (const InputEvent& out : Translate(e))
            EXPECT_EQ(out.type, InputEventType::PointerMove) << "event type " << e.type;
}

TEST(SdlEvents, MouseMotionTellsWhereThePointerIsHeldOrNot) {
    const auto hover = Translate(MouseMotion(5, 5, 0));
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].type, InputEventType::PointerMove);
    const auto drag = Translate(MouseMotion(5, 5, SDL_BUTTON_LMASK));
    // A drag gives two events from one SDL event, the pointer first and then the touch, both at
    // the same place.
    ASSERT_EQ(drag.size(), 2u);
    EXPECT_EQ(drag[0].type, InputEventType::PointerMove);
    EXPECT_EQ(drag[1].type, InputEventType::TouchMove);
    EXPECT_EQ(drag[0].x, drag[1].x);
    EXPECT_EQ(drag[0].y, drag[1].y);
    EXPECT_TRUE(Translate(MouseMotion(5, 5, 0, SDL_TOUCH_MOUSEID)).empty());  // a finger's echo
}

TEST(SdlEvents, KeysTheGameListensTo) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // Several SDL keys may share one game key: the Android back button acts as Escape, the
    // keypad's Enter as Return, and either Shift as Shift.
    const Case cases[] = {
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_SPACE, Key::Space},
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_DOWN, Key::Down},
        {SDLK_UP, Key::Up},
        {SDLK_RETURN, Key::Return},
        {SDLK_F3, Key::F3},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_TAB, Key::Tab},
        {SDLK_LSHIFT, Key::Shift},
        {SDLK_RSHIFT, Key::Shift},
        {SDLK_p, Key::P},
    };
    for (const Case& c : cases) {
        // The release must be translated like the press, or the key would stay held in the input
        // state.
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            const auto out = Translate(KeyEvent(type, c.sym));
            ASSERT_EQ(out.size(), 1u) << SDL_GetKeyName(c.sym);
            EXPECT_EQ(out[0].type, type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp);
            EXPECT_EQ(out[0].key, c.key) << SDL_GetKeyName(c.sym);
        }
    }
    // A key that is not in the table yields nothing at all, not an event with some default key.
    EXPECT_TRUE(Translate(KeyEvent(SDL_KEYDOWN, SDLK_a)).empty());
}

TEST(SdlEvents, HeldKeyRepeatsAreIgnored) {
    engine::InputState input;
    std::vector<InputEvent> events;
    TranslateEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), kHiDpi, events);
    input.BeginFrame(events);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));

    // TranslateEvent appends, so without this the first press would be fed in again with the
    // second frame.
    events.clear();
    TranslateEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1), kHiDpi, events);
    EXPECT_TRUE(events.empty());
    input.BeginFrame(events);
    // GetKeyDown is true only in the frame of the press, while GetKey stays true until the
    // release. A repeat let through could look like a second press.
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
}

TEST(SdlEvents, F11AndAltEnterToggleFullscreenAndAreNotGameKeys) {
    const SDL_Event toggles[] = {KeyEvent(SDL_KEYDOWN, SDLK_F11), KeyEvent(SDL_KEYDOWN, SDLK_RETURN, 0, KMOD_LALT),
                                 KeyEvent(SDL_KEYDOWN, SDLK_RETURN, 0, KMOD_RALT)};
    // Both halves matter: if Alt+Enter toggled the window but was also translated, the game would
    // get a Return press along with it.
    for (const SDL_Event& e : toggles) {
        EXPECT_TRUE(IsFullscreenToggle(e));
        EXPECT_TRUE(Translate(e).empty());
    }
    EXPECT_FALSE(IsFullscreenToggle(KeyEvent(SDL_KEYDOWN, SDLK_RETURN)));
    EXPECT_FALSE(IsFullscreenToggle(KeyEvent(SDL_KEYDOWN, SDLK_F11, 1)));  // holding F11 must not flicker
    // Only the press toggles; if the release did too, one tap would switch there and back.
    EXPECT_FALSE(IsFullscreenToggle(KeyEvent(SDL_KEYUP, SDLK_F11)));
}

TEST(SdlEvents, FingersAreTouchesApartFromTheMouse) {
    engine::InputState input;
    std::vector<InputEvent> events;
    TranslateEvent(Finger(SDL_FINGERDOWN, 0, 0.25f, 0.25f), kHiDpi, events);  // SDL numbers fingers from 0 too
    TranslateEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 1.0f), kHiDpi, events);
    TranslateEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), kHiDpi, events);
    input.BeginFrame(events);
    ASSERT_EQ(input.touchCount(), 3);
    const engine::Touch& a = input.GetTouch(0);
    const engine::Touch& b = input.GetTouch(1);
    // Finger ids are shifted away from 0, since SDL's first finger would otherwise be taken for
    // the mouse, which is held down in the same frame.
    EXPECT_NE(a.fingerId, 0);
    EXPECT_NE(b.fingerId, 0);
    EXPECT_NE(a.fingerId, b.fingerId);
    EXPECT_EQ(input.GetTouch(2).fingerId, 0);
    // Fractions are scaled straight to pixels, without the half point added for the mouse: 0.25 *
    // 540 = 135, 960 - 0.25 * 960 = 720, and a finger at the very bottom (1.0) gives 0.
    EXPECT_FLOAT_EQ(a.position.x, 135.0f);
    EXPECT_FLOAT_EQ(a.position.y, 720.0f);
    EXPECT_FLOAT_EQ(b.position.y, 0.0f);

    events.clear();
    TranslateEvent(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f), kHiDpi, events);
    TranslateEvent(Finger(SDL_FINGERUP, 0, 0.25f, 0.25f), kHiDpi, events);
    input.BeginFrame(events);
    // The touches keep their places from the frame before: finger 0 is still first, although its
    // release was sent after the other finger's motion.
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.GetTouch(1).position.y, 480.0f);
}

TEST(SdlEvents, WheelStepsAwayFromTheUserAtThePointer) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // SDL counts a turn away from the user as positive. Both the whole and the precise amount are
    // filled in, as SDL does for a real wheel.
    e.wheel.y = 2;
    e.wheel.preciseY = 2.0f;
    e.wheel.mouseX = 10;
    e.wheel.mouseY = 20;
    auto out = Translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::Wheel);
    EXPECT_FLOAT_EQ(out[0].wheel, 2.0f);
    // The wheel's position goes through the same conversion as a click at (10, 20).
    EXPECT_FLOAT_EQ(out[0].x, 21.0f);
    EXPECT_FLOAT_EQ(out[0].y, 919.0f);

    // With this flag SDL has already reversed the sign, so the translation turns it back: 2
    // becomes -2.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way round
    out = Translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].wheel, -2.0f);
}

TEST(SdlEvents, FocusAndQuit) {
    struct Case {
        Uint32 type;
        Uint8 windowEvent;
        InputEventType expected;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, InputEventType::FocusLost},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, InputEventType::FocusGained},
        {SDL_QUIT, 0, InputEventType::Quit},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        // SDL_Event is a union. For SDL_QUIT the 0 lands in bytes that a quit event does not use,
        // so one loop can serve all the rows.
        e.window.event = c.windowEvent;
        const auto out = Translate(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, c.expected);
    }
    // Other window events, such as a change of size, must not reach the game as input.
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    EXPECT_TRUE(Translate(resized).empty());
}

// Releases go to whichever window has the keyboard: a focus loss lets go of the held keys
// first, so no arrow stays held while the player is away.
TEST(SdlEvents, LosingFocusReleasesTheHeldKeysFirst) {
    backends::sdl::HeldKeys keys;
    // The default key is only a filler for events such as FocusLost that are not about a key.
    auto ev = [](InputEventType type, Key k = Key::Escape) {
        InputEvent e;
        e.type = type;
        e.key = k;
        return e;
    };
    std::vector<InputEvent> events{ev(InputEventType::KeyDown, Key::Left), ev(InputEventType::KeyDown, Key::Down),
                                   ev(InputEventType::KeyUp, Key::Down)};
    // Follow takes the frame's events by reference: it notes presses and releases, and may add
    // events to the list. Down is pressed and released here, so only Left is still held
    // afterwards.
    keys.Follow(events, 0);
    EXPECT_TRUE(keys.held(Key::Left));
    std::vector<InputEvent> next{ev(InputEventType::FocusLost)};
    keys.Follow(next, 0);
    // The list grew from one event to two: a KeyUp for Left was put in front of the focus loss.
    // Down gets none, as it was already up.
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].type, InputEventType::KeyUp);
    EXPECT_EQ(next[0].key, Key::Left);
    EXPECT_EQ(next[1].type, InputEventType::FocusLost);
    EXPECT_FALSE(keys.held(Key::Left));
    // The first loss also cleared the record of held keys, so a second one must not release Left
    // again.
    std::vector<InputEvent> again{ev(InputEventType::FocusLost)};
    keys.Follow(again, 0);
    EXPECT_EQ(again.size(), 1u);  // nothing held: nothing to let go
}

}  // namespace
