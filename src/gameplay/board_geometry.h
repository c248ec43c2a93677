#pragma once
// Where the board, its pieces and the camera stand in the world, for every board size.
// The scene that builds the board and the controller that plays on it both read this.
#include "app/settings_keys.h"
#include "engine/math.h"

namespace board_geometry {

struct BoardSize {
    int cols;
    int rows;
};

inline constexpr int kBoardTypes = settings_keys::kBoardTypes;
inline constexpr BoardSize kBoardSizes[kBoardTypes] = {{10, 18}, {10, 20}, {12, 22}, {12, 24}, {14, 26}, {14, 28}, {8, 14}, {8, 16}};

inline constexpr bool IsBoardType(int type) { return type >= 0 && type < kBoardTypes; }

// The 10 x 18 board is laid out at the origin; larger boards shift by half a cell per
// two columns (left) and per two rows (down).
inline float OffsetX(int cols) { return static_cast<float>(cols / 2 - 5) * -0.5f; }
inline float OffsetY(int rows) { return static_cast<float>(rows / 2 - 9) * 0.5f; }

// The next piece is shown small, above the board's right side.
inline engine::Vec3 NextPiecePosition(int rows, int cols) {
    return {static_cast<float>(cols / 2 - 5) * 0.5f + 1.9f, static_cast<float>(rows / 2 - 9) * 0.5f + 4.65f, 0.0f};
}

// The board's outer edges in world units: the top of the top row, the bottom of the bottom one.
inline float BoardTop(int rows) { return static_cast<float>(rows) * 0.5f - 4.25f - OffsetY(rows); }
inline float BoardBottom(int rows) { return 0.25f - 4.5f - OffsetY(rows); }
// The centre height of row 0.
inline float Row0Y(int rows) { return static_cast<float>(rows) * 0.5f - 4.5f - OffsetY(rows); }
// The centre of the leftmost column's cells.
inline float Column0X(int cols) { return -0.25f * static_cast<float>(cols) + 0.25f; }

inline constexpr engine::Vec3 kCameraPosition{0.0f, 0.37f, -10.0f};

// The orthographic half-height that shows the whole board on a 9:16 portrait screen.
inline float CameraSize(int cols, int rows) {
    struct Entry {
        int cols, rows;
        float size;
    };
    static constexpr Entry kTable[] = {{8, 14, 3.8f}, {8, 16, 4.25f}, {10, 18, 5.0f}, {10, 20, 5.4f}, {12, 22, 5.8f}, {12, 24, 6.3f}, {14, 26, 6.8f}, {14, 28, 7.4f}};
    for (const Entry& e : kTable)
        if (e.cols == cols && e.rows == rows) return e.size;
    return 5.0f;
}

}  // namespace board_geometry
