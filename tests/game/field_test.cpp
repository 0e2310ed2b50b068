#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/gtc/constants.hpp>

#include "game/row_math.h"
#include "game/states.h"
#include "play_fixture.h"
#include "render/camera.h"
#include "render/graphics_engine_device.h"

namespace {

using FieldTest = PlayTest;

int Blocks(const CField& field) {
  int n = 0;
  for (int r = 0; r < field.size_h; ++r) {
    for (int c = 0; c < field.size_w; ++c)
      n += field.Cell(c, r).IsBlock();
  }
  return n;
}

TEST_F(FieldTest, MatrixCharactersBecomeEmptyCellsAndWallCodes) {
  UseWell("3 2\n0a1\n 9 2\n0");
  ASSERT_EQ(field.size_w, 3);
  ASSERT_EQ(field.size_h, 2);
  EXPECT_EQ(field.Cell(0, 0).value, -1);
  EXPECT_EQ(field.Cell(1, 0).value, 47 - 'a');
  EXPECT_EQ(field.Cell(2, 0).value, -2);
  EXPECT_EQ(field.Cell(0, 1).value, -10);
  EXPECT_EQ(field.Cell(1, 1).value, -3);
  EXPECT_EQ(field.Cell(2, 1).value, -1);
}

TEST_F(FieldTest, BrokenMatrixFilesAreLoggedAndKeepTheGrid) {
  UseWell("2 2\n1001");
  const struct {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* log;
  } cases[] = {
      {"missing", nullptr, "Error, couldn't read the field size from"},
      {"no size", "x y 00", "Error, couldn't read the field size from"},
      {"zero width", "0 5", "Error, couldn't read the field size from"},
      {"huge", "100000 100000 0", "Error, couldn't read the field size from"},
      {"short", "2 2\n000", "Error, the field matrix in"},
      {"cell below the wall codes", "2 1\n0.", "Error, bad field cell '.' in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / (std::string(c.name) + ".txt");
    if (c.text) testing_support::WriteFile(path, c.text);
    EXPECT_FALSE(field.Create(path.c_str()));
    EXPECT_THAT(LogText(), testing::HasSubstr(std::string(c.log)));
    EXPECT_EQ(field.size_w, 2);
    EXPECT_EQ(field.size_h, 2);
    EXPECT_EQ(field.Cell(0, 0).value, -2);
    EXPECT_EQ(field.Cell(1, 1).value, -2);
  }
}

// Ten by twenty open cells between the side walls, on a floor with its two corners.
TEST_F(FieldTest, ShippedWellIsTenByTwentyBetweenFrameWallsOnAFloor) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  const std::string path = std::string(game_dir) + "/" + CField::kMatrixFile;
  ASSERT_TRUE(field.Create(path.c_str()));
  ASSERT_EQ(field.size_h, 21);
  ASSERT_EQ(field.size_w, 12);
  for (int row = 0; row < 20; ++row) {
    EXPECT_EQ(field.Cell(0, row).value, -2);
    EXPECT_EQ(field.Cell(11, row).value, -6);
    for (int column = 1; column <= 10; ++column)
      EXPECT_TRUE(field.Cell(column, row).IsEmpty());
  }
  EXPECT_EQ(field.Cell(0, 20).value, -9);
  for (int column = 1; column <= 10; ++column)
    EXPECT_EQ(field.Cell(column, 20).value, -8);
  EXPECT_EQ(field.Cell(11, 20).value, -7);
}

TEST_F(FieldTest, OnlyWallClosedFullRunsAreLines) {
  UseWell("7 4\n1001001\n1001001\n1000000\n1001001\n");
  const int scores[5] = {40, 100, 300, 1200, 2000};
  for (int i = 0; i < 5; ++i)
    host.rules.line_scores[i] = scores[i];
  Put(0, {"x11x11x", "x11x.1x", "x111111", "x11x11x"});
  field.ScanForSimpleGame();
  EXPECT_EQ(host.lines, 2 + 1 + 2);  // row 3: two segments; row 1: the full left one; row 2: open at the end
  EXPECT_TRUE(field.Cell(1, 3).destroying && field.Cell(5, 3).destroying);
  EXPECT_TRUE(field.Cell(1, 1).destroying);
  EXPECT_FALSE(field.Cell(5, 1).destroying);
  for (int column = 1; column < 7; ++column)
    EXPECT_FALSE(field.Cell(column, 2).destroying) << column;
  EXPECT_EQ(host.score, 2000);  // one score for the five lines of one scan
}

TEST_F(FieldTest, OpenRowNeverCountsAndNeverKeepsTheFieldBusy) {
  UseWell("4 1\n1000\n");
  Put(0, {"x123"});
  field.ScanForSimpleGame();
  EXPECT_EQ(host.lines, 0);
  EXPECT_FALSE(field.IsBusy());
}

TEST_F(FieldTest, LineScoresAndMessagesByLineCount) {
  for (int i = 0; i < 5; ++i)
    host.rules.line_scores[i] = (i + 1) * 1000;
  for (int lines = 1; lines <= 6; ++lines) {
    SCOPED_TRACE(lines);
    UseWell("4 6\n1001\n1001\n1001\n1001\n1001\n1001\n");
    host.score = host.lines = 0;
    host.texts.clear();
    host.samples.clear();
    for (int row = 6 - lines; row < 6; ++row)
      Put(row, {"x12x"});
    field.ScanForSimpleGame();
    const int expected = std::min(lines, 5) * 1000;
    EXPECT_EQ(host.score, expected);
    EXPECT_EQ(host.lines, lines);
    if (lines < 3) {
      EXPECT_TRUE(host.texts.empty());
      EXPECT_TRUE(host.samples.empty());
      continue;
    }
    ASSERT_EQ(host.texts.size(), 2u);
    EXPECT_THAT(host.texts[0].text, testing::AnyOf("outstanding !", "impressive!", "excellent !"));
    EXPECT_EQ(host.texts[1].text, "bonus: " + std::to_string(expected));
    // The praise comes in, and the bonus leaves, beyond the left edge: neither shows there, by
    // the panel's "next: ".
    const FlyingText &praise = host.texts[0], &bonus = host.texts[1];
    EXPECT_LE(praise.x[0] + FlyingTextWidth(praise.text, praise.letter_w), 0.0f);
    EXPECT_LE(bonus.x[2] + FlyingTextWidth(bonus.text, bonus.letter_w), 0.0f);
    EXPECT_THAT(host.samples, testing::ElementsAre(testing::AnyOf("voice1.ogg", "voice2.ogg", "voice3.ogg")));
  }
}

TEST_F(FieldTest, NoScanWhileBlocksFall) {
  UseWell("4 2\n1001\n1001\n");
  Put(0, {"x1.x", "x12x"});
  field.Cell(1, 0).fall = 1;
  field.ScanForSimpleGame();
  EXPECT_EQ(host.lines, 0);
  EXPECT_TRUE(field.IsBusy());
  EXPECT_FALSE(field.IsSettled());
}

TEST_F(FieldTest, BlocksFallIntoGapsAtTheCollapseSpeed) {
  UseOpenWell(2, 4);
  Put(0, {"1.", "2.", "..", "33"});
  field.ComputeFalls(5.0f);
  EXPECT_EQ(field.Cell(0, 0).fall, 1);
  EXPECT_EQ(field.Cell(0, 1).fall, 1);
  EXPECT_EQ(field.Cell(1, 3).fall, 0);
  RunField(0.17f);  // 0.96 / 5 = 0.192 s per row
  EXPECT_EQ(field.Cell(0, 0).value, 1);
  EXPECT_GT(field.Cell(0, 0).fall_progress, 0.8f);
  RunField(0.04f);
  EXPECT_TRUE(field.IsSettled());
  EXPECT_EQ(field.Cell(0, 0).value, -1);
  EXPECT_EQ(field.Cell(0, 1).value, 1);
  EXPECT_EQ(field.Cell(0, 2).value, 2);
  EXPECT_EQ(field.Cell(0, 3).value, 3);
}

TEST_F(FieldTest, DestroyCellDropsTheColumnAboveOnlyWhenAsked) {
  UseOpenWell(2, 3);
  Put(0, {"1.", "2.", "33"});
  field.DestroyCell(1, 0, true);  // empty: nothing
  field.DestroyCell(0, 2, false);
  EXPECT_EQ(field.Cell(0, 2).value, -1);
  EXPECT_EQ(field.Cell(0, 1).fall, 0);
  field.DestroyCell(0, 1, true);
  EXPECT_EQ(field.Cell(0, 0).fall, 1);
  EXPECT_EQ(field.Cell(1, 2).fall, 0);
}

TEST_F(FieldTest, DestroyersClearMarkedLinesAndTheBlocksAboveComeDown) {
  UseWell("5 5\n10001\n10001\n10001\n10001\n10001\n");
  Put(2, {"x5..x", "x123x", "x456x"});
  field.ScanForSimpleGame();
  ASSERT_EQ(host.lines, 2);
  EXPECT_TRUE(field.IsBusy());
  RunField(10.0f);
  EXPECT_FALSE(field.IsBusy());
  EXPECT_EQ(Blocks(field), 1);
  EXPECT_EQ(field.Cell(1, 4).value, 5);
}

TEST_F(FieldTest, NothingUpdatesWhileTheMenuIsShown) {
  UseWell("4 3\n1001\n1001\n1001\n");
  Put(0, {"x1.x", "x..x", "x23x"});
  field.Cell(1, 0).fall = 1;
  field.BeginFlip();
  host.menu = CStates::kMenuShown;
  RunField(3.0f);
  EXPECT_EQ(field.Cell(1, 0).fall_progress, 0.0f);
  EXPECT_EQ(field.Cell(1, 0).wobble, glm::vec3(0.0f));
  EXPECT_FALSE(field.Cell(1, 2).destroying);
  EXPECT_TRUE(field.flipping);
  EXPECT_EQ(field.spin_kind, 0);
}

TEST_F(FieldTest, FlipMirrorsOnceAtHalfWayAndDropsFromFiftyFivePercent) {
  UseWell("4 4\n1001\n1001\n1001\n1001\n");
  Put(0, {"x1.x", "x..x", "x2.x", "x..x"});
  field.flip_pending = true;
  field.BeginFlip();
  EXPECT_FALSE(field.flip_pending);
  int mirrors = 0;
  bool dropped_early = false;
  int top = 0;  // row of the block that started at the top
  for (int step = 1; step <= 110; ++step) {
    host.Advance(0.02f);
    field.Update();
    const float f = host.game_time * 0.5f;
    const int now_top = field.Cell(1, 0).value == 1 ? 0 : field.Cell(1, 3).value == 1 ? 3 : top;
    if (now_top != top) ++mirrors;
    top = now_top;
    if (f < 0.549f && field.collapse_speed == 15.0f) dropped_early = true;
    if (f < 0.499f) {
      EXPECT_EQ(top, 0);
    }
    if (f >= 0.55f && f - 0.01f < 0.55f) {
      EXPECT_EQ(field.collapse_speed, 15.0f);
      EXPECT_EQ(field.Cell(1, 1).fall, 1);  // the mirrored block 2 drops onto the new bottom
    }
  }
  EXPECT_EQ(mirrors, 1);
  EXPECT_FALSE(dropped_early);
  EXPECT_FALSE(field.flipping);
  EXPECT_EQ(field.flip_angles.x, 0.0f);
  EXPECT_EQ(field.Cell(1, 3).value, 1);
  EXPECT_EQ(field.Cell(1, 2).value, 2);
}

TEST_F(FieldTest, AFlipMirrorsTheOpenCellsAndLeavesTheWallsAndTheFloorInPlace) {
  // A floor row with its corners, and a ledge wall in the last open column: each column's open
  // run between walls turns over by itself. No row is ever full.
  UseWell("5 5\n30007\n30017\n30007\n30007\n81116\n");
  Put(0, {"x.25x", "x1.xx", "x...x", "x3..x"});
  field.BeginFlip();
  RunField(1.02f);  // just past half-way: mirrored, not yet dropped
  EXPECT_EQ(field.Cell(1, 0).value, 3);
  EXPECT_EQ(field.Cell(1, 2).value, 1);
  EXPECT_EQ(field.Cell(2, 3).value, 2);
  EXPECT_EQ(field.Cell(2, 0).value, -1);
  EXPECT_EQ(field.Cell(3, 0).value, 5);  // alone above the ledge
  EXPECT_EQ(field.Cell(3, 1).value, -2);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(field.Cell(0, row).value, -4) << row;
    EXPECT_EQ(field.Cell(4, row).value, -8) << row;
  }
  const int floor[5] = {-9, -2, -2, -2, -7};
  for (int column = 0; column < 5; ++column)
    EXPECT_EQ(field.Cell(column, 4).value, floor[column]) << column;
  RunField(2.0f);
  EXPECT_FALSE(field.flipping);
  EXPECT_TRUE(field.IsSettled());
  EXPECT_EQ(field.Cell(1, 3).value, 1);  // dropped onto the floor
  EXPECT_EQ(field.Cell(1, 2).value, 3);  // and onto it
  EXPECT_EQ(field.Cell(2, 3).value, 2);
  EXPECT_EQ(field.Cell(3, 0).value, 5);  // held by the ledge
  EXPECT_EQ(Blocks(field), 4);
}

