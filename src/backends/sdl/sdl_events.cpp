/*
 * Turns one SDL event into zero, one or two platform events appended to the caller's vector.
 * TranslateEvent switches on the event type, while MapKey, MousePointer and FingerPointer convert
 * keys and positions. Positions leave here in drawable pixels with a bottom-left origin, the mouse
 * as touch 0 and fingers under ids of their own. No state is kept between calls, so what is held
 * down is for the caller to follow.
 */
#include "backends/sdl/sdl_events.h"

#include <cstdint>

namespace backends::sdl {
namespace {

using platform::InputEvent;
using platform::InputEventType;
using platform::Key;

// Leaves key untouched when it returns false, so it may be read only after true.
bool MapKey(SDL_Keycode sym, Key& key) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key = Key::Escape; return true;
        case SDLK_SPACE: key = Key::Space; return true;
        case SDLK_LEFT: key = Key::Left; return true;
        case SDLK_RIGHT: key = Key::Right; return true;
        case SDLK_DOWN: key = Key::Down; return true;
        case SDLK_UP: key = Key::Up; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Return; return true;
        case SDLK_F3: key = Key::F3; return true;
        case SDLK_TAB: key = Key::Tab; return true;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: key = Key::Shift; return true;
        case SDLK_p: key = Key::P; return true;
        default: return false;
    }
}

// A size of zero falls back to a scale of 1 rather than dividing by zero or squeezing all
// positions into one point.
float SafeRatio(int pixels, int window) { return window > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(window) : 1.0f; }

// Window coordinates (top left, points) to the bottom-left pixel centre under them.
InputEvent MousePointer(InputEventType type, int wx, int wy, const WindowScale& s) {
    const float sx = SafeRatio(s.pixelW, s.windowW), sy = SafeRatio(s.pixelH, s.windowH);
    // In an 800 by 600 window with 1600 by 1200 pixels, the mouse at (10, 20) gives x = 10.5 * 2 =
    // 21 and y = 1200 - 20.5 * 2 = 1159.
    const float x = (static_cast<float>(wx) + 0.5f) * sx;
    const float y = static_cast<float>(s.pixelH) - (static_cast<float>(wy) + 0.5f) * sy;
    return platform::TouchEvent(type, 0, x, y);
}

int FingerId(SDL_FingerID id) {
    // Going through unsigned keeps the remainder from being negative, and it stays below 2^30 so
    // the sum has room in an int. An id of -1 gives an offset of 15.
    return kFirstFingerId + static_cast<int>(static_cast<std::uint64_t>(id) % 0x3FFFFFFFu);
}

// SDL's finger positions are fractions of the window.
InputEvent FingerPointer(InputEventType type, const SDL_TouchFingerEvent& f, const WindowScale& s) {
    const float x = f.x * static_cast<float>(s.pixelW);
    // SDL counts the fraction from the top: 0.25 down a 1200 pixel screen is 900 from the bottom.
    const float y = (1.0f - f.y) * static_cast<float>(s.pixelH);
    return platform::TouchEvent(type, FingerId(f.fingerId), x, y);
}

}  // namespace

bool IsFullscreenToggle(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    const SDL_Keycode sym = e.key.keysym.sym;
    // Return needs Alt here, since alone it is a key of the game. Repeats were turned away above,
    // so holding the keys toggles once.
    return sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

void TranslateEvent(const SDL_Event& e, const WindowScale& s, std::vector<platform::InputEvent>& out) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key;
            // The toggle's press is dropped so that Alt+Return does not also press Return in the
            // game.
            if (e.key.repeat || IsFullscreenToggle(e) || !MapKey(e.key.keysym.sym, key)) return;
            InputEvent k;
            k.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            k.key = key;
            out.push_back(k);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens make mouse events too; the finger events already told us.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            out.push_back(MousePointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::TouchDown : InputEventType::TouchUp,
                                       e.button.x, e.button.y, s));
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.push_back(MousePointer(InputEventType::PointerMove, e.motion.x, e.motion.y, s));
            // A drag sends both events, the plain move first; state holds the buttons that are
            // down during the motion.
            if (e.motion.state & SDL_BUTTON_LMASK) out.push_back(MousePointer(InputEventType::TouchMove, e.motion.x, e.motion.y, s));
            return;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            // A purely sideways scroll has no vertical steps.
            if (steps == 0) return;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            const int wx = e.wheel.mouseX, wy = e.wheel.mouseY;
#else
            // Older SDL does not put the pointer's place in the wheel event, so the current one
            // stands in.
            int wx = 0, wy = 0;
            SDL_GetMouseState(&wx, &wy);
#endif
            InputEvent w = MousePointer(InputEventType::Wheel, wx, wy, s);
            w.wheel = steps;
            out.push_back(w);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // made up from the mouse, which we read directly
            const InputEventType type = e.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                                        : e.type == SDL_FINGERUP ? InputEventType::TouchUp
                                                                 : InputEventType::TouchMove;
            out.push_back(FingerPointer(type, e.tfinger, s));
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                InputEvent f;
                f.type = InputEventType::FocusLost;
                out.push_back(f);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                InputEvent f;
                f.type = InputEventType::FocusGained;
                out.push_back(f);
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                InputEvent f;
                f.type = InputEventType::PointerLeave;
                out.push_back(f);
            }
            return;
        case SDL_QUIT:
        case SDL_APP_TERMINATING: {
            // A request to quit and the system ending the app reach the game as the same event.
            InputEvent q;
            q.type = InputEventType::Quit;
            out.push_back(q);
            return;
        }
        default: return;
    }
}

}  // namespace backends::sdl
