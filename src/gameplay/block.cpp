/*
 * Describes the 19 piece orientations in tables and derives cells, part positions and turns from
 * them. ShapeGrid parses a shape into a grid, and both the cached occupancy and the part positions
 * come from it. The cached grid belongs to the current type, so SetOccupiedPositions must run
 * after each change of type; Rotate does this itself.
 */
#include "gameplay/block.h"

#include <string_view>

namespace {

// Rows from the top separated by '/', '#' for a cell.
constexpr std::string_view kShapes[Block::kTypes] = {
    "##/##",     // 0 O
    "####",      // 1 I lying
    "#/#/#/#",   // 2 I standing
    "##./.##",   // 3 Z
    ".#/##/#.",  // 4 Z
    ".##/##.",   // 5 S
    "#./##/.#",  // 6 S
    "###/.#.",   // 7 T, stem down
    "#./##/#.",  // 8 T, stem right
    ".#./###",   // 9 T, stem up
    ".#/##/.#",  // 10 T, stem left
    "###/#..",   // 11 L
    "##/.#/.#",  // 12 L
    "..#/###",   // 13 L
    "#./#./##",  // 14 L
    "#../###",   // 15 J
    ".#/.#/##",  // 16 J
    "###/..#",   // 17 J
    "##/#./#.",  // 18 J
};

// The orientation after one turn. Each family is a closed cycle, such as 7, 8, 9, 10 and back to
// 7; the square leads to itself.
constexpr int kNext[Block::kTypes] = {0, 2, 1, 4, 3, 6, 5, 8, 9, 10, 7, 12, 13, 14, 11, 16, 17, 18, 15};

bool ValidType(int type) { return type >= 0 && type < Block::kTypes; }

}  // namespace

// An invalid type is read as the square. Empty cells advance the column too, so "##./.##" comes
// out 3 wide and 2 high.
Block::Grid Block::ShapeGrid(int type, int* width, int* height) {
    Grid g{};
    int w = 0, h = 0, col = 0;
    if (!ValidType(type)) type = 0;
    for (char ch : kShapes[type]) {
        if (ch == '/') {
            ++h;
            col = 0;
            continue;
        }
        g[h][col] = ch == '#';
        ++col;
        if (col > w) w = col;
    }
    *width = w;
    *height = h + 1;
    return g;
}

int Block::FamilyOf(int type) {
    return type == 0 ? 0 : type <= 2 ? 1
                       : type <= 4   ? 3
                       : type <= 6   ? 5
                       : type <= 10  ? 7
                       : type <= 14  ? 11
                                     : 15;
}

engine::Vec2 Block::PartOrigin(int type) {
    return {type == 1 ? -0.75f : -0.25f, (type == 1 || type == 2) ? 0.0f : 0.25f};
}

float Block::LandingOffset(int type) { return (type == 1 || type == 2) ? -4.5f : -4.75f; }

int Block::SpawnColumn(int type) { return type == 1 ? 3 : 4; }

float Block::TemplateHeight(int type) { return type == 1 ? 4.5f : 4.25f; }

int Block::NextType(int type) { return ValidType(type) ? kNext[type] : type; }

// Matches the change of PartOrigin: lying to standing moves the first part from x -0.75 to -0.25,
// half a unit or one column, while the piece's object stays put.
int Block::RotationShift(int type) {
    if (type == 1) return 1;
    if (type == 2) return -1;
    return 0;
}

// Parts are numbered over the filled cells, row by row from the top left. Part 2 of type 3 is at
// row 1, column 1, which gives (0.25, -0.25).
engine::Vec3 Block::PartLocalPosition(int type, int part) {
    int w = 0, h = 0;
    const Grid g = ShapeGrid(type, &w, &h);
    const engine::Vec2 origin = PartOrigin(type);
    const float x0 = origin.x, y0 = origin.y;
    int i = 0;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (!g[r][c]) continue;
            if (i == part) return {x0 + 0.5f * static_cast<float>(c), y0 - 0.5f * static_cast<float>(r), 0.0f};
            ++i;
        }
    }
    return {};
}

void Block::SetOccupiedPositions() { mOccupiedPositions = ShapeGrid(type, &mWidth, &mHeight); }

int Block::Rotate() {
    if (!ValidType(type)) {
        engine::Engine::Warn("Block::Rotate: invalid piece type " + std::to_string(type));
        return 0;
    }
    if (type == 0) {
        SetOccupiedPositions();
        return 0;
    }
    const int next = kNext[type];
    const int shift = RotationShift(type);
    // Only the parts move here; the caller applies the returned shift and keeps the piece inside
    // the walls.
    for (int i = 0; i < 4; ++i)
        if (engine::Object* p = parts[static_cast<std::size_t>(i)].get()) p->SetLocalPosition(PartLocalPosition(next, i));
    type = next;
    SetOccupiedPositions();
    return shift;
}
