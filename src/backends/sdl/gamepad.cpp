#include "backends/sdl/gamepad.h"

#include <algorithm>

namespace backends::sdl {
namespace {

using platform::InputEvent;
using platform::InputEventType;
using platform::Key;

constexpr Key kKeyOf[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Up, Key::Down,
                          Key::Left, Key::Right, Key::Space, Key::Escape, Key::Escape, Key::Escape};

InputEvent KeyEvent(InputEventType type, Key k) {
    InputEvent e;
    e.type = type;
    e.key = k;
    return e;
}

}  // namespace

Gamepads::~Gamepads() { Stop(); }

bool Gamepads::Start() {
    if (mStarted) return true;
    AutoUpdate(false);  // until a controller is open: LookForNew
    mStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    mNextLookMs = 0;
    return mStarted;
}

// While a controller is open SDL reads it on every pump, and a wait for events keeps polling it
// so a press wakes a paused game at once.
void Gamepads::AutoUpdate(bool on) { SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, on ? "1" : "0"); }

void Gamepads::LookForNew(std::uint64_t nowMs) {
    if (!mStarted || !mOpen.empty() || nowMs < mNextLookMs) return;
    mNextLookMs = nowMs + kLookEveryMs;
    SDL_JoystickUpdate();  // the added events come with the next pump
}

void Gamepads::Stop() {
    for (SDL_GameController* c : mOpen) SDL_GameControllerClose(c);
    mOpen.clear();
    mPads.clear();
    if (mStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, nullptr);  // SDL's default again
    }
    mStarted = false;
}

Gamepads::Pad& Gamepads::PadOf(SDL_JoystickID id) {
    for (Pad& p : mPads)
        if (p.id == id) return p;
    mPads.push_back(Pad{id, {}});
    return mPads.back();
}

bool Gamepads::KeyHeld(Key k) const {
    for (const Pad& p : mPads)
        for (int s = 0; s < kSources; ++s)
            if (p.held[static_cast<std::size_t>(s)] && kKeyOf[s] == k) return true;
    return false;
}

// A key goes down when the first thing holding it does, and up when the last lets go: the
// d-pad and the stick, or two controllers, never make two presses of one key.
void Gamepads::Set(Pad& pad, Source s, bool down, std::vector<InputEvent>& out) {
    bool& held = pad.held[static_cast<std::size_t>(s)];
    if (held == down) return;
    const Key k = kKeyOf[s];
    const bool before = KeyHeld(k);
    held = down;
    const bool after = KeyHeld(k);
    if (before != after) out.push_back(KeyEvent(after ? InputEventType::KeyDown : InputEventType::KeyUp, k));
}

void Gamepads::Axis(Pad& pad, Source negative, Source positive, int value, std::vector<InputEvent>& out) {
    const auto hold = [&](Source s, bool beyond, bool inside) {
        const bool held = pad.held[static_cast<std::size_t>(s)];
        if (!held && beyond) Set(pad, s, true, out);
        if (held && inside) Set(pad, s, false, out);
    };
    // Letting go of one side first, so a flick from left to right releases before it presses.
    hold(negative, value <= -kPress, value > -kRelease);
    hold(positive, value >= kPress, value < kRelease);
}

void Gamepads::Forget() {
    for (Pad& p : mPads) p.held.fill(false);
}

void Gamepads::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // which: the device index. The subsystem also tells of the pads there at its start.
            if (!mStarted) return;
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            if (id < 0 || SDL_GameControllerFromInstanceID(id)) return;
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                mOpen.push_back(c);
                PadOf(id);
                if (mOpen.size() == 1) AutoUpdate(true);
            }
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // which: the instance id. What it held is let go; a game pauses as on a focus loss.
            const SDL_JoystickID id = e.cdevice.which;
            auto pad = std::find_if(mPads.begin(), mPads.end(), [id](const Pad& p) { return p.id == id; });
            if (pad != mPads.end()) {
                for (int s = 0; s < kSources; ++s) Set(*pad, static_cast<Source>(s), false, out);
                mPads.erase(pad);
                out.push_back(KeyEvent(InputEventType::FocusLost, Key::Escape));
                out.push_back(KeyEvent(InputEventType::FocusGained, Key::Escape));
            }
            if (SDL_GameController* c = mStarted ? SDL_GameControllerFromInstanceID(id) : nullptr) {
                mOpen.erase(std::remove(mOpen.begin(), mOpen.end(), c), mOpen.end());
                SDL_GameControllerClose(c);
                if (mOpen.empty()) AutoUpdate(false);
            }
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Source s;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: s = DpadUp; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: s = DpadDown; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: s = DpadLeft; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: s = DpadRight; break;
                case SDL_CONTROLLER_BUTTON_A: s = South; break;
                case SDL_CONTROLLER_BUTTON_B: s = East; break;
                case SDL_CONTROLLER_BUTTON_BACK: s = Back; break;
                case SDL_CONTROLLER_BUTTON_START: s = Start_; break;
                default: return;
            }
            Set(PadOf(e.cbutton.which), s, e.type == SDL_CONTROLLERBUTTONDOWN, out);
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                Axis(PadOf(e.caxis.which), StickLeft, StickRight, e.caxis.value, out);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)  // SDL's y grows downwards
                Axis(PadOf(e.caxis.which), StickUp, StickDown, e.caxis.value, out);
            return;
        default: return;
    }
}

}  // namespace backends::sdl
