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

    // One shape family per picture of a block set, named by its first type, in the set's order.
    static constexpr int kFamilyTypes[] = {0, 1, 3, 5, 7, 11, 15};
    static constexpr int kFamilies = 7;
    // The family (its first type) a type belongs to.
    static int FamilyOf(int type);

    // Shape tables.
    static int NextType(int type);
    static int RotationShift(int type);
    static engine::Vec3 PartLocalPosition(int type, int part);
    // The local position of the part in the shape's top-left cell.
    static engine::Vec2 PartOrigin(int type);
    // Where a piece's object rests above its cells when it lands (world y minus the row height).
    static float LandingOffset(int type);
    // The board column a new piece of the type enters at.
    static int SpawnColumn(int type);
    // The height of a family's template above the board's origin.
    static float TemplateHeight(int type);
    static Grid ShapeGrid(int type, int* width, int* height);

    ENGINE_REFS(parts)

private:
    int mWidth = 0;
    int mHeight = 0;
    Grid mOccupiedPositions{};
};
