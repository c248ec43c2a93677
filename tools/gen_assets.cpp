// Build-time generator for the game's pictures and sound clips.
//
//   gen_assets OUTDIR
//
// Writes OUTDIR/blocks_1..blocks_5 (seven 64x64 cells each, file name = piece
// family), OUTDIR/ui (tintable white pictures) and OUTDIR/sounds. Everything is
// computed from formulas, so the output is the same on every run and machine.
// The drawing core is in gen_assets_draw.*, the sound clips in gen_assets_sound.*.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "gen_assets_draw.h"
#include "gen_assets_sound.h"

namespace fs = std::filesystem;

namespace gen_assets {
namespace {

// ---------------------------------------------------------------------------
// Block sets
// ---------------------------------------------------------------------------

constexpr int kCell = 64;
constexpr int kFamilies = 7;

// Family order O, I, Z, S, T, L, J; these match the landing-outline colours.
constexpr std::array<Color, kFamilies> kFamilyColor{
    Rgb(0, 92, 255),   // O
    Rgb(0, 198, 0),    // I
    Rgb(0, 209, 255),  // Z
    Rgb(203, 0, 0),    // S
    Rgb(255, 150, 0),  // T
    Rgb(215, 215, 0),  // L
    Rgb(175, 0, 255),  // J
};

// Flat face with a hard bevel, one pixel of clear gutter round it.
Color ShadeClassic(int family, double x, double y) {
    constexpr double kLo = 1.0;
    constexpr double kHi = kCell - 1.0;
    constexpr double kBevel = 7.0;
    if (x < kLo || x > kHi || y < kLo || y > kHi) return kClear;
    const Color base = kFamilyColor[family];
    const double top = y - kLo;
    const double bottom = kHi - y;
    const double left = x - kLo;
    const double right = kHi - x;
    const double nearest = std::min({top, bottom, left, right});
    Color c = base;
    if (nearest < kBevel) {
        if (nearest == top) {
            c = Lighter(base, 0.55);
        } else if (nearest == left) {
            c = Lighter(base, 0.30);
        } else if (nearest == bottom) {
            c = Darker(base, 0.45);
        } else {
            c = Darker(base, 0.28);
        }
    }
    // A small shine in the upper-left of the face, as on old arcade tiles.
    const double shine = SdRoundRect(x, y, 12, 12, 20, 20, 2);
    c = Mix(c, Lighter(base, 0.75), 0.85 * Cover(shine));
    // A hairline where face meets bevel keeps the two apart on bright colours.
    const double face = SdRoundRect(x, y, kLo + kBevel, kLo + kBevel, kHi - kBevel, kHi - kBevel, 0);
    c = Mix(c, Darker(base, 0.2), 0.5 * Cover(std::fabs(face) - 0.5));
    return c;
}

// Candy-like tile: rounded, shaded top to bottom, glassy band across the top.
Color ShadeGlossy(int family, double x, double y) {
    const Color base = kFamilyColor[family];
    const double body = SdRoundRect(x, y, 1.5, 1.5, kCell - 1.5, kCell - 1.5, 12);
    const double coverage = Cover(body);
    if (coverage <= 0.0) return kClear;
    const double t = SmoothStep(2.0, 62.0, y);
    Color c = Mix(Lighter(base, 0.30), Darker(base, 0.32), t);
    // Soft glow pooling near the bottom, light passing through the body.
    const double pool = Hypot((x - 32.0) / 22.0, (y - 58.0) / 9.0);
    c = Mix(c, Lighter(base, 0.45), 0.45 * (1.0 - SmoothStep(0.0, 1.0, pool)));
    // Darker rim.
    c = Mix(c, Darker(base, 0.5), 0.6 * SmoothStep(-2.5, 0.0, body));
    // Highlight band: strongest at its top, fading out downwards.
    const double band = SdRoundRect(x, y, 6, 4.5, kCell - 6, 29, 9);
    const double fade = 1.0 - SmoothStep(4.5, 29.0, y);
    const double bandAlpha = SoftCover(band, 1.5) * (0.16 + 0.55 * fade * fade);
    c = Mix(c, kWhite, bandAlpha);
    return WithAlpha(c, coverage);
}

// Soft pastel fill, thin darker border, rounded corners.
Color ShadePastel(int family, double x, double y) {
    const Color base = kFamilyColor[family];
    const double body = SdRoundRect(x, y, 1.5, 1.5, kCell - 1.5, kCell - 1.5, 10);
    const double coverage = Cover(body);
    if (coverage <= 0.0) return kClear;
    const Color fill = Lighter(base, 0.58);
    const Color border = Darker(Mix(fill, base, 0.55), 0.18);
    // Gentle light from above so the fill is not dead flat.
    Color c = Mix(Lighter(fill, 0.25), Darker(fill, 0.06), SmoothStep(4.0, 60.0, y));
    // An inner soft edge just inside the border.
    c = Mix(c, Lighter(fill, 0.45), 0.5 * (1.0 - SmoothStep(-7.0, -3.0, body)) * SmoothStep(-9.0, -3.5, body) * (1.0 - SmoothStep(10.0, 40.0, y)));
    c = Mix(c, border, Cover(-(body + 2.25)));
    return WithAlpha(c, coverage);
}

// Grey cells told apart by pattern alone, for players who cannot rely on colour.
Color ShadePatterns(int family, double x, double y) {
    const double body = SdRoundRect(x, y, 1.5, 1.5, kCell - 1.5, kCell - 1.5, 5);
    const double coverage = Cover(body);
    if (coverage <= 0.0) return kClear;
    const Color ink = Grey(0.20);
    Color c = Mix(Grey(0.93), Grey(0.80), SmoothStep(2.0, 62.0, y));

    // Pattern area, centred in the cell inside the border.
    constexpr double kIn0 = 8.0;
    constexpr double kIn1 = kCell - 8.0;
    const double area = SdRoundRect(x, y, kIn0, kIn0, kIn1, kIn1, 2);
    const double u = x - kCell * 0.5;
    const double v = y - kCell * 0.5;
    double inkDist = 1e9;  // signed distance to the pattern's ink
    switch (family) {
        case 0:  // solid
            inkDist = SdRoundRect(x, y, 12, 12, kCell - 12, kCell - 12, 3);
            break;
        case 1: {  // horizontal stripes
            constexpr double kPeriod = 9.6;
            const double m = std::fabs(std::remainder(v, kPeriod));
            inkDist = m - 2.4;
            break;
        }
        case 2: {  // diagonal stripes
            constexpr double kPeriod = 11.0;
            const double m = std::fabs(std::remainder((u + v) / std::sqrt(2.0), kPeriod));
            inkDist = m - 2.6;
            break;
        }
        case 3: {  // vertical stripes
            constexpr double kPeriod = 9.6;
            const double m = std::fabs(std::remainder(u, kPeriod));
            inkDist = m - 2.4;
            break;
        }
        case 4: {  // dots
            constexpr double kPeriod = 12.0;
            const double du = std::remainder(u - kPeriod * 0.5, kPeriod);
            const double dv = std::remainder(v - kPeriod * 0.5, kPeriod);
            inkDist = Hypot(du, dv) - 3.6;
            break;
        }
        case 5: {  // checker
            constexpr double kSquare = 12.0;
            const double du = std::remainder(u, kSquare * 2.0);
            const double dv = std::remainder(v, kSquare * 2.0);
            // Signed distance to the nearest square edge, sign from the checker parity.
            const double edge = std::min(std::fabs(std::fabs(du) - kSquare * 0.5), std::fabs(std::fabs(dv) - kSquare * 0.5));
            const bool dark = (std::fabs(du) < kSquare * 0.5) == (std::fabs(dv) < kSquare * 0.5);
            inkDist = dark ? -edge : edge;
            break;
        }
        default: {  // cross-hatch
            constexpr double kPeriod = 10.0;
            const double a = std::fabs(std::remainder((u + v) / std::sqrt(2.0), kPeriod));
            const double b = std::fabs(std::remainder((u - v) / std::sqrt(2.0), kPeriod));
            inkDist = std::min(a, b) - 1.4;
            break;
        }
    }
    inkDist = std::max(inkDist, area);
    c = Mix(c, ink, Cover(inkDist));
    // Dark border, with a light inner line so it reads as a frame.
    c = Mix(c, Grey(0.97), Cover(std::fabs(body + 4.0) - 0.6));
    c = Mix(c, Grey(0.14), Cover(-(body + 3.0)));
    return WithAlpha(c, coverage);
}

// Dark tile with a glowing tube of colour.
Color ShadeNeon(int family, double x, double y) {
    const Color base = kFamilyColor[family];
    const double tile = SdRoundRect(x, y, 1.5, 1.5, kCell - 1.5, kCell - 1.5, 9);
    const double coverage = Cover(tile);
    if (coverage <= 0.0) return kClear;
    // Colours bright enough to glow even for the dark blue and purple.
    const Color glow = Lighter(base, 0.18 + 0.25 * (1.0 - Luma(base)));
    const Color core = Lighter(base, 0.75);
    Color c = Mix(Rgb(10, 11, 18), base, 0.07);

    const double tube = SdRoundRect(x, y, 9, 9, kCell - 9, kCell - 9, 8);
    const double d = std::fabs(tube);
    // Inner glow fills the middle faintly, outer glow fades towards the tile edge.
    if (tube < 0.0) c = Add(c, glow, 0.16 * std::exp(tube / 9.0) + 0.05);
    c = Add(c, glow, 0.75 * std::exp(-d / 3.2));
    c = Mix(c, glow, Cover(d - 2.2));
    c = Mix(c, core, Cover(d - 0.9));
    return WithAlpha(c, coverage);
}

// ---------------------------------------------------------------------------
// UI pictures (white, tinted at draw time)
// ---------------------------------------------------------------------------

Color WhiteCover(double coverage) { return Color{1, 1, 1, coverage}; }

// The landing outline, one look for every block set: a thin dashed line round the cell over a
// faint wash, both see-through. No set draws a cell like it (no tile, no glow, no solid edge),
// so it never passes for a landed block.
constexpr double kGhostLine = 0.75;  // the line's opacity
constexpr double kGhostWash = 0.12;  // the inside's

Image CellOutline() {
    return Render(64, 64, kWhite, [](double x, double y) {
        const double d = SdRoundRect(x, y, 3, 3, 61, 61, 8);
        const double inside = Cover(d);
        if (inside <= 0.0) return WhiteCover(0.0);
        const double line = Cover(std::fabs(d + 1.75) - 1.75);  // 3.5 pixels just inside the edge
        // Along the nearest side: dashes at both corners and in the middle, gaps between.
        const double along = std::min(x, 64.0 - x) < std::min(y, 64.0 - y) ? y : x;
        const double dash = Cover(std::min({along - 16.0, std::max(25.0 - along, along - 39.0), 48.0 - along}));
        return WhiteCover(std::max(kGhostWash * inside, kGhostLine * line * dash));
    });
}

Image SolidWhite() {
    return Render(8, 8, kWhite, [](double, double) { return kWhite; });
}

// Dialog and menu panels, drawn nine-sliced (kPanelSlice pixels at each edge): a rounded
// white body over a soft black shadow that falls a little below it. The tint colours the
// body and leaves the shadow black.
constexpr int kPanelSize = 96;
constexpr double kPanelInset = 12;  // room for the shadow at the sides and top
constexpr double kPanelRadius = 20;
constexpr double kShadowDrop = 4;
constexpr double kShadowBlur = 11;

Image Panel() {
    return Render(kPanelSize, kPanelSize, kBlack, [](double x, double y) {
        const double lo = kPanelInset, hi = kPanelSize - kPanelInset - 2;
        const double body = Cover(SdRoundRect(x, y, lo, lo - 2, hi + 2, hi, kPanelRadius));
        const double d = SdRoundRect(x, y - kShadowDrop, lo, lo - 2, hi + 2, hi, kPanelRadius);
        const double shadow = 0.5 * (1.0 - SmoothStep(-kShadowBlur * 0.5, kShadowBlur, d));
        const double a = body + shadow * (1.0 - body);
        if (a <= 0.0) return Color{0, 0, 0, 0};
        // A hair darker towards the bottom so a large panel does not look flat.
        const double shade = 1.0 - 0.06 * SmoothStep(lo, hi, y);
        const double v = body * shade / a;
        return Color{v, v, v, a};
    });
}

// Buttons and list rows, nine-sliced like the panel: a rounded body lit from above.
constexpr int kButtonSize = 64;
constexpr double kButtonRadius = 16;

Image ButtonFace() {
    return Render(kButtonSize, kButtonSize, kWhite, [](double x, double y) {
        const double d = SdRoundRect(x, y, 0.5, 0.5, kButtonSize - 0.5, kButtonSize - 0.5, kButtonRadius);
        const double cover = Cover(d);
        if (cover <= 0.0) return Color{1, 1, 1, 0};
        // Lit from above, the light kept in the edge slices so any height shades alike; a darker
        // lip along the bottom gives the face a little depth.
        double v = 1.0 - 0.08 * SmoothStep(4.0, 24.0, y) - 0.06 * SmoothStep(40.0, 60.0, y);
        v *= 1.0 - 0.2 * SmoothStep(kButtonSize - 7.0, kButtonSize - 3.0, y);
        return Color{v, v, v, cover};
    });
}

template <std::size_t N>
Image Glyph(const std::array<Vec, N>& pts, double halfWidth) {
    return Render(96, 96, kWhite, [&](double x, double y) { return WhiteCover(Cover(SdStroke(Vec{x, y}, pts, halfWidth))); });
}

Image ArrowLeft() { return Glyph(std::array<Vec, 3>{Vec{61, 22}, Vec{35, 48}, Vec{61, 74}}, 7.0); }
Image ArrowRight() { return Glyph(std::array<Vec, 3>{Vec{35, 22}, Vec{61, 48}, Vec{35, 74}}, 7.0); }
Image ArrowDown() { return Glyph(std::array<Vec, 3>{Vec{22, 35}, Vec{48, 61}, Vec{74, 35}}, 7.0); }

Image Back() {
    return Render(96, 96, kWhite, [](double x, double y) {
        const Vec p{x, y};
        const double shaft = SdSegment(p, Vec{25, 48}, Vec{75, 48}) - 6.5;
        const double head = SdStroke(p, std::array<Vec, 3>{Vec{47, 25}, Vec{24, 48}, Vec{47, 71}}, 6.5);
        return WhiteCover(Cover(std::min(shaft, head)));
    });
}

// Clockwise turn arrow: an open ring with an arrowhead at the top.
Image Rotate() {
    constexpr Vec kCentre{48, 52};
    constexpr double kRadius = 26.0;
    constexpr double kHalf = 6.0;
    constexpr double kStart = -25.0 * kPi / 180.0;  // screen angles, y down: growing = clockwise
    constexpr double kSpan = 295.0 * kPi / 180.0;
    const double endAngle = kStart + kSpan;
    const Vec startPt = kCentre + Vec{std::cos(kStart), std::sin(kStart)} * kRadius;
    const Vec radial{std::cos(endAngle), std::sin(endAngle)};
    const Vec tangent{-radial.y, radial.x};
    const Vec endPt = kCentre + radial * kRadius;
    const Vec tip = endPt + tangent * 15.0;
    const Vec wingOut = endPt - tangent * 3.0 + radial * 15.0;
    const Vec wingIn = endPt - tangent * 3.0 - radial * 15.0;
    return Render(96, 96, kWhite, [&](double x, double y) {
        const Vec p{x, y};
        const Vec rel = p - kCentre;
        double angle = std::atan2(rel.y, rel.x) - kStart;
        angle = std::fmod(angle + 4.0 * kPi, 2.0 * kPi);
        double ring = 0.0;
        if (angle <= kSpan) {
            ring = std::fabs(Length(rel) - kRadius) - kHalf;
        } else {
            ring = std::min(Length(p - startPt), Length(p - endPt)) - kHalf;
        }
        // Slightly rounded arrowhead corners: shrink, then grow by the same amount.
        const Vec mid = (tip + wingOut + wingIn) * (1.0 / 3.0);
        constexpr double kRound = 1.5;
        auto shrink = [&](Vec v) {
            const Vec to = mid - v;
            return v + to * (kRound * 2.0 / Length(to));
        };
        const double head = SdTriangle(p, shrink(tip), shrink(wingOut), shrink(wingIn)) - kRound;
        return WhiteCover(Cover(std::min(ring, head)));
    });
}

Image Spark() {
    return Render(32, 32, kWhite, [](double x, double y) {
        const double r = Hypot(x - 16.0, y - 16.0) / 16.0;
        if (r >= 1.0) return WhiteCover(0.0);
        return WhiteCover(std::exp(-r * r * 5.0) * (1.0 - r * r));
    });
}

Image BoardBackground() {
    return Render(64, 64, kBlack, [](double x, double y) {
        Color c = Mix(Rgb(24, 28, 38), Rgb(19, 22, 31), SmoothStep(0.0, 64.0, y));
        const bool edge = x < 1.0 || y < 1.0 || x >= 63.0 || y >= 63.0;
        if (edge) c = Rgb(38, 44, 59);
        return c;
    });
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

void ReportFailure(const fs::path& path, const std::string& reason) {
    std::cerr << "gen_assets: cannot write " << path.string() << ": " << reason << '\n';
}

bool MakeDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        ReportFailure(dir, ec.message());
        return false;
    }
    return true;
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        ReportFailure(path, errno != 0 ? std::strerror(errno) : "cannot open");
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        ReportFailure(path, errno != 0 ? std::strerror(errno) : "write failed");
        return false;
    }
    return true;
}

