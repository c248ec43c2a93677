#pragma once
// Screen metrics and raw input events, as a back end reports them.
#include <cstdint>

namespace platform {

enum class DeviceOrientation : std::uint8_t { Unknown,
                                              Portrait,
                                              PortraitUpsideDown,
                                              LandscapeLeft,
                                              LandscapeRight };

struct SafeArea {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom left
};

struct ScreenMetrics {
    int width = 1080;    // pixels
    int height = 1920;   // pixels
    float dpi = 480.0f;  // 0 when unknown
    DeviceOrientation orientation = DeviceOrientation::Portrait;
    SafeArea safeArea{0, 0, 1080, 1920};
};

// Keys the game listens to. Escape doubles as the Android back button; Return also stands for
// the keypad's Enter. Tab and Shift move the focus of menus and dialogs; F3 switches the
// frame-rate display on the desktop, and P pauses and resumes a game there.
enum class Key : std::uint8_t { Escape,
                                Space,
                                Left,
                                Right,
                                Down,
                                Up,
                                Return,
                                F3,
                                Tab,
                                Shift,
                                P,
                                Count };

enum class InputEventType : std::uint8_t {
    KeyDown,
    KeyUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Wheel,  // y = wheel steps, positive away from the user; x, y of the pointer in pointerX/Y
    FocusLost,
    FocusGained,
    Quit,
    PointerMove,   // the mouse moved, held or not: x, y; desktops show what is under it
    PointerLeave,  // the mouse left the window
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    Key key = Key::Escape;
    int touchId = 0;
    float x = 0, y = 0;  // pixels, origin bottom left
    float wheel = 0;
};

// A touch (or the mouse acting as one) going down, moving, up or cancelled.
inline InputEvent TouchEvent(InputEventType type, int id, float x, float y) {
    InputEvent e;
    e.type = type;
    e.touchId = id;
    e.x = x;
    e.y = y;
    return e;
}

// A display knows its metrics and can keep the screen from dimming.
class IDisplay {
public:
    virtual ~IDisplay() = default;
    virtual ScreenMetrics Metrics() const = 0;
    virtual void SetKeepAwake(bool on) = 0;
};

}  // namespace platform
