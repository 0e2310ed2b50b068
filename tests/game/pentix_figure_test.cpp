/*
 * Checks the pentix shape table kPentixShapes and CPentixFigure in PlayTest's open 10 x 20 well.
 * It covers per-shape cell counts, colours, rotation counts, turn directions and pivots, symmetric
 * shapes turning in place, and the five-cell line entering, turning and landing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/pentix_figure.h"
#include "play_fixture.h"

namespace {

using PentixFigureTest = PlayTest;

// Grids are strings of '.' and '#' with spaces between rows, so counting '#' gives the filled
// cells.
int FilledCells(const ShapeRotation& rotation) {
  return static_cast<int>(std::count(rotation.grid, rotation.grid + std::strlen(rotation.grid), '#'));
}

// The ten two-way shapes have two rotations, and only rotation 0 turns positive. Every other shape
// has four rotations, all turning positive. Rotations past rotation_count must have no filled
// cells.
TEST(PentixShapesTest, TwentyEightShapesOfOneToFiveCells) {
  const int cells[28] = {1, 2, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  const int colours[28] = {0, 1, 3, 1, 3, 2, 4, 5, 6, 0, 2, 4, 5, 6, 0, 1, 3, 2, 4, 5, 6, 0, 1, 3, 2, 4, 5, 6};
  const int two_way[] = {0, 1, 3, 4, 5, 9, 10, 11, 26, 27};
  for (int s = 0; s < 28; ++s) {
    SCOPED_TRACE(s);
    const ShapeInfo& info = kPentixShapes[static_cast<size_t>(s)];
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.colour, colours[s]);
    const bool two = std::find(std::begin(two_way), std::end(two_way), s) != std::end(two_way);
    ASSERT_EQ(info.rotation_count, two ? 2 : 4);
    for (int r = 0; r < 4; ++r) {
      const ShapeRotation& rotation = info.rotations[static_cast<size_t>(r)];
      EXPECT_EQ(FilledCells(rotation), r < info.rotation_count ? cells[s] : 0) << "rotation " << r;
      if (r < info.rotation_count) {
        EXPECT_EQ(rotation.turn_positive, !two || r == 0);
      }
    }
  }
  // Shape 12's pivot is 2.5 in rotation 0 and 1.5 in the other three.
  const ShapeInfo& twelve = kPentixShapes[12];
  EXPECT_FLOAT_EQ(twelve.rotations[0].pivot_x, 2.5f);
  for (int r = 1; r < 4; ++r)
    EXPECT_FLOAT_EQ(twelve.rotations[static_cast<size_t>(r)].pivot_x, 1.5f);
  EXPECT_STREQ(kPentixShapes[16].rotations[2].grid, "..... .###. .#.#. ..... .....");
}

// Shapes 0 and 5, with one and four cells, are two-way. A turn moves to rotation 1 with the cells
// unchanged, and the next rotation wraps back to 0.
TEST_F(PentixFigureTest, TheSingleCellAndTheSquareTurnWithoutChangingTheirCells) {
  CPentixFigure figure;
  for (int shape : {0, 5}) {
    SCOPED_TRACE(shape);
    figure.SetShape(shape);
    const auto before = figure.cells;
    figure.Rotate();
    EXPECT_EQ(figure.GetRotation(), 1);
    EXPECT_FALSE(figure.Info().rotations[1].turn_positive);
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c)
        EXPECT_EQ(figure.cells[r][c].value, before[r][c].value);
    }
    EXPECT_EQ(figure.NextRotation(), 0);
  }
}

// Shape 27 is the five-cell line with colour 6. It enters at x 3, y 1, and after one turn and a
// landing it fills columns 3 to 7 of row 3, each cell turned a quarter about z.
TEST_F(PentixFigureTest, FiveInALineLiesInFieldRowThreeWhenTurnedAtTheTop) {
  CPentixFigure figure;
  figure.CreateNext();
  EXPECT_EQ(figure.kind, kFigurePentix);
  figure.SetShape(27);
  ASSERT_TRUE(figure.MakeCurrent());
  EXPECT_EQ(figure.x, 3.0f);
  EXPECT_EQ(figure.y, 1.0f);
  EXPECT_EQ(figure.leftmost, -2);  // the upright line stands in the grid's middle column
  EXPECT_EQ(figure.rightmost, 7);
  EXPECT_TRUE(figure.CanPlace(3, 1, -1, 1));
  EXPECT_FALSE(figure.CanPlace(6, 1, -1, 1));  // five wide from column 6 leaves the well
  EXPECT_FALSE(figure.CanPlace(3, 1, 27, 2));  // a rotation the line does not have
  figure.Rotate();
  figure.Land();
  for (int column = 0; column < 10; ++column)
    EXPECT_EQ(field.Cell(column, 3).value, column >= 3 && column <= 7 ? 6 : -1) << column;
  EXPECT_FLOAT_EQ(field.Cell(3, 3).angles.z, glm::half_pi<float>());
  EXPECT_THAT(host.samples, testing::ElementsAre("boxhit.ogg"));
  EXPECT_NE(LogText().find("Figures: pentix MakeCurrent"), std::string::npos);
}

}  // namespace
