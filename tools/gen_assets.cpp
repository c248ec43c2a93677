// Build-time generator for the game's pictures and sound clips.
//
//   gen_assets OUTDIR
//
// Writes OUTDIR/blocks_1..blocks_5 (seven 64x64 cells each, file name = piece
// family), OUTDIR/ui (tintable white pictures) and OUTDIR/sounds. Everything is
// computed from formulas, so the output is the same on every run and machine.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Colour and shape helpers
// ---------------------------------------------------------------------------

struct Color {
  double r = 0, g = 0, b = 0, a = 0;
};

constexpr Color Rgb(int r, int g, int b, double a = 1.0) {
  return Color{r / 255.0, g / 255.0, b / 255.0, a};
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kClear{0, 0, 0, 0};

// std::hypot guards against overflow we never meet here, at several times the cost.
double Hypot(double x, double y) { return std::sqrt(x * x + y * y); }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}

// Mixes colour only; keeps the alpha of a.
Color Mix(Color a, Color b, double t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

Color Lighter(Color c, double t) { return Mix(c, kWhite, t); }
Color Darker(Color c, double t) { return Mix(c, kBlack, t); }

Color WithAlpha(Color c, double a) { return Color{c.r, c.g, c.b, c.a * a}; }

// Light added on top of an opaque surface, the way a glow reads on a dark tile.
Color Add(Color base, Color light, double amount) {
  return Color{std::min(1.0, base.r + light.r * amount), std::min(1.0, base.g + light.g * amount),
               std::min(1.0, base.b + light.b * amount), base.a};
}

double Luma(Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

Color Grey(double v) { return Color{v, v, v, 1.0}; }

// Samples per pixel side. Edges additionally ramp over one sample, so a 4x4
// grid gives smooth edges without a visible staircase.
constexpr int kSuper = 4;

// Coverage of a shape at a sample, given its signed distance (negative inside).
double Cover(double d) { return Clamp01(0.5 - d * kSuper); }

// Coverage with an edge that is `width` pixels soft.
double SoftCover(double d, double width) { return Clamp01(0.5 - d / width); }

double SdRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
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

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Length(Vec a) { return Hypot(a.x, a.y); }

double SdSegment(Vec p, Vec a, Vec b) {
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
double SdTriangle(Vec p, Vec a, Vec b, Vec c) {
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

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0)); }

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
  PutU16(out, 1);                                        // planes
  PutU16(out, 32);                                       // bits per pixel
  PutU32(out, 3);                                        // BI_BITFIELDS
  PutU32(out, pixelBytes);
  PutU32(out, 2835);  // 72 dpi
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0x00FF0000u);  // red
  PutU32(out, 0x0000FF00u);  // green
  PutU32(out, 0x000000FFu);  // blue
  PutU32(out, 0xFF000000u);  // alpha
  PutU32(out, 0x73524742u);  // 'sRGB'
  for (int i = 0; i < 9 + 3; ++i) PutU32(out, 0);  // endpoints, gamma: unused with sRGB

  const std::size_t row = static_cast<std::size_t>(img.width) * 4;
  for (int y = img.height - 1; y >= 0; --y) {
    const auto* src = img.bgra.data() + static_cast<std::size_t>(y) * row;
    out.insert(out.end(), src, src + row);
  }
  return out;
}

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
  c = Mix(c, Lighter(fill, 0.45), 0.5 * (1.0 - SmoothStep(-7.0, -3.0, body)) * SmoothStep(-9.0, -3.5, body) *
                                      (1.0 - SmoothStep(10.0, 40.0, y)));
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
// Sounds
// ---------------------------------------------------------------------------

constexpr int kRate = 44100;

std::vector<double> Silence(double seconds) {
  return std::vector<double>(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0);
}

// Scales to `peak`, then fades both ends so playback starts and stops without a click.
void Finish(std::vector<double>& s, double peak, double fadeIn, double fadeOut) {
  double maxAbs = 0.0;
  for (double v : s) maxAbs = std::max(maxAbs, std::fabs(v));
  if (maxAbs > 0.0)
    for (double& v : s) v *= peak / maxAbs;
  const auto in = static_cast<std::size_t>(fadeIn * kRate);
  const auto out = static_cast<std::size_t>(fadeOut * kRate);
  for (std::size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<double>(i) / in;
  for (std::size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / out;
}

// Rising arpeggio of bell-like notes.
std::vector<double> RowCompleted() {
  std::vector<double> s = Silence(0.35);
  struct Note {
    double start, freq, decay;
  };
  constexpr std::array<Note, 4> kNotes{{
      {0.000, 987.77, 0.070},   // B5
      {0.050, 1244.51, 0.070},  // D#6
      {0.100, 1479.98, 0.080},  // F#6
      {0.150, 1975.53, 0.110},  // B6, left to ring
  }};
  for (const Note& n : kNotes) {
    const auto first = static_cast<std::size_t>(n.start * kRate);
    for (std::size_t i = first; i < s.size(); ++i) {
      const double t = static_cast<double>(i - first) / kRate;
      const double env = std::min(1.0, t / 0.004) * std::exp(-t / n.decay);
      const double w = 2.0 * kPi * n.freq * t;
      s[i] += env * (std::sin(w) + 0.30 * std::sin(2.0 * w) * std::exp(-t / 0.03) + 0.12 * std::sin(3.0 * w));
    }
  }
  Finish(s, 0.70, 0.003, 0.030);
  return s;
}

// Low thump with a falling pitch, plus a short filtered tick on the attack.
std::vector<double> BlockPositioned() {
  std::vector<double> s = Silence(0.08);
  std::uint32_t seed = 0x1234567u;
  double phase = 0.0;
  double lowpass = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double freq = 75.0 + 150.0 * std::exp(-t / 0.012);
    phase += 2.0 * kPi * freq / kRate;
    const double thump = std::sin(phase) * std::exp(-t / 0.028);
    seed = seed * 1664525u + 1013904223u;  // fixed LCG: same clip on every build
    const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    lowpass += 0.25 * (noise - lowpass);
    const double tick = lowpass * std::exp(-t / 0.004);
    s[i] = thump + 0.6 * tick;
  }
  Finish(s, 0.55, 0.0015, 0.015);
  return s;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<double>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  PutU32(out, 36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kRate);
  PutU32(out, kRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  tag("data");
  PutU32(out, dataBytes);
  for (double v : samples) {
    const long q = std::clamp(std::lround(v * 32767.0), -32768L, 32767L);
    PutU16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
  }
  return out;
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

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr << "gen_assets: usage: gen_assets OUTDIR\n";
    return 1;
  }
  const fs::path outDir(argv[1]);
  if (!WriteBlockSets(outDir) || !WriteUi(outDir) || !WriteSounds(outDir)) return 1;
  return 0;
}
