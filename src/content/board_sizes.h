#pragma once
// The board sizes by board type (from the board geometry); the game scene of board type t has build index t + 1.
#include "gameplay/board_geometry.h"

namespace content {

using board_geometry::BoardSize;
using board_geometry::kBoardSizes;
using board_geometry::kBoardTypes;

inline constexpr int GameSceneIndex(int boardType) { return boardType + 1; }

}  // namespace content
