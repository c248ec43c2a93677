#pragma once
// Game controllers through SDL's game controller interface and its mapping database, turned
// into the keys the keyboard makes, so the game and the focus of menus and dialogs need
// nothing of their own: d-pad and left stick are the arrows, the south button (A) is Space
// (turns, presses the focused button), east (B) and Back are Escape (the back key), Start is
// Escape too (pauses a game, as Escape does). A controller unplugged mid-press lets go of what
// it held and reads as a focus loss, which pauses a game.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace backends::sdl {

class Gamepads {
public:
    // The stick's dead zone with hysteresis, out of 32767: a direction goes down past kPress
    // and comes up again only inside kRelease, so a stick held near the edge does not stutter.
    static constexpr int kPress = 16000;
    static constexpr int kRelease = 11000;

    Gamepads() = default;
    ~Gamepads();  // stops when started
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's controller subsystem; the controllers already plugged in then arrive as
    // added events. False (and no controllers) when it cannot start.
    bool Start();
    void Stop();
    bool started() const { return mStarted; }
    // SDL looks for plugged-in devices on every event pump only while a controller is open;
    // otherwise call this once a frame (nowMs: SDL_GetTicks64) and it looks a few times a second.
    void LookForNew(std::uint64_t nowMs);

    // Appends what one SDL event means to the game (often nothing) and opens or closes a
    // controller on its added or removed event. Works on synthesized events too.
    void Translate(const SDL_Event& e, std::vector<platform::InputEvent>& out);
    // A focus loss lets go of every held direction and button: the game sees the releases
    // from the keyboard's side (HeldKeys), so nothing more is said here.
    void Forget();
    std::size_t open() const { return mOpen.size(); }

private:
    // What a controller can hold, each standing for one key.
    enum Source : std::uint8_t { DpadUp,
                                 DpadDown,
                                 DpadLeft,
                                 DpadRight,
                                 StickUp,
                                 StickDown,
                                 StickLeft,
                                 StickRight,
                                 South,
                                 East,
                                 Back,
                                 Start_,
                                 kSources };
    struct Pad {
        SDL_JoystickID id = -1;
        std::array<bool, kSources> held{};
    };
    Pad& PadOf(SDL_JoystickID id);
    void Set(Pad& pad, Source s, bool down, std::vector<platform::InputEvent>& out);
    void Axis(Pad& pad, Source negative, Source positive, int value, std::vector<platform::InputEvent>& out);
    bool KeyHeld(platform::Key k) const;

    // Each look for new devices polls two device-event sockets: not worth it every frame.
    // A controller plugged in is noticed within this time.
    static constexpr std::uint64_t kLookEveryMs = 250;
    void AutoUpdate(bool on);

    bool mStarted = false;
    std::uint64_t mNextLookMs = 0;
    std::vector<Pad> mPads;                  // by instance id, opened or only heard of
    std::vector<SDL_GameController*> mOpen;  // closed on removal or Stop
};

}  // namespace backends::sdl