TEST_F(FieldTest, AFlipTheMenuInterruptedStillMirrorsAndDrops) {
  // The menu opens before the mirror, or after it but before the drop, and stays open until
  // the flip's two seconds of engine time are over.
  for (const float opened_at : {0.3f, 0.52f}) {
    SCOPED_TRACE(opened_at);
    UseWell("4 4\n1001\n1001\n1001\n1001\n");
    Put(0, {"x1.x", "x..x", "x2.x", "x..x"});
    host.game_time = 0.0f;
    field.BeginFlip();
    RunField(opened_at * 2.0f);
    host.menu = CStates::kMenuShown;
    RunField(3.0f);
    host.menu = CStates::kMenuHidden;
    RunField(1.0f);
    EXPECT_FALSE(field.flipping);
    EXPECT_EQ(field.flip_angles.x, 0.0f);
    EXPECT_TRUE(field.IsSettled());
    EXPECT_EQ(field.Cell(1, 3).value, 1);
    EXPECT_EQ(field.Cell(1, 2).value, 2);
    EXPECT_EQ(Blocks(field), 2);
  }
}

TEST_F(FieldTest, ABlockReachingTheBottomRowWithFallLeftOverComesToRest) {
  // A well without a floor row ends at the grid's edge. Cuts in quick succession, as bombs and
  // saws make them, count the falls again for blocks already on their way: the top block gets
  // five rows to fall where three are free.
  UseOpenWell(1, 4);
  Put(0, {"1", "2", ".", "3"});
  field.DestroyCell(0, 1, false);
  field.ComputeFalls(5.0f);
  field.DestroyCell(0, 3, false);
  field.ComputeFalls(5.0f);
  ASSERT_EQ(field.Cell(0, 0).fall, 5);
  RunField(3.0f);
  EXPECT_EQ(field.Cell(0, 3).value, 1);
  EXPECT_EQ(field.Cell(0, 3).fall, 0);
  EXPECT_TRUE(field.IsSettled());
  EXPECT_FALSE(field.IsBusy());
}

