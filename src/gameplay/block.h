#pragma once
// One four-cell piece: its orientation, its cells and the occupancy grid of that orientation.
#include <array>

#include "engine/engine.h"

class Block : public engine::Component {
    ENGINE_COMPONENT(Block)
public:
    static constexpr int kTypes = 19;
    static constexpr int kMaxSide = 4;
    // Row 0 is the top of the shape, column 0 its left; only [height][width] is meaningful.
    using Grid = std::array<std::array<bool, kMaxSide>, kMaxSide>;

    int type = 0;
    std::array<engine::Ref<engine::Object>, 4> parts;

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const Grid& occupiedPositions() const { return mOccupiedPositions; }
    bool IsOccupied(int row, int col) const { return mOccupiedPositions[row][col]; }

    void OnCreated() override { SetOccupiedPositions(); }
    void SetOccupiedPositions();
    // Turns to the next orientation; returns how the board column must change (+1, -1 or 0).
    int Rotate();

    // Shape tables.
    static int NextType(int type);
    static int RotationShift(int type);
    static engine::Vec3 PartLocalPosition(int type, int part);
    static Grid ShapeGrid(int type, int* width, int* height);

    ENGINE_REFS(parts)

private:
    int mWidth = 0;
    int mHeight = 0;
    Grid mOccupiedPositions{};
};
