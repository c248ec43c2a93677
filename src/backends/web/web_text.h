#pragma once
// Text measured by the page's canvas in the game's font (DejaVu Sans Bold, loaded before the
// game starts). Sizes are kept per string and size: layouts ask every frame, the page once.
#include <map>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace backends::web {

class WebText final : public platform::ITextRasterizer {
public:
    struct Size {
        float width = 0, height = 0, lineSkip = 0;
    };

    platform::TextSize Measure(std::string_view text, int fontSizePx) override;
    // The size with the distance from one line's top to the next.
    Size MeasureLines(std::string_view text, int fontSizePx);

private:
    struct Key {
        std::string text;
        int px;
    };
    struct KeyView {
        std::string_view text;
        int px;
    };
    struct Less {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return a.px != b.px ? a.px < b.px : std::string_view(a.text) < std::string_view(b.text);
        }
    };
    std::map<Key, Size, Less> mSizes;
};

}  // namespace backends::web