TEST_F(FieldTest, ColourRunsScoreByCellsCountedOnce) {
  host.settings.game_type = 1;
  UseOpenWell(5, 5);
  // An L of five: a vertical and a horizontal run of three sharing the corner.
  Put(2, {"2....", "2....", "22213"});
  manager.color_chain_stage = 0;
  EXPECT_TRUE(field.ScanForColorGame());
  EXPECT_EQ(host.score, 60);
  EXPECT_EQ(manager.color_chain_stage, 1);
  EXPECT_FALSE(field.Cell(3, 4).destroying);

  UseOpenWell(5, 5);
  host.score = 0;
  Put(2, {"..1..", "..31.", "3.231"});  // a diagonal of 1s on supporting blocks
  manager.color_chain_stage = 2;
  EXPECT_TRUE(field.ScanForColorGame());
  EXPECT_EQ(host.score, 15 + 100);
  EXPECT_EQ(manager.color_chain_stage, 3);
  EXPECT_TRUE(field.ScanForColorGame());  // busy with the marked run
  EXPECT_FALSE(field.Cell(0, 4).destroying);
}

TEST_F(FieldTest, CellPositionsFollowTheWellsTurnForRowVectors) {
  UseOpenWell(12, 20);
  field.tilt = glm::vec3(glm::pi<float>(), 0.0f, 0.0f);  // pitch: the well's rows run downwards
  field.position = glm::vec3(0.0f, 0.0f, 16.0f);
  field.Update();
  const glm::vec3 p = field.CellWorldPosition(0, 0);
  EXPECT_NEAR(p.x, -5.28f, 1e-4f);
  EXPECT_NEAR(p.y, 9.12f, 1e-4f);
  EXPECT_NEAR(p.z, 16.0f, 1e-4f);

  field.tilt = glm::vec3(0.0f, glm::half_pi<float>(), 0.0f);  // yaw about y, left-handed
  field.position = glm::vec3(0.0f);
  field.Update();
  const glm::vec3 q = field.CellWorldPosition(11, 10);  // local (5.28, 0.48, 0)
  EXPECT_NEAR(q.x, 0.0f, 1e-4f);
  EXPECT_NEAR(q.y, 0.48f, 1e-4f);
  EXPECT_NEAR(q.z, -5.28f, 1e-4f);
}

