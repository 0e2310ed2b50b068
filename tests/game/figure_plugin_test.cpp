#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/color_figure.h"
#include "game/figure_plugin.h"
#include "game/simple_figure.h"
#include "game_harness.h"
#include "play_fixture.h"

namespace {

using testing::HasSubstr;

std::string PartialPlugin(const char* only) {
  return std::string(PARTIAL_PLUGIN_DIR) + "/figure_only_" + only + ".so";
}

TEST(FigurePluginTest, LoadingFailuresAreLoggedAndLeaveThePluginUnbound) {
  const struct {
    std::string path;
    const char* log;
  } cases[] = {
      {"data\\dlls\\figures\\missing.dll", "CFigureManager: couldn't load library data\\dlls\\figures\\missing.dll"},
      {PartialPlugin("update"), "CFigureManager: couldn't get figure_Init function from "},
      {PartialPlugin("init"), "CFigureManager: couldn't get figure_Update function from "},
  };
  for (const auto& c : cases) {
    CFigurePlugin plugin;
    EXPECT_FALSE(plugin.Load(c.path.c_str()));
    EXPECT_FALSE(plugin.bound());
    EXPECT_FALSE(plugin.Init(nullptr));
    EXPECT_FALSE(plugin.Update());
    const std::string log = testing_support::TestLogText();
    EXPECT_THAT(log, HasSubstr("load figure dll " + c.path));
    EXPECT_THAT(log, HasSubstr(c.log));
  }
}

// The real plug-in moving a simple figure through the services.
class PluginMovementTest : public PlayTest {
 protected:
  PluginMovementTest() {
    const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
    EXPECT_TRUE(plugin.Load((std::string(game_dir) + "/data/dlls/figures/figure.so").c_str()));
    figure.SetShape(3);  // the square, in grid columns 1 and 2
    figure.MakeCurrent();
    services.current = &figure;
  }

  // One plug-in step of |dt| with |controls|; returns figure_Update's answer.
  bool Step(FigureControls controls = {}, float dt = 0.02f) {
    host.Advance(dt);
    services.controls = controls;
    return plugin.Update();
  }

  CFigurePlugin plugin;
  CFigureServices services;
  CSimpleFigure figure;
};

TEST_F(PluginMovementTest, BrickFallsWholeRowsAtTheLevelsSpeed) {
  host.rules.start_speed = 2.0f;
  host.rules.speed_step = 1.0f;
  host.level = 3;  // 4 rows per second
  ASSERT_TRUE(plugin.Init(&services));
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(Step());  // 0.24 s
  EXPECT_EQ(figure.y, 1.0f);
  ASSERT_TRUE(Step());
  EXPECT_EQ(figure.y, 2.0f);
  FigureControls down;
  down.down = true;
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(Step(down));  // 20 rows per second
  EXPECT_GE(figure.y, 5.0f);
}

TEST_F(PluginMovementTest, BallGlidesBetweenRows) {
  host.settings.fall_type = 1;
  ASSERT_TRUE(plugin.Init(&services));
  ASSERT_TRUE(Step({}, 0.25f));
  EXPECT_FLOAT_EQ(figure.y, 1.25f);
  FigureControls right;
  right.right = true;
  Put(2, {"......1..."});  // blocks the gliding square's lower row one column right
  ASSERT_TRUE(Step(right, 0.01f));
  EXPECT_EQ(figure.x, 3.0f);
  Put(2, {".........."});
  ASSERT_TRUE(Step(right, 0.01f));
  EXPECT_EQ(figure.x, 4.0f);
}

TEST_F(PluginMovementTest, LandsOnlyWhenAMoveDownFailsSoTheFigureCanStillSlide) {
  ASSERT_TRUE(plugin.Init(&services));
  Put(4, {"....1....."});  // the square (columns 4 and 5) rests on it at row 2
  int steps = 0;
  while (Step() && ++steps < 500) {
  }
  EXPECT_EQ(figure.y, 2.0f);
  // Again, sliding off the ledge between the touch and the next fall step.
  figure.MakeCurrent();
  ASSERT_TRUE(plugin.Init(&services));
  for (int i = 0; i < 55; ++i)
    ASSERT_TRUE(Step());  // one row per second: now at row 2, resting
  EXPECT_EQ(figure.y, 2.0f);
  FigureControls right;
  right.right = true;
  ASSERT_TRUE(Step(right));
  EXPECT_EQ(figure.x, 4.0f);
  ASSERT_TRUE(Step());
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(Step());
  EXPECT_EQ(figure.y, 3.0f);
}

TEST_F(PluginMovementTest, RotationTestsTheFitAndSweepsTheDrawnAngle) {
  figure.SetShape(0);  // the bar: rotation 1 lies in grid row 2
  figure.MakeCurrent();
  ASSERT_TRUE(plugin.Init(&services));
  FigureControls rotate;
  rotate.rotate = true;
  Put(3, {"...1......"});  // in the way of the lying bar
  ASSERT_TRUE(Step(rotate));
  EXPECT_EQ(figure.rotation, 0);
  Put(3, {".........."});
  ASSERT_TRUE(Step(rotate));
  EXPECT_EQ(figure.rotation, 1);
  EXPECT_GT(std::abs(figure.angle), 0.1f);
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(Step());
  EXPECT_EQ(figure.angle, 0.0f);
}

TEST_F(PluginMovementTest, DropGoesToTheLowestFreeRowAndLands) {
  ASSERT_TRUE(plugin.Init(&services));
  Put(15, {"....1....."});
  FigureControls drop;
  drop.drop = true;
  EXPECT_FALSE(Step(drop));
  EXPECT_EQ(figure.y, 13.0f);
}

TEST_F(PluginMovementTest, ColourColumnNeverTurnsAndLeavesDownToTheRollWhenFallingAsABrick) {
  // Rotate, and down while falling as a brick, roll the colours (the manager's business): the
  // column must neither swing nor race down with them. Falling as a ball, down is the plug-in's.
  const struct {
    int fall_type;
    bool down_speeds_it;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall_type);
    host.settings.fall_type = c.fall_type;
    CColorFigure column(false);
    column.CreateNext();
    column.MakeCurrent();
    services.current = &column;
    ASSERT_TRUE(plugin.Init(&services));
    const float start = column.y;
    FigureControls keys;
    keys.rotate = keys.down = true;
    for (int i = 0; i < 25; ++i) {  // 0.5 s at one row per second
      ASSERT_TRUE(Step(keys));
      ASSERT_EQ(column.angle, 0.0f) << "step " << i;
    }
    if (c.down_speeds_it) {
      EXPECT_GT(column.y, start + 5.0f);
    } else {
      EXPECT_EQ(column.y, start);
    }
  }
}

TEST_F(PluginMovementTest, InitRefusesAFigureThatDoesNotFit) {
  Put(1, {"....1....."});
  EXPECT_FALSE(plugin.Init(&services));
}

}  // namespace
