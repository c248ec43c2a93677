#pragma once
// What an ad network puts on top of the game's picture, for the back end to draw, and the
// way touches and keys reach it first. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class AdOverlayKind : std::uint8_t { Rect, Picture, Text, CloseButton };

struct AdOverlayItem {
    AdOverlayKind kind = AdOverlayKind::Rect;
    // Pixels, origin at the bottom left, as the draw list's.
    float x = 0, y = 0, width = 0, height = 0;
    float r = 1, g = 1, b = 1, a = 1;
    // Picture path (Picture) or the line (Text, CloseButton); valid until the next Collect.
    const std::string* text = nullptr;
    int fontSize = 0;  // pixels
    // CloseButton: whole seconds left before it closes; 0 once it can.
    int countdown = 0;
};

class IAdOverlay {
public:
    virtual ~IAdOverlay() = default;
    // Replaces out's contents with this frame's items, bottom first; reuses its capacity.
    virtual void Collect(std::vector<AdOverlayItem>& out) = 0;
    // True while a full-screen ad is open: it takes every touch and key.
    virtual bool capturesInput() const = 0;
    // A finished tap at a pixel position (origin bottom left). True when the overlay took it.
    virtual bool Tap(float x, float y) = 0;
    // True when the overlay took the key (always, while a full-screen ad is open).
    virtual bool KeyDown(Key key) = 0;
    // A scripted press by path ("Ads/Close"); false when nothing answers to it now.
    virtual bool Press(std::string_view path) = 0;
};

}  // namespace platform
