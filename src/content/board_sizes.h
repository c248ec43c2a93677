#pragma once
// The eight board sizes, by board type; the game scene of board type t has build index t + 1.
namespace content {

struct BoardSize {
    int cols;
    int rows;
};

inline constexpr int kBoardTypes = 8;
inline constexpr BoardSize kBoardSizes[kBoardTypes] = {{10, 18}, {10, 20}, {12, 22}, {12, 24},
                                                       {14, 26}, {14, 28}, {8, 14},  {8, 16}};

inline constexpr int GameSceneIndex(int boardType) { return boardType + 1; }

}  // namespace content
