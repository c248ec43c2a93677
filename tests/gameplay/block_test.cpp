/*
 * Checks the geometry of single pieces: the grid of occupied cells, the local positions of the
 * four parts, and what a turn does to both. The fixture builds each piece in a bare engine, with
 * no board or game around it, and one shared check walks the grid and compares every occupied cell
 * with its part. The cycle test repeats that check after each turn, so grid and parts cannot drift
 * apart unnoticed.
 */
#include "gameplay/block.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"

namespace {

struct PieceFixture : ::testing::Test {
    engine::Engine e;
    Block* Make(int type) {
        engine::Object* o = e.CreateObject("Piece");
        auto* b = o->AddComponent<Block>();
        b->type = type;
        for (int i = 0; i < 4; ++i) {
            engine::Object* p = e.CreateObject("Part", o);
            p->SetLocalPosition(Block::PartLocalPosition(type, i));
            b->parts[static_cast<std::size_t>(i)] = p;
        }
        b->SetOccupiedPositions();
        return b;
    }
    // Part i must sit on the i-th occupied cell of the grid, in reading order.
    static void ExpectPartsOnGrid(const Block& b) {
        // Local position of the top left cell, with cells 0.5 apart. The straight pieces start
        // elsewhere: the lowest cell of type 2 is in row 3, at y = 0 - 0.5 * 3 = -1.5.
        const float x0 = b.type == 1 ? -0.75f : -0.25f;
        const float y0 = (b.type == 1 || b.type == 2) ? 0.0f : 0.25f;
        int i = 0;
        for (int r = 0; r < b.height(); ++r)
            for (int c = 0; c < b.width(); ++c)
                if (b.IsOccupied(r, c)) {
                    const engine::Vec3 p = b.parts[static_cast<std::size_t>(i++)]->localPosition();
                    // Exact comparison holds because these values are multiples of 0.25, which
                    // floats store without rounding.
                    EXPECT_EQ(p.x, x0 + 0.5f * static_cast<float>(c)) << "type " << b.type << " part " << i - 1;
                    EXPECT_EQ(p.y, y0 - 0.5f * static_cast<float>(r)) << "type " << b.type << " part " << i - 1;
                }
        // A grid with too few cells would pass the loop and leave parts unchecked.
        EXPECT_EQ(i, 4) << "type " << b.type;
    }
};

TEST_F(PieceFixture, GridsHaveFourCellsAndTheTableSizes) {
    // Width first, then height: type 1 lies 4 wide and 1 high, type 2 stands 1 wide and 4 high.
    const int sizes[Block::kTypes][2] = {{2, 2}, {4, 1}, {1, 4}, {3, 2}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {2, 3}};
    for (int t = 0; t < Block::kTypes; ++t) {
        Block* b = Make(t);
        EXPECT_EQ(b->width(), sizes[t][0]) << t;
        EXPECT_EQ(b->height(), sizes[t][1]) << t;
        ExpectPartsOnGrid(*b);
    }
}

TEST_F(PieceFixture, SpotChecksOfTheLocalPositionTable) {
    struct Case {
        int type, part;
        float x, y;
    } cases[] = {{4, 0, 0.25f, 0.25f}, {4, 3, -0.25f, -0.75f}, {13, 0, 0.75f, 0.25f}, {16, 2, -0.25f, -0.75f}, {2, 3, -0.25f, -1.5f}, {1, 0, -0.75f, 0.0f}, {9, 0, 0.25f, 0.25f}, {18, 1, 0.25f, 0.25f}};
    for (const Case& c : cases) {
        const engine::Vec3 p = Block::PartLocalPosition(c.type, c.part);
        EXPECT_EQ(p.x, c.x) << c.type << "/" << c.part;
        EXPECT_EQ(p.y, c.y) << c.type << "/" << c.part;
    }
}

// Only the straight piece shifts: Rotate returns 1 when it stands up and -1 when it lies down, so
// a full cycle adds up to 0.
TEST_F(PieceFixture, RotationCyclesComeBackWithTheirShifts) {
    struct Cycle {
        int start;
        std::vector<int> types;
        std::vector<int> shifts;
    } cycles[] = {
        {0, {0}, {0}},
        {1, {2, 1}, {1, -1}},
        {3, {4, 3}, {0, 0}},
        {5, {6, 5}, {0, 0}},
        {7, {8, 9, 10, 7}, {0, 0, 0, 0}},
        {11, {12, 13, 14, 11}, {0, 0, 0, 0}},
        {15, {16, 17, 18, 15}, {0, 0, 0, 0}},
    };
    for (const Cycle& cy : cycles) {
        Block* b = Make(cy.start);
        std::array<engine::Vec3, 4> start;
        for (int i = 0; i < 4; ++i) start[static_cast<std::size_t>(i)] = b->parts[static_cast<std::size_t>(i)]->localPosition();
        for (std::size_t k = 0; k < cy.types.size(); ++k) {
            EXPECT_EQ(b->Rotate(), cy.shifts[k]) << "from " << cy.start << " turn " << k;
            EXPECT_EQ(b->type, cy.types[k]);
            ExpectPartsOnGrid(*b);
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(b->parts[static_cast<std::size_t>(i)]->localPosition(), start[static_cast<std::size_t>(i)]) << cy.start;
    }
}

TEST_F(PieceFixture, RotatingTheSquareLeavesItsPartsAlone) {
    Block* b = Make(0);
    // A place off the piece's grid, so a turn that rewrote the parts would show.
    b->parts[0]->SetLocalPosition({9, 9, 0});
    EXPECT_EQ(b->Rotate(), 0);
    EXPECT_EQ(b->parts[0]->localPosition(), (engine::Vec3{9, 9, 0}));
}

}  // namespace
