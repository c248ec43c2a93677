/*
 * Checks that game controllers reach the game as ordinary key events. Translate takes one SDL
 * event at a time and appends the resulting keys to a vector, and Gamepads remembers what is held
 * between calls, so the order of events decides the outcome. The first tests feed hand-made events
 * to an object that was never started and need no device. The later ones attach a virtual
 * controller, with SDL initialised before Start and shut down after Stop. Words makes one string
 * of the keys, so one comparison checks both content and order.
 */
#include "backends/sdl/gamepad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/sdl_test_util.h"

namespace {

using backends::sdl::Gamepads;
using platform::InputEvent;
using platform::InputEventType;
using platform::Key;

// The pad is an instance id, and no controller with that id has to be open: Translate keeps state
// for an id it has only seen in events.
SDL_Event Button(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

// SDL's axis values are 16 bit, so value has to stay within -32768 to 32767.
SDL_Event Axis(SDL_JoystickID pad, SDL_GameControllerAxis a, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

// For a removal SDL puts the instance id in this field, the same number that button and axis
// events carry, so it can be matched with what that pad held.
SDL_Event Removed(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

// The events as short words: "+left" a key down, "-left" a key up, "lost"/"gained" the focus.
std::string Words(const std::vector<InputEvent>& events) {
    // Indexed by the value of Key, so the order must follow that enum, and a key past the last
    // name would read outside the table.
    static const char* const kNames[] = {"escape", "space", "left", "right", "down", "up", "return", "f3", "tab", "shift"};
    std::string out;
    for (const InputEvent& e : events) {
        if (!out.empty()) out += ' ';
        if (e.type == InputEventType::KeyDown)
            out += std::string("+") + kNames[static_cast<int>(e.key)];
        else if (e.type == InputEventType::KeyUp)
            out += std::string("-") + kNames[static_cast<int>(e.key)];
        else if (e.type == InputEventType::FocusLost)
            out += "lost";
        else if (e.type == InputEventType::FocusGained)
            out += "gained";
        else
            out += "?";
    }
    return out;
}

// Stick values for three zones: kFar presses, kMid is too little to press from the centre, and a
// held key has been let go by the time kNear arrives.
constexpr int kFar = 30000, kMid = 13000, kNear = 5000;

// Each case: controller events in order, and the keys the game is told.
TEST(Gamepads, ControllerEventsBecomeTheKeyboardsKeys) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        const char* keys;
    };
    // Words follow the combined state, not each event. With left held on the d-pad and then on the
    // stick too, the second press adds nothing, and four events give one "+left" and one "-left".
    const Case cases[] = {
        {"d-pad moves", {Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)}, "+left -left"},
        {"d-pad right, up and down",
         {Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), Button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true),
          Button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)},
         "+right +up +down"},
        {"south turns and presses", {Button(1, SDL_CONTROLLER_BUTTON_A, true), Button(1, SDL_CONTROLLER_BUTTON_A, false)}, "+space -space"},
        {"east is the back key", {Button(1, SDL_CONTROLLER_BUTTON_B, true)}, "+escape"},
        {"back is the back key", {Button(1, SDL_CONTROLLER_BUTTON_BACK, true)}, "+escape"},
        {"start pauses as escape does", {Button(1, SDL_CONTROLLER_BUTTON_START, true), Button(1, SDL_CONTROLLER_BUTTON_START, false)}, "+escape -escape"},
        {"other buttons say nothing", {Button(1, SDL_CONTROLLER_BUTTON_X, true), Button(1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)}, ""},
        {"the stick's dead zone", {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, kNear), Axis(1, SDL_CONTROLLER_AXIS_LEFTX, kMid)}, ""},
        {"the stick past the dead zone, back within the hysteresis, then home",
         {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -kFar), Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -kMid), Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -kNear)},
         "+left -left"},
        {"a flick from left to right lets go first",
         {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -kFar), Axis(1, SDL_CONTROLLER_AXIS_LEFTX, kFar)},
         "+left -left +right"},
        {"the stick down is the fast drop (SDL's y grows down)",
         {Axis(1, SDL_CONTROLLER_AXIS_LEFTY, kFar), Axis(1, SDL_CONTROLLER_AXIS_LEFTY, 0), Axis(1, SDL_CONTROLLER_AXIS_LEFTY, -kFar)},
         "+down -down +up"},
        {"the right stick says nothing", {Axis(1, SDL_CONTROLLER_AXIS_RIGHTX, kFar)}, ""},
        {"d-pad and stick together are one press",
         {Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -kFar),
          Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 0)},
         "+left -left"},
        {"two controllers are one keyboard",
         {Button(1, SDL_CONTROLLER_BUTTON_A, true), Button(2, SDL_CONTROLLER_BUTTON_A, true), Button(1, SDL_CONTROLLER_BUTTON_A, false),
          Button(2, SDL_CONTROLLER_BUTTON_A, false)},
         "+space -space"},
        {"unplugged mid-press: let go, then a focus loss that pauses a game",
         {Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), Removed(1)},
         "+right -right lost gained"},
        {"a controller never heard of goes unnoticed", {Removed(7)}, ""},
    };
    for (const Case& c : cases) {
        // A new object for each case, so nothing held in one leaks into the next.
        Gamepads pads;
        std::vector<InputEvent> out;
        for (const SDL_Event& e : c.events) pads.Translate(e, out);
        EXPECT_EQ(Words(out), c.keys) << c.what;
    }
}

