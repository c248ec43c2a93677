/*
 * Appends the ad overlay's items to the draw list in their own order, one command per item, except
 * that a close button becomes two.
 */
#include "engine/overlay_commands.h"

namespace engine {

void AppendOverlayCommands(const std::vector<platform::AdOverlayItem>& items, std::vector<DrawCommand>& out) {
    constexpr std::uint32_t kOverlayId = 0xFFFFFFFFu;
    for (const platform::AdOverlayItem& item : items) {
        DrawCommand c;
        c.ui = true;
        c.rect = {item.x, item.y, item.width, item.height};
        c.color = {item.r, item.g, item.b, item.a};
        c.objectId = kOverlayId;
        switch (item.kind) {
            case platform::AdOverlayKind::Rect: c.kind = DrawKind::Rect; break;
            case platform::AdOverlayKind::Picture:
                c.kind = DrawKind::Sprite;
                c.texture = item.text;
                // White with the item's alpha: the item's red, green and blue have no effect on a
                // picture.
                c.color = {1, 1, 1, item.a};
                break;
            case platform::AdOverlayKind::Text:
                c.kind = DrawKind::Text;
                c.fontSize = item.fontSize;
                c.text = item.text;
                break;
            case platform::AdOverlayKind::CloseButton: {
                c.kind = DrawKind::Rect;
                // The button's background goes out first, in the item's colour. The same command,
                // with its rect and id unchanged, then becomes the white label pushed after the
                // switch.
                out.push_back(c);
                c.kind = DrawKind::Text;
                c.color = {1, 1, 1, 1};
                c.fontSize = item.fontSize;
                c.text = item.text;
                break;
            }
        }
        out.push_back(c);
    }
}

}  // namespace engine
