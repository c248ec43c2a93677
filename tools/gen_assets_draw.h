// The drawing core of gen_assets: colours, signed distances, the supersampled renderer and
// the BMP encoder. Small helpers stay inline so the shaders read them as cheaply as before.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen_assets {

inline constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Colour and shape helpers
// ---------------------------------------------------------------------------

struct Color {
    double r = 0, g = 0, b = 0, a = 0;
};

inline constexpr Color Rgb(int r, int g, int b, double a = 1.0) {
    return Color{r / 255.0, g / 255.0, b / 255.0, a};
}

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

// std::hypot guards against overflow we never meet here, at several times the cost.
inline double Hypot(double x, double y) { return std::sqrt(x * x + y * y); }

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

inline double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// Mixes colour only; keeps the alpha of a.
inline Color Mix(Color a, Color b, double t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

inline Color Lighter(Color c, double t) { return Mix(c, kWhite, t); }
inline Color Darker(Color c, double t) { return Mix(c, kBlack, t); }

inline Color WithAlpha(Color c, double a) { return Color{c.r, c.g, c.b, c.a * a}; }

// Light added on top of an opaque surface, the way a glow reads on a dark tile.
inline Color Add(Color base, Color light, double amount) {
    return Color{std::min(1.0, base.r + light.r * amount), std::min(1.0, base.g + light.g * amount),
                 std::min(1.0, base.b + light.b * amount), base.a};
}

inline double Luma(Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

inline Color Grey(double v) { return Color{v, v, v, 1.0}; }

// Samples per pixel side. Edges additionally ramp over one sample, so a 4x4
// grid gives smooth edges without a visible staircase.
inline constexpr int kSuper = 4;

// Coverage of a shape at a sample, given its signed distance (negative inside).
inline double Cover(double d) { return Clamp01(0.5 - d * kSuper); }

// Coverage with an edge that is `width` pixels soft.
inline double SoftCover(double d, double width) { return Clamp01(0.5 - d / width); }

inline double SdRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
    const double cx = (x0 + x1) * 0.5;
    const double cy = (y0 + y1) * 0.5;
    const double qx = std::fabs(x - cx) - ((x1 - x0) * 0.5 - r);
    const double qy = std::fabs(y - cy) - ((y1 - y0) * 0.5 - r);
    const double ox = std::max(qx, 0.0);
    const double oy = std::max(qy, 0.0);
    return Hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - r;
}

struct Vec {
    double x = 0, y = 0;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline double Length(Vec a) { return Hypot(a.x, a.y); }

inline double SdSegment(Vec p, Vec a, Vec b) {
    const Vec pa = p - a;
    const Vec ba = b - a;
    const double h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * h);
}

// A polyline stroke with round joins and caps.
template <std::size_t N>
double SdStroke(Vec p, const std::array<Vec, N>& pts, double halfWidth) {
    double d = 1e9;
    for (std::size_t i = 0; i + 1 < N; ++i) d = std::min(d, SdSegment(p, pts[i], pts[i + 1]));
    return d - halfWidth;
}

// Convex triangle, exact inside and close enough outside for edge coverage.
inline double SdTriangle(Vec p, Vec a, Vec b, Vec c) {
    const std::array<Vec, 3> v{a, b, c};
    const double winding = Cross(b - a, c - a) > 0 ? 1.0 : -1.0;
    double d = -1e9;
    for (int i = 0; i < 3; ++i) {
        const Vec e = v[(i + 1) % 3] - v[i];
        const double side = -winding * Cross(e, p - v[i]) / Length(e);
        d = std::max(d, side);
    }
    return d;
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;  // top-down rows
};

inline std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0)); }

struct Premul {
    double r = 0, g = 0, b = 0, a = 0;
};

template <class Shade>
Premul Sample(Shade& shade, double x, double y) {
    const Color c = shade(x, y);
    const double a = Clamp01(c.a);
    return Premul{c.r * a, c.g * a, c.b * a, a};
}

// `matte` is the colour stored under fully transparent pixels, so filtered
// edges fade into the shape's own colour rather than into black.
template <class Shade>
Image Render(int width, int height, Color matte, Shade shade) {
    Image img{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // The shader is first read at every pixel corner. A pixel whose corners
    // agree, or which is a smooth ramp (its centre matches the corners' mean),
    // is taken from those; the rest get the full grid. An edge crossing a pixel
    // splits its corners, so edges stay as smooth as with the grid everywhere,
    // and the tool stays quick in unoptimised builds.
    constexpr double kFlat = 0.5 / 255.0;
    constexpr double kRamp = 32.0 / 255.0;
    std::vector<Premul> above(static_cast<std::size_t>(width) + 1);
    std::vector<Premul> below(above.size());
    for (int x = 0; x <= width; ++x) above[x] = Sample(shade, x, 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x <= width; ++x) below[x] = Sample(shade, x, y + 1.0);
        for (int x = 0; x < width; ++x) {
            const std::array<Premul, 4> corner{above[x], above[x + 1], below[x], below[x + 1]};
            double spread = 0.0;
            for (int i = 1; i < 4; ++i) {
                spread = std::max({spread, std::fabs(corner[i].r - corner[0].r), std::fabs(corner[i].g - corner[0].g),
                                   std::fabs(corner[i].b - corner[0].b), std::fabs(corner[i].a - corner[0].a)});
            }
            Premul sum;
            int count = 0;
            auto add = [&](const Premul& p) {
                sum.r += p.r;
                sum.g += p.g;
                sum.b += p.b;
                sum.a += p.a;
                ++count;
            };
            bool done = false;
            if (spread <= kFlat) {
                for (const Premul& p : corner) add(p);
                done = true;
            } else if (spread <= kRamp) {
                const Premul centre = Sample(shade, x + 0.5, y + 0.5);
                const Premul mean{(corner[0].r + corner[1].r + corner[2].r + corner[3].r) / 4,
                                  (corner[0].g + corner[1].g + corner[2].g + corner[3].g) / 4,
                                  (corner[0].b + corner[1].b + corner[2].b + corner[3].b) / 4,
                                  (corner[0].a + corner[1].a + corner[2].a + corner[3].a) / 4};
                const double off = std::max({std::fabs(centre.r - mean.r), std::fabs(centre.g - mean.g),
                                             std::fabs(centre.b - mean.b), std::fabs(centre.a - mean.a)});
                if (off <= kFlat) {
                    add(mean);
                    add(centre);
                    done = true;
                }
            }
            if (!done) {
                constexpr double kStep = 1.0 / kSuper;
                for (int sy = 0; sy < kSuper; ++sy)
                    for (int sx = 0; sx < kSuper; ++sx) add(Sample(shade, x + (sx + 0.5) * kStep, y + (sy + 0.5) * kStep));
            }
            Color out = matte;
            out.a = sum.a / count;
            if (sum.a > 0.0) out = Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / count};
            std::uint8_t* px = &img.bgra[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = ToByte(out.b);
            px[1] = ToByte(out.g);
            px[2] = ToByte(out.r);
            px[3] = ToByte(out.a);
        }
        above.swap(below);
    }
    return img;
}

// Little-endian writers shared by the BMP and WAV encoders.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v);

// 32-bit BMP with a BITMAPV4HEADER and an alpha mask: the smallest header
// that SDL_LoadBMP and image tools both read as having alpha.
std::vector<std::uint8_t> EncodeBmp(const Image& img);

}  // namespace gen_assets
