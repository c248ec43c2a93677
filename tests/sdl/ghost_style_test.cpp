// The landing outline's picture: one look, thin, see-through and dashed, that no block set's
// cell resembles, so it reads as "lands here" in every set.
#include <gtest/gtest.h>

#include <string>

#include "backends/sdl/picture.h"

namespace {

using backends::sdl::Picture;

Picture Load(const std::string& name) {
    Picture p;
    EXPECT_TRUE(backends::sdl::LoadBmp(std::string(BLOCKFALL_ASSETS_DIR) + "/" + name + ".bmp", p)) << name;
    return p;
}

double MeanAlpha(const Picture& p) {
    double sum = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) sum += p.At(x, y).a;
    return p.width > 0 && p.height > 0 ? sum / (255.0 * p.width * p.height) : 0;
}

TEST(GhostStyle, ThinSeeThroughAndDashed) {
    const Picture ghost = Load("ui/cell_outline");
    ASSERT_EQ(ghost.width, 64);
    ASSERT_EQ(ghost.height, 64);
    int strongest = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) strongest = std::max<int>(strongest, ghost.At(x, y).a);
    EXPECT_LE(strongest, 0.8 * 255) << "never solid";
    // The middle is a faint wash.
    for (int y = 12; y < 52; ++y)
        for (int x = 12; x < 52; ++x) ASSERT_LE(ghost.At(x, y).a, 0.2 * 255) << x << "," << y;
    // Thin: across the middle row only a few pixels at each edge carry the line.
    int line = 0;
    for (int x = 0; x < 64; ++x) line += ghost.At(x, 32).a > 0.4 * 255 ? 1 : 0;
    EXPECT_GT(line, 0);
    EXPECT_LE(line, 8);
    // Dashed: along the top edge the line stops and starts again.
    int gaps = 0, dashes = 0;
    for (int x = 8; x < 56; ++x) {
        const int a = ghost.At(x, 4).a;
        gaps += a < 0.2 * 255 ? 1 : 0;
        dashes += a > 0.4 * 255 ? 1 : 0;
    }
    EXPECT_GT(gaps, 8);
    EXPECT_GT(dashes, 8);
}

TEST(GhostStyle, NoBlockSetDrawsACellLikeIt) {
    const double ghost = MeanAlpha(Load("ui/cell_outline"));
    EXPECT_LT(ghost, 0.3);
    for (int set = 1; set <= 5; ++set)
        for (int family = 0; family < 7; ++family) {
            const std::string name = "blocks_" + std::to_string(set) + "/" + std::to_string(family);
            EXPECT_GT(MeanAlpha(Load(name)), 0.8) << name << ": a landed cell is a solid tile";
        }
}

}  // namespace