TEST(Gamepads, AfterAFocusLossAHeldDirectionPressesAfresh) {
    Gamepads pads;
    std::vector<InputEvent> out;
    pads.Translate(Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), out);
    // Forget reports nothing itself. The release after it stays silent because the key no longer
    // counts as held, and the next press is new; without Forget the words would be "+left -left
    // +left".
    pads.Forget();  // the keyboard side let go of the key
    pads.Translate(Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), out);
    pads.Translate(Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), out);
    EXPECT_EQ(Words(out), "+left +left");
}

// A virtual controller plugged in and out while running, through SDL's own events.
TEST(Gamepads, AVirtualControllerIsPluggedInPressedAndUnplugged) {
    sdltest::UseVirtualDevices();
    // Video also starts SDL's event queue, which drain reads.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    Gamepads pads;
    ASSERT_TRUE(pads.Start());
    // The explicit update turns the virtual device's state into queued events before they are
    // read. Each call has its own vector, so it returns only the words since the call before.
    auto drain = [&pads] {
        std::vector<InputEvent> out;
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.Translate(e, out);
        return Words(out);
    };
    // Clears what starting up may have queued, so the next result belongs to the attached device.
    drain();
    // Returns a device index, not the instance id that events carry, and a negative number on
    // failure.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Plugging in says nothing to the game, but it has to be drained before the count is read,
    // because the controller is opened while its events are translated.
    EXPECT_EQ(drain(), "");
    EXPECT_EQ(pads.open(), 1u);
    // SDL finds only opened joysticks by instance id, so this works because pads has opened it.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
    // This only sets the state; the event comes with the update in drain.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(drain(), "+space");
    // The button stays down, so the unplugging below has two keys to let go.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, kFar);
    EXPECT_EQ(drain(), "+right");
    SDL_JoystickDetachVirtual(device);
    EXPECT_EQ(drain(), "-right -space lost gained");  // SDL lets go of what it held, then removes it
    EXPECT_EQ(pads.open(), 0u);
    pads.Stop();
    SDL_Quit();
}

// SDL polls the device sockets on every event pump while it updates joysticks by itself: only
// while a controller is open, so one held still wakes a paused game as before.
TEST(Gamepads, SdlReadsControllersOnEveryPumpOnlyWhileOneIsOpen) {
    sdltest::UseVirtualDevices();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    // An unset hint reads as true, so false means that it was set.
    const auto autoUpdate = [] { return SDL_GetHintBoolean(SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_TRUE) == SDL_TRUE; };
    Gamepads pads;
    ASSERT_TRUE(pads.Start());
    // LookForNew gets the current time and runs before the queue is read, with no direct
    // SDL_GameControllerUpdate. The words are dropped, since only the hint and the open count are
    // checked.
    const auto drain = [&pads] {
        std::vector<InputEvent> out;
        pads.LookForNew(SDL_GetTicks64());
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.Translate(e, out);
    };
    drain();
    EXPECT_FALSE(autoUpdate());
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The hint follows the open count, so the new device has to be handled before either is
    // checked.
    drain();
    EXPECT_EQ(pads.open(), 1u);
    EXPECT_TRUE(autoUpdate());
    SDL_JoystickDetachVirtual(device);
    // Closing the last controller has to turn the hint off again.
    drain();
    EXPECT_EQ(pads.open(), 0u);
    EXPECT_FALSE(autoUpdate());
    pads.Stop();
    // Hints are global to the process, so Stop has to leave this one on although no controller is
    // open.
    EXPECT_TRUE(autoUpdate());  // SDL's default again for whatever runs next
    SDL_Quit();
}

}  // namespace