TEST_F(FieldTest, FeedbackTiltsTowardsTheDropAngleWithoutPassingIt) {
  host.feedback.down_speed = 1.0f;
  host.feedback.down_angle = 0.25f;
  host.feedback.down_store = 0.5f;
  field.base_pitch = glm::pi<float>();
  field.tilt.x = field.base_pitch;
  host.frame_time = 0.1f;
  field.Feedback(0, true);
  EXPECT_NEAR(field.tilt.x - field.base_pitch, 0.1f, 1e-5f);
  for (int i = 0; i < 5; ++i)
    field.Feedback(0, true);
  EXPECT_FLOAT_EQ(field.tilt.x - field.base_pitch, 0.25f);
  field.Feedback(0, false);
  EXPECT_NEAR(field.tilt.x - field.base_pitch, 0.2f, 1e-5f);
  for (int i = 0; i < 10; ++i)
    field.Feedback(0, false);
  EXPECT_FLOAT_EQ(field.tilt.x, field.base_pitch);
}

// The shipped well, floor and frame included, lies wholly in the engine's camera once it has
// flown in: upright and at the farthest the player's moves lean it.
TEST_F(FieldTest, TheShippedWellWithItsFloorIsWhollyInView) {
  const std::string matrix = std::string(std::getenv("CUBRIX_GAME_DIR")) + "/" + CField::kMatrixFile;
  ASSERT_TRUE(field.Create(matrix.c_str()));
  field.Clear();
  field.StartIntro();
  host.Advance(CField::kIntroTime);
  EXPECT_FALSE(field.StepIntro());
  const CGraphicsDevice engine;  // its camera as the engine starts it
  const glm::mat4 view_projection = engine.camera()->projection() * engine.camera()->view();
  const glm::vec2 half = glm::vec2(field.size_w, field.size_h) * (field.block_size + field.block_gap) * 0.5f;
  float highest = 0.0f;  // the largest screen coordinate a corner reaches, 1 at the window's edge
  for (const float pitch : {0.0f, 0.05f, -0.05f}) {  // feedback_down_angle, as the rule script sets it
    for (const float yaw : {0.0f, 0.07f, -0.07f}) {  // feedback_rotate_angle
      field.tilt = glm::vec3(field.base_pitch + pitch, yaw, 0.0f);
      host.Advance(0.02f);
      field.Update();
      for (int corner = 0; corner < 8; ++corner) {
        // The frame's bars reach 0.55 in front of and behind the cells.
        const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
        const glm::vec3 at = rowmath::TransformCoord(sign * glm::vec3(half, 0.55f), field.world);
        const glm::vec4 clip = view_projection * glm::vec4(at, 1.0f);
        highest = std::max({highest, std::abs(clip.x / clip.w), std::abs(clip.y / clip.w)});
      }
    }
  }
  EXPECT_LT(highest, 1.0f);
}

TEST_F(FieldTest, IntroAndOutroTakeTwoSeconds) {
  field.StartIntro();
  EXPECT_EQ(field.position, glm::vec3(0.0f, 0.0f, -3.0f));
  host.Advance(1.0f);
  EXPECT_TRUE(field.StepIntro());
  EXPECT_NEAR(field.position.z, (CField::kRestPosition.z - 3.0f) * 0.5f, 1e-4f);
  host.Advance(1.0f);
  EXPECT_FALSE(field.StepIntro());
  EXPECT_EQ(field.position, CField::kRestPosition);
  field.StartOutro();
  host.Advance(2.5f);
  EXPECT_FALSE(field.StepOutro());
  EXPECT_EQ(field.tilt, glm::vec3(0.0f));
}

}  // namespace
