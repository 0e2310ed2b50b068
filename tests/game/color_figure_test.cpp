/*
 * Tests the color game's falling column through the play fixture. The fixture sets game type 1 and
 * five colours, then restarts the manager so the current figure is a CColorFigure. The helpers
 * read and write the colours of one column's filled cells and drive Cycle frame by frame until
 * cycle_state is back at kIdle. Together they check roll direction and duration, how the manager
 * maps rotate and down by fall type, the half-way offsets, the bad variant's two six-cell columns,
 * colour clamping, landing, and which figure the manager makes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "game/color_figure.h"
#include "game/game_random.h"
#include "game/pentix_figure.h"
#include "play_fixture.h"

namespace {

// A color game in progress: the figure falls with the plug-in's cycle speed.
class ColorFigureTest : public PlayTest {
 protected:
  // The settings must be in place before Restart, since Restart makes the figure under these
  // rules.
  ColorFigureTest() {
    host.settings.game_type = 1;
    host.rules.colors = 5;
    manager.Restart();
  }

  // A reference dynamic_cast throws std::bad_cast when the current figure is no CColorFigure, so a
  // wrong game type fails the test instead of reading wrong cells.
  CColorFigure& Current() { return dynamic_cast<CColorFigure&>(*manager.GetCurrentFigure()); }

  // The colours of the filled cells of |column|, top to bottom.
  static std::vector<int> Column(const CColorFigure& figure, int column) {
    std::vector<int> colours;
    // Only filled cells are read, so the result has one entry per filled cell: three for the
    // normal figure, six for the bad one.
    for (int r = 0; r < CColorFigure::kRows; ++r) {
      if (figure.Filled(r, column)) colours.push_back(figure.cells[r][static_cast<size_t>(column)].value);
    }
    return colours;
  }
  static void SetColumn(CColorFigure& figure, int column, const std::vector<int>& colours) {
    int i = 0;
    for (int r = 0; r < CColorFigure::kRows; ++r) {
      // Colours are taken in order for the filled cells only, so |colours| needs at least as many
      // entries as the column has filled cells.
      if (figure.Filled(r, column))
        figure.cells[r][static_cast<size_t>(column)].value = colours[static_cast<size_t>(i++)];
    }
  }
  // Cycles until the roll is done; returns the steps it took.
  int CycleToEnd(CColorFigure& figure, bool up, bool down) {
    int steps = 0;
    // Up and down are passed on the first step alone, so the roll is seen to finish by itself; the
    // 1000-step cap ends the loop if it never returns to idle.
    do {
      host.Advance(0.02f);
      figure.Cycle(steps == 0 && up, steps == 0 && down);
      ++steps;
    } while (figure.cycle_state != CColorFigure::kIdle && steps < 1000);
    return steps;
  }
};

TEST_F(ColorFigureTest, ColoursRollUpWithRotateAndDownWithDownWhichWinsWhenBothArePressed) {
  CColorFigure& figure = Current();
  ASSERT_GT(manager.cycle_speed(), 0.0f);
  SetColumn(figure, 1, {0, 1, 2});
  // Rolling up moves each colour one cell up and the top one to the bottom: {0, 1, 2} becomes {1,
  // 2, 0}.
  const int steps = CycleToEnd(figure, true, false);
  EXPECT_THAT(Column(figure, 1), testing::ElementsAre(1, 2, 0));
  // The roll takes pi / cycle speed seconds whatever is pressed meanwhile.
  EXPECT_NEAR(steps * 0.02f, glm::pi<float>() / manager.cycle_speed(), 0.021f);
  // With both pressed, down wins and rolls {1, 2, 0} back to {0, 1, 2}.
  CycleToEnd(figure, true, true);
  EXPECT_THAT(Column(figure, 1), testing::ElementsAre(0, 1, 2));
  // Once a downward roll has started, later rotate presses leave the state at kDown.
  figure.Cycle(false, true);
  for (int i = 0; i < 5; ++i)
    figure.Cycle(true, false);  // ignored while the roll goes on
  EXPECT_EQ(figure.cycle_state, CColorFigure::kDown);
  CycleToEnd(figure, false, false);
  EXPECT_THAT(Column(figure, 1), testing::ElementsAre(2, 0, 1));
  // After a roll the cells' offsets are back at zero.
  EXPECT_EQ(figure.cells[0][1].offset, glm::vec3(0.0f));
}

// The manager hands the figure rotate as the roll upwards and, only when figures fall as a
// brick, down as the roll downwards; falling as a ball, down is the plug-in's alone.
TEST_F(ColorFigureTest, TheManagerRollsDownOnlyWhenFiguresFallAsABrick) {
  // Fall type 0 (brick) turns down into a downward roll that beats rotate; fall type 1 (ball)
  // ignores down, so down alone leaves the figure idle.
  const struct {
    int fall_type;
    bool rotate, down;
    int state;
    std::vector<int> rolled;
  } cases[] = {
      {0, false, true, CColorFigure::kDown, {2, 0, 1}}, {0, true, true, CColorFigure::kDown, {2, 0, 1}},
      {0, true, false, CColorFigure::kUp, {1, 2, 0}},   {1, false, true, CColorFigure::kIdle, {0, 1, 2}},
      {1, true, true, CColorFigure::kUp, {1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fall type " << c.fall_type << " rotate " << c.rotate << " down " << c.down);
    host.settings.fall_type = c.fall_type;
    manager.Restart();
    CColorFigure& figure = Current();
    SetColumn(figure, 1, {0, 1, 2});
    host.fired[kActionRotate] = c.rotate;
    host.fired[kActionDown] = c.down;
    // One frame with the actions fired, then they are cleared so the 40 frames that follow finish
    // the roll without starting another.
    RunPlay(1);
    host.fired[kActionRotate] = host.fired[kActionDown] = false;
    EXPECT_EQ(figure.cycle_state, c.state);
    RunPlay(40);
    EXPECT_EQ(Column(figure, 1), c.rolled);
  }
}

TEST_F(ColorFigureTest, HalfWayTheEndCellSwingsOutAndTheOthersStepAlong) {
  CColorFigure& figure = Current();
  // One cell pitch along y, the unit of every expected offset below.
  const float p = field.block_size.y + field.block_gap.y;
  const struct {
    int state;
    float swinging_y, others_y;
    int swinging_row;
  } cases[] = {{CColorFigure::kUp, p, -0.5f * p, 0}, {CColorFigure::kDown, -p, 0.5f * p, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    figure.cycle_state = c.state;
    figure.cycle_angle = glm::half_pi<float>();
    // A zero frame time keeps the angle at a quarter turn while Cycle recomputes the offsets.
    host.frame_time = 0.0f;
    figure.Cycle(false, false);
    for (int r = 0; r < 3; ++r) {
      const glm::vec3 offset = figure.cells[static_cast<size_t>(r)][1].offset;
      const bool swings = r == c.swinging_row;
      EXPECT_NEAR(offset.y, swings ? c.swinging_y : c.others_y, 1e-5f) << r;
      EXPECT_NEAR(offset.z, swings ? -p : p, 1e-5f) << r;
    }
    EXPECT_EQ(figure.cells[0][0].offset, glm::vec3(0.0f));  // empty positions stay put
  }
}

TEST_F(ColorFigureTest, TheBadVariantRollsTwoColumnsOfSixTogether) {
  // With one colour every filled cell holds 0, so the pattern of filled cells can be checked by
  // value.
  host.rules.colors = 1;
  CColorFigure bad(true);
  bad.CreateNext();
  int filled = 0;
  for (int r = 0; r < CColorFigure::kRows; ++r) {
    for (int c = 0; c < CColorFigure::kCols; ++c) {
      const int value = bad.cells[static_cast<size_t>(r)][static_cast<size_t>(c)].value;
      EXPECT_EQ(value, (c == 1 || c == 2) ? 0 : -1);  // one colour: all cells alike
      filled += value == 0;
    }
  }
  // Two columns of six rows: 12 filled cells.
  EXPECT_EQ(filled, 12);
  SetColumn(bad, 1, {0, 1, 2, 3, 4, 5});
  SetColumn(bad, 2, {10, 11, 12, 13, 14, 15});
  CycleToEnd(bad, true, false);
  EXPECT_THAT(Column(bad, 1), testing::ElementsAre(1, 2, 3, 4, 5, 0));
  EXPECT_THAT(Column(bad, 2), testing::ElementsAre(11, 12, 13, 14, 15, 10));
  // Two downward rolls from {11, …, 15, 10}: the first gives {10, …, 15}, the second moves 15 to
  // the front.
  CycleToEnd(bad, false, true);
  CycleToEnd(bad, false, true);
  EXPECT_THAT(Column(bad, 2), testing::ElementsAre(15, 10, 11, 12, 13, 14));
}

TEST_F(ColorFigureTest, ColourCountsBeyondTheEightMaterialsOrBelowOneAreClamped) {
  const struct {
    int rules;
    size_t used;
  } cases[] = {{-2, 1}, {0, 1}, {1, 1}, {8, 8}, {9, 8}, {100, 8}};
  // A fixed seed makes the 20 figures per case reproducible.
  GameRandom().Seed(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    host.rules.colors = c.rules;
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {  // 240 cells: every allowed colour comes up
      CColorFigure bad(true);
      bad.CreateNext();
      for (const auto& row : bad.cells) {
        for (const FieldCell& cell : row) {
          if (cell.value != -1) seen.insert(cell.value);
        }
      }
    }
    EXPECT_EQ(seen.size(), c.used);
    // The colours used run from 0 to used - 1, so the rule count is clamped into 1..8.
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), static_cast<int>(c.used) - 1);
  }
  EXPECT_THAT(LogText(), testing::HasSubstr("Figures: ext_ColorsNum is 9, 8 colours are used"));
}

TEST_F(ColorFigureTest, TheColumnEntersLeftOfTheMiddleAndLandsWithoutTurn) {
  CColorFigure& figure = Current();
  EXPECT_EQ(figure.x, 3.0f);  // its cells stand in field column 4
  EXPECT_EQ(figure.leftmost, -1);
  EXPECT_EQ(figure.rightmost, 8);
  // At y 18 the column's bottom cell would lie below row 19, the well's last row; at y 17 its
  // cells fill rows 17 to 19.
  EXPECT_FALSE(figure.CanPlace(3, 18, 0, 0));
  SetColumn(figure, 1, {0, 1, 2});
  figure.y = 17.0f;
  figure.Land();
  EXPECT_EQ(field.Cell(4, 17).value, 0);
  EXPECT_EQ(field.Cell(4, 19).value, 2);
  // The landed cell keeps no turn.
  EXPECT_EQ(field.Cell(4, 19).angles, glm::vec3(0.0f));
}

TEST_F(ColorFigureTest, TheManagerMakesTheFigureOfTheGameTypeAndTheBadColumnsOnRequest) {
  EXPECT_FALSE(dynamic_cast<CColorFigure&>(*manager.GetNextFigure()).bad_variant());
  // The request shows on the next figure after one frame of play.
  manager.RequestBadFigure();
  RunPlay(1);
  auto* next = dynamic_cast<CColorFigure*>(manager.GetNextFigure());
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->bad_variant());

  // Game type 2 makes the manager deal a pentix figure after a restart.
  host.settings.game_type = 2;
  manager.Restart();
  EXPECT_NE(dynamic_cast<CPentixFigure*>(manager.GetCurrentFigure()), nullptr);
}

TEST_F(ColorFigureTest, ARotateKeyRollsTheColoursOfTheFallingColumn) {
  CColorFigure& figure = Current();
  SetColumn(figure, 1, {0, 1, 2});
  // Rotate is fired for a single frame through the manager, as a key press would be.
  host.fired[kActionRotate] = true;
  RunPlay(1);
  host.fired[kActionRotate] = false;
  RunPlay(40);
  EXPECT_THAT(Column(figure, 1), testing::ElementsAre(1, 2, 0));
}

}  // namespace
