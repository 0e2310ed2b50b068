/*
 * Checks the seven four-cell shapes in kSimpleShapes and how CSimpleFigure uses them on the
 * PlayTest fixture's field. The table test reads colours, rotation counts, angles, turn signs and
 * pivots straight from the data. The fixture tests then follow a figure from the preview slot to
 * its entry column, through placement checks and rotation, to landing its cells in the field.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <glm/gtc/constants.hpp>

#include "game/simple_figure.h"
#include "play_fixture.h"

namespace {

using SimpleFigureTest = PlayTest;

// Counts '#' in the whole grid string, so an unused rotation entry with no '#' counts 0.
int FilledCells(const ShapeRotation& rotation) {
  return static_cast<int>(std::count(rotation.grid, rotation.grid + std::strlen(rotation.grid), '#'));
}

TEST(SimpleShapesTest, SevenFourCellShapesWithTheirColoursTurnsAndPivots) {
  const int colours[7] = {0, 1, 3, 2, 4, 5, 6};
  // Shapes 0 to 3 have two rotations, shapes 4 to 6 have four.
  const int counts[7] = {2, 2, 2, 2, 4, 4, 4};
  for (int s = 0; s < 7; ++s) {
    SCOPED_TRACE(s);
    const ShapeInfo& info = kSimpleShapes[static_cast<size_t>(s)];
    EXPECT_EQ(info.colour, colours[s]);
    ASSERT_EQ(info.rotation_count, counts[s]);
    // All four entries are walked, so entries past rotation_count must hold no cells.
    for (int r = 0; r < 4; ++r) {
      const ShapeRotation& rotation = info.rotations[static_cast<size_t>(r)];
      EXPECT_EQ(FilledCells(rotation), r < info.rotation_count ? 4 : 0);
      if (r >= info.rotation_count) continue;
      EXPECT_FLOAT_EQ(rotation.base_angle, glm::half_pi<float>() * static_cast<float>(r));
      // Two-rotation shapes turn positive only from rotation 0; four-rotation shapes turn positive
      // from every rotation.
      EXPECT_EQ(rotation.turn_positive, s >= 4 || r == 0);
    }
  }
  EXPECT_STREQ(kSimpleShapes[6].rotations[1].grid, "...# .### .... ....");
  EXPECT_FLOAT_EQ(kSimpleShapes[3].rotations[1].pivot_x, 1.5f);
  EXPECT_FLOAT_EQ(kSimpleShapes[3].rotations[1].pivot_y, 0.5f);
  EXPECT_FLOAT_EQ(kSimpleShapes[0].rotations[0].pivot_y, 2.0f);
}

TEST_F(SimpleFigureTest, EntersAtColumnThreeInWidthsTenAndEleven) {
  for (int width : {10, 11}) {
    SCOPED_TRACE(width);
    UseOpenWell(width, 20);
    CSimpleFigure figure;
    figure.CreateNext();
    EXPECT_TRUE(figure.is_next);
    // While it is the next figure it sits at x -11, outside the well.
    EXPECT_EQ(figure.x, -11.0f);
    figure.SetShape(0);  // the bar stands in the grid's column 1
    EXPECT_TRUE(figure.MakeCurrent());
    EXPECT_FALSE(figure.is_next);
    EXPECT_EQ(figure.x, 3.0f);
    EXPECT_EQ(figure.y, 1.0f);
    // With the bar in grid column 1, x -1 puts it in field column 0 and x width-2 in the last
    // column, e.g. 8 puts it in column 9 at width 10.
    EXPECT_EQ(figure.leftmost, -1);
    EXPECT_EQ(figure.rightmost, width - 2);
  }
}

TEST_F(SimpleFigureTest, MakeCurrentFitsOnlyWhenRowsOneAndTwoAreFree) {
  CSimpleFigure figure;
  figure.SetShape(3);  // the square: grid rows 0 and 1, columns 1 and 2
  Put(4, {"....1....."});
  EXPECT_TRUE(figure.MakeCurrent());
  // The square enters at x 3, y 1, taking columns 4 and 5; a block in row 3 is refused, so
  // MakeCurrent needs the square to fit one row lower as well.
  Put(3, {"....1....."});  // fits in rows 1 and 2, but not one row lower
  EXPECT_FALSE(figure.MakeCurrent());
}

TEST_F(SimpleFigureTest, CanPlaceChecksShapeRotationBoundsAndCells) {
  CSimpleFigure figure;
  figure.SetShape(0);
  Put(10, {"....1....."});
  // Shape and rotation -1 mean the current ones. The well is 10 by 20, so the four-row bar fits at
  // y 16 (rows 16 to 19). At x 3 it stands in column 4, where the block in row 10 stops y 7 (rows
  // 7 to 10) but not y 6.
  const struct {
    int x, y, shape, rotation;
    bool fits;
  } cases[] = {
      {3, 0, -1, -1, true},  {3, 0, -1, 1, true},   {3, 0, -1, 2, false},   // rotation == count
      {3, 0, -1, -2, false}, {3, 0, 7, 0, false},   {3, 0, 4, 3, true},     //
      {-1, 0, -1, 0, true},  {-2, 0, -1, 0, false},                         // the bar is in column 1
      {8, 0, -1, 0, true},   {9, 0, -1, 0, false},                          //
      {3, -1, -1, 0, false}, {3, 16, -1, 0, true},  {3, 17, -1, 0, false},  // above the top, below the floor
      {3, 7, -1, 0, false},  {3, 6, -1, 0, true},                           // the block in row 10
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figure.CanPlace(c.x, c.y, c.shape, c.rotation), c.fits)
        << c.x << "," << c.y << " shape " << c.shape << " rotation " << c.rotation;
  }
}

TEST_F(SimpleFigureTest, RotationCyclesThroughTheShapesCount) {
  CSimpleFigure figure;
  for (int shape : {0, 4}) {
    figure.SetShape(shape);
    const int count = kSimpleShapes[static_cast<size_t>(shape)].rotation_count;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(figure.NextRotation(), (i + 1) % count);
      figure.Rotate();
    }
    EXPECT_EQ(figure.GetRotation(), 0);
  }
  figure.SetShape(3);
  // The square's two rotations hold the same cells, so Rotate changes only the index.
  const auto before = figure.cells;
  figure.Rotate();
  EXPECT_EQ(figure.GetRotation(), 1);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(figure.cells[r][c].value, before[r][c].value);
  }
}

TEST_F(SimpleFigureTest, LandWritesColourAndTurnIntoTheField) {
  CSimpleFigure figure;
  figure.SetShape(4);
  figure.Rotate();  // "..#." ".##." "..#."
  figure.x = 2.0f;
  // The cells land at column x plus grid column and row 5 plus grid row: "..#." gives (4,5),
  // ".##." gives (3,6) and (4,6).
  figure.y = 5.7f;  // rows are taken whole
  // A fall value already on a landed cell is reset to 0.
  field.Cell(4, 5).fall = 3;
  figure.Land();
  const int expected[][2] = {{4, 5}, {3, 6}, {4, 6}, {4, 7}};
  for (const auto& e : expected) {
    const FieldCell& cell = field.Cell(e[0], e[1]);
    EXPECT_EQ(cell.value, 4);
    EXPECT_EQ(cell.fall, 0);
    // The z angle is rotation 1's base angle, a quarter turn.
    EXPECT_FLOAT_EQ(cell.angles.z, glm::half_pi<float>());
  }
  EXPECT_TRUE(field.Cell(2, 6).IsEmpty());
  EXPECT_THAT(host.samples, testing::ElementsAre("boxhit.ogg"));
}

}  // namespace