bool WriteBlockSets(const fs::path& outDir) {
    using Shader = Color (*)(int, double, double);
    constexpr std::array<Shader, 5> kSets{ShadeClassic, ShadeGlossy, ShadePastel, ShadePatterns, ShadeNeon};
    for (std::size_t set = 0; set < kSets.size(); ++set) {
        const fs::path dir = outDir / ("blocks_" + std::to_string(set + 1));
        if (!MakeDir(dir)) return false;
        for (int family = 0; family < kFamilies; ++family) {
            const Shader shade = kSets[set];
            const Color matte = set == 3 ? Grey(0.14) : kFamilyColor[family];
            const Image img = Render(kCell, kCell, matte, [&](double x, double y) { return shade(family, x, y); });
            if (!WriteFile(dir / (std::to_string(family) + ".bmp"), EncodeBmp(img))) return false;
        }
    }
    return true;
}

bool WriteUi(const fs::path& outDir) {
    const fs::path dir = outDir / "ui";
    if (!MakeDir(dir)) return false;
    struct Entry {
        const char* name;
        Image (*make)();
    };
    constexpr std::array<Entry, 11> kPictures{{
        {"cell_outline.bmp", CellOutline},
        {"white.bmp", SolidWhite},
        {"panel.bmp", Panel},
        {"button.bmp", ButtonFace},
        {"arrow_left.bmp", ArrowLeft},
        {"arrow_right.bmp", ArrowRight},
        {"arrow_down.bmp", ArrowDown},
        {"rotate.bmp", Rotate},
        {"back.bmp", Back},
        {"spark.bmp", Spark},
        {"board_bg.bmp", BoardBackground},
    }};
    for (const Entry& e : kPictures) {
        if (!WriteFile(dir / e.name, EncodeBmp(e.make()))) return false;
    }
    return true;
}

bool WriteSounds(const fs::path& outDir) {
    const fs::path dir = outDir / "sounds";
    if (!MakeDir(dir)) return false;
    return WriteFile(dir / "row_completed.wav", EncodeWav(RowCompleted())) &&
           WriteFile(dir / "block_positioned.wav", EncodeWav(BlockPositioned()));
}

}  // namespace
}  // namespace gen_assets

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::cerr << "gen_assets: usage: gen_assets OUTDIR\n";
        return 1;
    }
    const fs::path outDir(argv[1]);
    if (!gen_assets::WriteBlockSets(outDir) || !gen_assets::WriteUi(outDir) || !gen_assets::WriteSounds(outDir)) return 1;
    return 0;
}
