// Build-time generator for the icon: a small heap of pieces on a rounded board.
//
//   gen_icon OUTDIR NAME     the desktop's: OUTDIR/<N>x<N>/apps/NAME.png in the usual hicolor sizes
//   gen_icon --web OUTDIR    the browser's: icon-32.png (favicon), icon-192.png, icon-512.png,
//                            icon-maskable-512.png and apple-touch-icon.png (180, opaque)
//
// Drawn from formulas and written with a deterministic encoder, so every build makes the same files.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each size goes through the same path: Render samples the Shade formulas over the unit square
// into RGBA bytes, EncodePng filters those rows, Zlib packs them, and Chunk frames the result
// before main writes it. Shade works in fractions of the picture rather than pixels, so a new size
// needs only an entry here. No state is kept between sizes.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

Rgba Opaque(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1.0}; }
Rgba Scale(Rgba c, double f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Rgba Toward(Rgba c, Rgba to, double t) {
    return {c.r + (to.r - c.r) * t, c.g + (to.g - c.g) * t, c.b + (to.b - c.b) * t, c.a + (to.a - c.a) * t};
}

bool InRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
    const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The heap, four by four cells, top row first: T falling onto an O and an L.
constexpr std::array<const char*, 4> kHeap = {".T..", "TTT.", "OO.L", "OOLL"};

Rgba PieceColour(char c) {
    switch (c) {
        case 'T': return Opaque(172, 92, 226);
        case 'O': return Opaque(244, 202, 54);
        default: return Opaque(238, 124, 48);
    }
}

// A launcher that cuts its own shape (a maskable icon, an iPhone's touch icon) wants the board
// to fill the square and the heap inside the middle circle of 80 %.
enum class Style { Rounded,
                   FullBleed };

// The picture at (x, y) in [0, 1], y down.
Rgba Shade(double x, double y, Style style) {
    constexpr double kBoard0 = 0.06, kBoard1 = 0.94, kGrid0 = 0.17, kCell = 0.165, kGap = 0.014;
    double shade = (y - kBoard0) / (kBoard1 - kBoard0);  // top to bottom, light to dark
    if (style == Style::FullBleed) {
        constexpr double kShrink = 0.8;  // the heap's lower corners stay inside the safe circle
        shade = y;
        x = 0.5 + (x - 0.5) / kShrink;
        y = 0.5 + (y - 0.5) / kShrink;
    } else if (!InRoundRect(x, y, kBoard0, kBoard0, kBoard1, kBoard1, 0.2)) {
        return {};
    }
    Rgba out = Toward(Opaque(48, 58, 94), Opaque(24, 28, 50), shade);
    const double gx = (x - kGrid0) / kCell, gy = (y - kGrid0) / kCell;
    const int col = static_cast<int>(std::floor(gx)), row = static_cast<int>(std::floor(gy));
    if (col < 0 || col > 3 || row < 0 || row > 3 || kHeap[row][col] == '.') return out;
    const double s = gx - col, t = gy - row, g = kGap / kCell;
    if (!InRoundRect(s, t, g, g, 1 - g, 1 - g, 0.12)) return out;
    out = PieceColour(kHeap[row][col]);
    // A bevel: light from the top left.
    if (std::min(s, t) < 0.2 && s + t < 1) return Toward(out, Opaque(255, 255, 255), 0.35);
    if (std::max(s, t) > 0.8 && s + t >= 1) return Scale(out, 0.7);
    return out;
}

// Rows of RGBA bytes, straight (not premultiplied) alpha as PNG wants.
std::vector<std::uint8_t> Render(int size, Style style) {
    const int n = size >= 128 ? 3 : size >= 48 ? 4
                                               : 6;  // samples per pixel side
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const Rgba c = Shade((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size, style);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            const double a = sum.a / (n * n);
            auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = a > 0 ? byte(sum.r / sum.a) : 0;
            p[1] = a > 0 ? byte(sum.g / sum.a) : 0;
            p[2] = a > 0 ? byte(sum.b / sum.a) : 0;
            p[3] = byte(a);
        }
    }
    return px;
}

// ---------------------------------------------------------------------------
// PNG: each row filtered (none, left or up, whichever leaves the smallest bytes), then
// deflate with the fixed codes, using only runs of one repeated byte. Flat icon areas
// become long runs, which is all the compression an icon needs.
// ---------------------------------------------------------------------------

