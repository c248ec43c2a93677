#pragma once
#include <string_view>

namespace platform {

struct TextSize {
    float width = 0, height = 0;  // pixels
};

// Measures strings as the back end would draw them.
class ITextRasterizer {
public:
    virtual ~ITextRasterizer() = default;
    virtual TextSize Measure(std::string_view text, int fontSizePx) = 0;
};

}  // namespace platform
