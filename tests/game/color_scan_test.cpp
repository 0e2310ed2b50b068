#include <gtest/gtest.h>

#include "play_fixture.h"

namespace {

// The color game's scan on a well whose blocks all rest, so that it looks for runs at once.
class ColorScanTest : public PlayTest {
 protected:
  ColorScanTest() { host.settings.game_type = 1; }

  int Marked() const {
    int n = 0;
    for (int r = 0; r < field.size_h; ++r) {
      for (int c = 0; c < field.size_w; ++c)
        n += field.Cell(c, r).destroying;
    }
    return n;
  }
};

// The only down-right start of a 3 x 3 well is its top left cell and the only down-left start
// its top right one; both runs end on the grid's edge and share the middle cell.
TEST_F(ColorScanTest, BothDiagonalsFromTheirLastStartCellsToTheEdge) {
  UseOpenWell(3, 3);
  Put(0, {"121", "314", "121"});
  manager.color_chain_stage = 0;
  EXPECT_TRUE(field.ScanForColorGame());
  const int diagonals[][2] = {{0, 0}, {1, 1}, {2, 2}, {2, 0}, {0, 2}};
  for (const auto& [column, row] : diagonals)
    EXPECT_TRUE(field.Cell(column, row).destroying) << column << "," << row;
  EXPECT_EQ(Marked(), 5);
  EXPECT_EQ(host.score, 60);
}

TEST_F(ColorScanTest, ScoresByTheNumberOfCellsMarked) {
  const struct {
    const char* bottom_row;
    int marked;
    int score;
  } cases[] = {
      {"11.22.3", 0, 0},    // pairs are no runs
      {"1111.22", 4, 30},   // one run of four
      {"11111.2", 5, 60},   // one run of five
      {"111222.", 6, 100},  // two runs of three: six cells
      {"1111222", 7, 100},  // more than six
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bottom_row);
    UseOpenWell(7, 3);
    Put(2, {c.bottom_row});
    host.score = 0;
    manager.color_chain_stage = 0;
    EXPECT_EQ(field.ScanForColorGame(), c.marked > 0);
    EXPECT_EQ(Marked(), c.marked);
    EXPECT_EQ(host.score, c.score);
    EXPECT_EQ(manager.color_chain_stage, c.marked > 0 ? 1 : 0) << "a scan that finds nothing is no chain stage";
  }
}

TEST_F(ColorScanTest, ChainBonusGrowsToAThousandFromTheFifthStage) {
  const struct {
    int stage;
    int bonus;
  } cases[] = {{3, 200}, {4, 400}, {5, 1000}, {9, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    UseOpenWell(5, 3);
    Put(2, {".333."});
    host.score = 0;
    manager.color_chain_stage = c.stage;
    EXPECT_TRUE(field.ScanForColorGame());
    EXPECT_EQ(host.score, 15 + c.bonus);
    EXPECT_EQ(manager.color_chain_stage, c.stage + 1);
  }
}

}  // namespace
