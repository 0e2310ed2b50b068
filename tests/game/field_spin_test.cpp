/*
 * Tests the well's spins, where a row or column of cells turns a quarter about x or y, and the
 * sideways wobble of blocks and walls. Each test drives the field with host.Advance and
 * field.Update in fixed time steps, much as the game loop does. Most tests start a spin by setting
 * the field's spin fields directly. They then read each cell's rotation, which only changes when
 * the spin ends, and its shown_rotation, which follows the spin as it runs. Turns are compared by
 * where they send the three axes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "play_fixture.h"

namespace {

class FieldSpinTest : public PlayTest {
 protected:
  FieldSpinTest() { UseRecordingDevice(); }  // spins and waves are made only for a drawn game
  // Update steps of 0.02 s from the end of the next spin to the start of the one after it.
  int StepsBetweenSpins() {
    bool spinning = false;
    // since_end stays -1 until a spin has been seen ending, so a spin already running at the start
    // is not measured; if no gap is found within 2000 steps (40 s), -1 is returned.
    int since_end = -1, gap = -1;
    for (int step = 0; step < 2000 && gap == -1; ++step) {
      host.Advance(0.02f);
      field.Update();
      const bool now_spinning = field.spin_kind != 0;
      if (spinning && !now_spinning) {
        since_end = 0;
      } else if (since_end >= 0) {
        ++since_end;
      }
      // since_end is already incremented on the step a spin starts, so a spin beginning on the
      // very next step gives a gap of 1.
      if (!spinning && now_spinning && since_end >= 0) gap = since_end;
      spinning = now_spinning;
    }
    return gap;
  }
};

// Where |q| turns |v|, to compare turns without caring for the sign of the quaternion.
glm::vec3 Turned(const glm::quat& q, const glm::vec3& v) {
  return q * v;
}

void ExpectTurn(const glm::quat& actual, const glm::quat& expected, const std::string& what) {
  // The images of the three axes fix a rotation, and q and -q send them to the same places, so
  // either sign passes.
  for (const glm::vec3 v : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
    const glm::vec3 a = Turned(actual, v), e = Turned(expected, v);
    EXPECT_NEAR(a.x, e.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, e.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, e.z, 1e-4f) << what;
  }
}

glm::quat QuarterTurn(const glm::vec3& axis, bool positive) {
  return glm::angleAxis(positive ? glm::half_pi<float>() : -glm::half_pi<float>(), axis);
}

TEST_F(FieldSpinTest, ARowTurnsAQuarterAboutXInThreeTenthsOfASecondEmptyCellsToo) {
  UseOpenWell(3, 4);
  Put(2, {"1.2"});
  field.spin_kind = 1;
  field.spin_axis = 0;
  field.spin_positive = true;
  field.spin_index = 2;
  // Setting the spin fields by hand starts a spin of row 2, forwards about x, from now on.
  field.spin_start = host.game_time;
  const glm::quat q = QuarterTurn({1, 0, 0}, true);

  host.Advance(0.15f);
  field.Update();
  for (int column = 0; column < 3; ++column) {
    const FieldCell& cell = field.Cell(column, 2);
    // At 0.15 s, half of the 0.3 s the spin takes, the shown turn is half a quarter turn; the
    // empty middle column turns too.
    ExpectTurn(cell.shown_rotation, glm::slerp(glm::quat(1, 0, 0, 0), q, 0.5f),
               "half-way, column " + std::to_string(column));
    ExpectTurn(cell.rotation, glm::quat(1, 0, 0, 0), "rests until the end");
  }
  EXPECT_EQ(field.spin_kind, 1);

  host.Advance(0.15f);
  field.Update();
  EXPECT_EQ(field.spin_kind, 0);
  EXPECT_FLOAT_EQ(field.spin_start, host.game_time);  // the pause before the next spin counts from here
  for (int column = 0; column < 3; ++column) {
    const FieldCell& cell = field.Cell(column, 2);
    ExpectTurn(cell.rotation, q, "turned, column " + std::to_string(column));
    ExpectTurn(cell.shown_rotation, q, "shown as turned, column " + std::to_string(column));
  }
  for (int row : {0, 1, 3}) {
    for (int column = 0; column < 3; ++column)
      ExpectTurn(field.Cell(column, row).rotation, glm::quat(1, 0, 0, 0), "other rows stay");
  }
}

TEST_F(FieldSpinTest, AColumnTurnsBackwardsAboutYAfterTheTurnItAlreadyHad) {
  UseOpenWell(3, 3);
  Put(0, {".4.", ".5.", ".6."});
  const glm::quat earlier = QuarterTurn({1, 0, 0}, true);
  field.Cell(1, 1).rotation = field.Cell(1, 1).shown_rotation = earlier;
  field.spin_kind = 2;
  field.spin_axis = 1;
  field.spin_positive = false;
  field.spin_index = 1;
  field.spin_start = host.game_time;
  // 0.31 s is just past the 0.3 s spin, so the turn has been applied to the rotations.
  host.Advance(0.31f);
  field.Update();
  const glm::quat q = QuarterTurn({0, 1, 0}, false);
  ExpectTurn(field.Cell(1, 0).rotation, q, "top");
  ExpectTurn(field.Cell(1, 2).rotation, q, "bottom");
  // The block's own turn first, then the spin: up becomes forwards, then forwards becomes left.
  ExpectTurn(field.Cell(1, 1).rotation, q * earlier, "turned twice");
  EXPECT_NEAR(Turned(field.Cell(1, 1).rotation, {0, 1, 0}).x, -1.0f, 1e-4f);
  ExpectTurn(field.Cell(0, 1).rotation, glm::quat(1, 0, 0, 0), "the column beside stays");
}

TEST_F(FieldSpinTest, SpinsComeSoonerEachLevelAndBackToBackFromLevelTwenty) {
  UseOpenWell(4, 5);
  const struct {
    int level;
    float interval;
    int gap;  // update steps of 0.02 s from the end of a spin to the start of the next
  } cases[] = {{1, 0.95f, 48}, {19, 0.05f, 3}, {20, 0.0f, 1}, {25, -0.25f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    host.level = c.level;
    field.spin_kind = 0;
    // Stopping any spin and restarting the clock lets each level's pause count from now.
    field.spin_start = host.game_time;
    EXPECT_EQ(StepsBetweenSpins(), c.gap);
    EXPECT_NEAR(field.spin_interval, c.interval, 1e-6f);
    EXPECT_TRUE(field.spin_kind == 1 || field.spin_kind == 2);
    EXPECT_TRUE(field.spin_axis == 0 || field.spin_axis == 1);
    EXPECT_GE(field.spin_index, 0);
    // A row spin (kind 1) picks one of size_h rows; a column spin picks one of size_w columns.
    EXPECT_LT(field.spin_index, field.spin_kind == 1 ? field.size_h : field.size_w);
  }
}

TEST_F(FieldSpinTest, BlocksAndWallsWobbleSidewaysInWavesAlongRowsAndColumns) {
  UseWell("3 3\n100\n100\n111\n");
  Put(0, {"x2.", "x.3"});
  field.wobble_row_phase = 0.3f;  // distinct phases tell rows from columns
  field.wobble_column_phase = 1.1f;
  // Preset to a value no wobble produces, so the empty cell's value shows that it was left
  // untouched.
  field.Cell(2, 0).wobble = glm::vec3(7.0f);
  RunField(0.5f);
  const float t = host.game_time;
  const auto expected = [&](int column, int row, float factor) {
    // Only x moves: a sine of time at 8 rad/s, shifted by the row and column phases, with an
    // amplitude of 0.03 scaled by the cell's factor.
    return std::sin(t * 8.0f + static_cast<float>(row) * 0.3f + static_cast<float>(column) * 1.1f) * 0.03f * factor;
  };
  const struct {
    int column, row;
    float factor;
  } cells[] = {{1, 0, 0.5f}, {2, 1, 0.5f}, {0, 0, 1.0f}, {0, 2, 1.0f}, {2, 2, 1.0f}};
  for (const auto& c : cells) {
    const glm::vec3 wobble = field.Cell(c.column, c.row).wobble;
    EXPECT_NEAR(wobble.x, expected(c.column, c.row, c.factor), 1e-5f) << c.column << "," << c.row;
    EXPECT_EQ(wobble.y, 0.0f);
    EXPECT_EQ(wobble.z, 0.0f);
  }
  EXPECT_EQ(field.Cell(2, 0).wobble, glm::vec3(7.0f)) << "an empty cell has nothing to wobble";
}

}  // namespace
