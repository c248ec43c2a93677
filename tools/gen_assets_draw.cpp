#include "gen_assets_draw.h"

namespace gen_assets {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// 32-bit BMP with a BITMAPV4HEADER and an alpha mask: the smallest header
// that SDL_LoadBMP and image tools both read as having alpha.
std::vector<std::uint8_t> EncodeBmp(const Image& img) {
    constexpr std::uint32_t kFileHeader = 14;
    constexpr std::uint32_t kInfoHeader = 108;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(img.width) * img.height * 4;
    std::vector<std::uint8_t> out;
    out.reserve(kFileHeader + kInfoHeader + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, kFileHeader + kInfoHeader + pixelBytes);
    PutU32(out, 0);
    PutU32(out, kFileHeader + kInfoHeader);

    PutU32(out, kInfoHeader);
    PutU32(out, static_cast<std::uint32_t>(img.width));
    PutU32(out, static_cast<std::uint32_t>(img.height));  // positive: bottom-up rows
    PutU16(out, 1);                                       // planes
    PutU16(out, 32);                                      // bits per pixel
    PutU32(out, 3);                                       // BI_BITFIELDS
    PutU32(out, pixelBytes);
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0x00FF0000u);                        // red
    PutU32(out, 0x0000FF00u);                        // green
    PutU32(out, 0x000000FFu);                        // blue
    PutU32(out, 0xFF000000u);                        // alpha
    PutU32(out, 0x73524742u);                        // 'sRGB'
    for (int i = 0; i < 9 + 3; ++i) PutU32(out, 0);  // endpoints, gamma: unused with sRGB

    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    for (int y = img.height - 1; y >= 0; --y) {
        const auto* src = img.bgra.data() + static_cast<std::size_t>(y) * row;
        out.insert(out.end(), src, src + row);
    }
    return out;
}

}  // namespace gen_assets