class BitWriter {
public:
    void Bits(std::uint32_t value, int count) {  // least significant bit first
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    void Code(std::uint32_t code, int length) {  // Huffman codes go most significant bit first
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    std::vector<std::uint8_t> Finish() {
        if (mCount) mOut.push_back(mByte);
        mByte = 0;
        mCount = 0;
        return std::move(mOut);
    }

private:
    void Bit(std::uint32_t b) {
        mByte = static_cast<std::uint8_t>(mByte | (b << mCount));
        if (++mCount == 8) {
            mOut.push_back(mByte);
            mByte = 0;
            mCount = 0;
        }
    }
    std::vector<std::uint8_t> mOut;
    std::uint8_t mByte = 0;
    int mCount = 0;
};

void Symbol(BitWriter& w, int s) {  // the fixed literal/length code
    if (s < 144)
        w.Code(0x30 + s, 8);
    else if (s < 256)
        w.Code(0x190 + (s - 144), 9);
    else if (s < 280)
        w.Code(s - 256, 7);
    else
        w.Code(0xC0 + (s - 280), 8);
}

void Repeat(BitWriter& w, int length) {  // a match of the byte before, distance 1
    static constexpr int kBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int i = 28;
    while (kBase[i] > length) --i;
    Symbol(w, 257 + i);
    w.Bits(static_cast<std::uint32_t>(length - kBase[i]), kExtra[i]);
    w.Code(0, 5);  // distance code 0: one byte back
}

std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& data) {
    BitWriter w;
    w.Bits(1, 1);  // the last block
    w.Bits(1, 2);  // fixed codes
    for (std::size_t i = 0; i < data.size();) {
        Symbol(w, data[i]);
        std::size_t run = 0;
        while (i + 1 + run < data.size() && data[i + 1 + run] == data[i]) ++run;
        std::size_t left = run;
        while (left >= 3) {
            const int len = static_cast<int>(std::min<std::size_t>(left, 258));
            Repeat(w, len);
            left -= static_cast<std::size_t>(len);
        }
        for (std::size_t k = 0; k < left; ++k) Symbol(w, data[i]);
        i += 1 + run;
    }
    Symbol(w, 256);
    std::vector<std::uint8_t> out = {0x78, 0x01};
    const std::vector<std::uint8_t> body = w.Finish();
    out.insert(out.end(), body.begin(), body.end());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(adler >> s));
    return out;
}

std::uint32_t Crc(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    auto u32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(v >> s));
    };
    u32(static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    u32(Crc(&png[start], png.size() - start) ^ 0xFFFFFFFFu);
}

std::vector<std::uint8_t> EncodePng(int size, const std::vector<std::uint8_t>& rgba) {
    const std::size_t stride = static_cast<std::size_t>(size) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * size);
    std::vector<std::uint8_t> best, trial(stride);
    for (int y = 0; y < size; ++y) {
        const std::uint8_t* row = &rgba[y * stride];
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        long bestCost = -1;
        std::uint8_t bestType = 0;
        for (std::uint8_t type = 0; type < 3; ++type) {
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                const std::uint8_t left = i >= 4 ? row[i - 4] : 0, above = up ? up[i] : 0;
                trial[i] = static_cast<std::uint8_t>(row[i] - (type == 1 ? left : type == 2 ? above
                                                                                            : 0));
                cost += std::min<int>(trial[i], 256 - trial[i]);
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestType = type;
                best = trial;
            }
        }
        raw.push_back(bestType);
        raw.insert(raw.end(), best.begin(), best.end());
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    for (int k = 0; k < 2; ++k)
        for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> s));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Zlib(raw));
    Chunk(png, "IEND", {});
    return png;
}

bool WritePng(const fs::path& file, int size, Style style) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const std::vector<std::uint8_t> png = EncodePng(size, Render(size, style));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) {
        std::cerr << "gen_icon: cannot write " << file.string() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        std::cerr << "gen_icon: usage: gen_icon OUTDIR NAME | gen_icon --web OUTDIR\n";
        return 1;
    }
    if (std::string(argv[1]) == "--web") {
        const fs::path dir = argv[2];
        struct Icon {
            const char* name;
            int size;
            Style style;
        };
        constexpr Icon kWeb[] = {{"icon-32.png", 32, Style::Rounded},
                                 {"icon-192.png", 192, Style::Rounded},
                                 {"icon-512.png", 512, Style::Rounded},
                                 {"icon-maskable-512.png", 512, Style::FullBleed},
                                 {"apple-touch-icon.png", 180, Style::FullBleed}};
        for (const Icon& icon : kWeb)
            if (!WritePng(dir / icon.name, icon.size, icon.style)) return 1;
        return 0;
    }
    for (const int size : kSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        if (!WritePng(fs::path(argv[1]) / dim / "apps" / (std::string(argv[2]) + ".png"), size, Style::Rounded)) return 1;
    }
    return 0;
}
