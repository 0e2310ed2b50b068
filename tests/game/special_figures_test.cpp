// The special figures on a hand-driven host: the bomb's states, fall, slide and blast; the
// bounce bomb's contacts, reflections and flight time; the saw's cut and its end at the floor;
// the bad figure's shapes; and the manager making each on request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "game/bad_figure.h"
#include "game/bomb_figure.h"
#include "game/bounce_bomb_figure.h"
#include "game/color_figure.h"
#include "game/saw_figure.h"
#include "game/states.h"
#include "play_fixture.h"

namespace {

// Steps of 1/16 s: every time and distance below adds up exactly.
constexpr float kStep = 0.0625f;

using SpecialFigureTest = PlayTest;

// Fills rows |first|..|last| of every column with blocks of colour 1.
void FillRows(CField& field, int first, int last) {
  for (int row = first; row <= last; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      if (!field.Cell(column, row).IsWall()) field.Cell(column, row).value = 1;
    }
  }
}

std::set<std::pair<int, int>> EmptiedCells(const CField& field) {
  std::set<std::pair<int, int>> out;
  for (int row = 0; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      if (field.Cell(column, row).IsEmpty()) out.emplace(column, row);
    }
  }
  return out;
}

TEST_F(SpecialFigureTest, BombLandsThenBurnsAndExplodesTwoAndAHalfSecondsLater) {
  CBombFigure bomb;
  bomb.MakeCurrent();
  EXPECT_EQ(bomb.x, 3.0f);  // width 10: left of the middle
  EXPECT_EQ(bomb.y, 0.0f);
  EXPECT_EQ(bomb.leftmost, 0);
  EXPECT_EQ(bomb.rightmost, 8);
  // 3 cells a second: row 18, where the 2x2 rests on the floor, is reached after 96 steps.
  int steps = 0;
  while (bomb.state() == CBombFigure::kFalling) {
    host.Advance(kStep);
    ASSERT_TRUE(bomb.Update(false, false, false, false, false));
    ++steps;
  }
  EXPECT_EQ(steps, 96);
  EXPECT_EQ(bomb.y, 18.0f);
  const float landed = host.game_time;

  // Each change exactly at its time, not a step before.
  const struct {
    float after;
    int state;
  } timeline[] = {{0.5f - kStep, CBombFigure::kLanded},
                  {0.5f, CBombFigure::kBurning},
                  {1.5f - kStep, CBombFigure::kBurning},
                  {1.5f, CBombFigure::kFinal},
                  {2.5f - kStep, CBombFigure::kFinal}};
  for (const auto& t : timeline) {
    while (host.game_time < landed + t.after) {
      host.Advance(kStep);
      ASSERT_TRUE(bomb.Update(false, false, false, false, false)) << host.game_time;
    }
    EXPECT_EQ(bomb.state(), t.state) << t.after;
  }
  EXPECT_THAT(host.samples, testing::ElementsAre("bombwait.ogg"));
  host.Advance(kStep);
  EXPECT_FALSE(bomb.Update(false, false, false, false, false));  // 2.5 s: the blast
  EXPECT_THAT(host.samples, testing::ElementsAre("bombwait.ogg", "bombexplode.ogg"));
  EXPECT_THAT(host.stopped_samples, testing::ElementsAre("bombwait.ogg"));
}

TEST_F(SpecialFigureTest, BombFallsEightTimesFasterWhileDownOrDropIsHeld) {
  const struct {
    bool down, drop;
    int steps;  // to land on the floor from row 0
  } cases[] = {{false, false, 96}, {true, false, 12}, {false, true, 12}};
  for (const auto& c : cases) {
    CBombFigure bomb;
    bomb.MakeCurrent();
    int steps = 0;
    while (bomb.state() == CBombFigure::kFalling && steps < 1000) {
      host.Advance(kStep);
      bomb.Update(false, false, false, c.down, c.drop);
      ++steps;
    }
    EXPECT_EQ(steps, c.steps) << c.down << c.drop;
  }
}

// A slide starts only when the 2x2 fits one column over in the next row down, and ends
// exactly one column over.
TEST_F(SpecialFigureTest, BombSlidesOneColumnOnlyWhereTheNextRowLetsIt) {
  const struct {
    bool left;
    const char* row_six;  // what lies in row 6, below the bomb's 2x2 at rows 4 and 5
    float x_after;
  } cases[] = {
      {true, "..........", 2.0f},
      {false, "..........", 4.0f},
      {true, "..1.......", 3.0f},   // column 2 of the next row is taken: no slide left
      {false, ".....1....", 3.0f},  // column 5: no slide right
  };
  for (const auto& c : cases) {
    field.Clear();
    Put(6, {c.row_six});
    CBombFigure::slide = {};
    CBombFigure bomb;
    bomb.MakeCurrent();
    bomb.y = 4.0f;
    host.Advance(kStep);
    bomb.Update(c.left, !c.left, false, false, false);
    for (int i = 0; i < 4; ++i) {  // 20 cells a second: a column in under four steps
      host.Advance(kStep);
      bomb.Update(false, false, false, false, false);
    }
    EXPECT_EQ(bomb.x, c.x_after) << c.row_six << " left " << c.left;
    EXPECT_FALSE(CBombFigure::slide.left || CBombFigure::slide.right);
  }
}

// The blast reaches through every cell a sample within radius 5 of the bomb's top-left cell
// falls into; columns and rows truncate towards zero, so the reach is five cells to the left
// and up but four to the right and down, and the corners of the square stay.
TEST_F(SpecialFigureTest, BombBlastCellsAtTheWellsEdgeAndCorner) {
  const struct {
    int bomb_x, bomb_y;
    int column, row;
    bool destroyed;
  } cases[] = {
      {5, 10, 0, 10, true},  {5, 10, 9, 10, true},  {5, 10, 5, 5, true},  {5, 10, 5, 4, false}, {5, 10, 5, 14, true},
      {5, 10, 5, 15, false}, {5, 10, 0, 5, false},  {5, 10, 8, 13, true}, {0, 18, 0, 19, true}, {0, 18, 4, 18, true},
      {0, 18, 5, 18, false},  // bottom-left corner
      {0, 18, 0, 13, true},  {0, 18, 4, 13, false}, {8, 0, 9, 0, true},   {8, 0, 3, 0, true},   {8, 0, 2, 0, false},
  };
  for (const auto& c : cases) {
    field.Clear();
    FillRows(field, 0, field.size_h - 1);
    CBombFigure bomb;
    bomb.MakeCurrent();
    bomb.x = static_cast<float>(c.bomb_x);
    bomb.y = static_cast<float>(c.bomb_y);
    bomb.Explode();
    EXPECT_EQ(field.Cell(c.column, c.row).IsEmpty(), c.destroyed)
        << "bomb " << c.bomb_x << "," << c.bomb_y << " cell " << c.column << "," << c.row;
    // Nothing above the crater was set falling: the bomb's destruction leaves it hanging.
    EXPECT_EQ(field.Cell(c.bomb_x, 0).fall, 0);
  }
}

TEST_F(SpecialFigureTest, BombBlastSkipsWallsAndDestroysNothingOutsideItsSquare) {
  UseWell("6 6\n300007\n300007\n300007\n300007\n300007\n311117\n");
  FillRows(field, 0, 4);
  CBombFigure bomb;
  bomb.MakeCurrent();
  bomb.x = 1.0f;
  bomb.y = 3.0f;
  bomb.Explode();
  for (int row = 0; row < 6; ++row) {
    EXPECT_TRUE(field.Cell(0, row).IsWall());
    EXPECT_TRUE(field.Cell(5, row).IsWall());
  }
  EXPECT_EQ(EmptiedCells(field).size(), 20u);  // the whole inside was in reach, the walls stand
  EXPECT_FLOAT_EQ(field.collapse_speed, 5.0f);
}

// The probe looks 0.7 cells out in eight directions; the contact's side gives the normal.
TEST_F(SpecialFigureTest, BounceBombProbeFindsWallsAndBlocksAndTheirNormals) {
  UseWell("8 8\n30000007\n30000007\n30000007\n30000007\n30000007\n30000007\n30000007\n31111117\n");
  Put(4, {"...2...."});
  const struct {
    float cx, cy;
    bool contact;
    glm::vec2 normal;
    bool block_gone;
  } cases[] = {
      {1.6f, 2.5f, true, {1.0f, 0.0f}, false},    // the left wall: 0.9 is column 0
      {1.75f, 2.5f, false, {0.0f, 0.0f}, false},  // 1.05 is column 1, still free
      {6.4f, 2.5f, true, {-1.0f, 0.0f}, false},   // the right wall at 7.1
      {4.5f, 6.4f, true, {0.0f, -1.0f}, false},   // the floor below
      {3.5f, 3.5f, true, {0.0f, -1.0f}, true},    // the block below is knocked out
  };
  for (const auto& c : cases) {
    CBounceBombFigure ball;
    glm::vec2 normal(0.0f);
    EXPECT_EQ(ball.Probe(c.cx, c.cy, normal), c.contact) << c.cx << "," << c.cy;
    EXPECT_EQ(normal, c.normal) << c.cx << "," << c.cy;  // untouched without a contact
    EXPECT_EQ(field.Cell(3, 4).IsEmpty(), c.block_gone) << c.cx << "," << c.cy;
  }
  ASSERT_EQ(manager.fragments().fragments().size(), 1u);
  EXPECT_EQ(manager.fragments().fragments()[0].color, 2);
}

TEST_F(SpecialFigureTest, BounceBombReflectsOffAWallAndOffABlock) {
  UseWell("8 8\n30000007\n30000007\n30000007\n30000007\n30000007\n30000007\n30000007\n31111117\n");
  Put(6, {"......5."});  // keeps the well from being empty
  host.rules.bounce_bomb_time = 10.0f;
  const struct {
    glm::vec2 at, direction, reflected;
  } cases[] = {
      {{1.75f, 3.0f}, {-0.6f, 0.8f}, {0.6f, 0.8f}},    // into the left wall
      {{6.25f, 3.0f}, {0.6f, -0.8f}, {-0.6f, -0.8f}},  // into the right wall
      {{3.0f, 6.25f}, {0.6f, 0.8f}, {0.6f, -0.8f}},    // onto the floor
  };
  for (const auto& c : cases) {
    CBounceBombFigure ball;
    ball.MakeCurrent();
    ball.x = c.at.x;
    ball.y = c.at.y;
    ball.direction = c.direction;
    host.samples.clear();
    host.Advance(kStep);
    EXPECT_TRUE(ball.Update(false, false, false, false, false));
    EXPECT_NEAR(ball.direction.x, c.reflected.x, 1e-6f) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(ball.direction.y, c.reflected.y, 1e-6f) << c.at.x << "," << c.at.y;
    ASSERT_FALSE(host.samples.empty());
    EXPECT_THAT(host.samples.front(), testing::AnyOf("bounce1.ogg", "bounce2.ogg", "bounce3.ogg"));
  }

  // A block in the way: knocked out, and the ball turns back up.
  Put(4, {"...1...."});
  CBounceBombFigure ball;
  ball.MakeCurrent();
  ball.x = 3.5f;
  ball.y = 3.25f;
  ball.direction = {0.0f, 1.0f};
  host.Advance(kStep);
  ball.Update(false, false, false, false, false);
  EXPECT_TRUE(field.Cell(3, 4).IsEmpty());
  EXPECT_EQ(ball.direction, glm::vec2(0.0f, -1.0f));
}

// A block walled in where the ball cannot reach keeps the well from being empty.
TEST_F(SpecialFigureTest, BounceBombEndsAfterTheFlightTimeOrAtOnceInAnEmptyWell) {
  UseWell("8 8\n30000007\n30000007\n30000007\n30000007\n30000007\n30000111\n30000107\n31111117\n");
  host.rules.bounce_bomb_time = 2.0f;
  {
    CBounceBombFigure ball;
    ball.MakeCurrent();
    host.Advance(kStep);
    EXPECT_FALSE(ball.Update(false, false, false, false, false));  // nothing to knock out
  }
  field.Cell(6, 6).value = 3;
  CBounceBombFigure ball;
  EXPECT_EQ(ball.flight_time(), 2.0f);
  ball.MakeCurrent();
  const float start = host.game_time;
  while (ball.Update(false, false, false, false, false) && host.game_time < start + 10.0f)
    host.Advance(kStep);
  EXPECT_EQ(host.game_time - start, 2.0f);
  EXPECT_EQ(field.Cell(6, 6).value, 3);
}

TEST_F(SpecialFigureTest, BounceBombEntersRightOfTheMiddleAndTheManagerMakesItOnRequest) {
  manager.Restart();
  manager.RequestBounceBomb();
  RunPlay(1);
  ASSERT_NE(manager.GetNextFigure(), nullptr);
  EXPECT_EQ(manager.GetNextFigure()->kind, kFigureBounceBomb);
  EXPECT_TRUE(manager.NextIsBounceBomb());
  CBounceBombFigure ball;
  ball.MakeCurrent();
  EXPECT_EQ(ball.x, 6.0f);
  EXPECT_EQ(ball.y, 2.5f);
}

// The cut reaches one cell left of and above the saw's top-left cell and three right of and
// below it, clipped to the well.
TEST_F(SpecialFigureTest, SawCutsItsFiveByFiveAreaClippedToTheWell) {
  const struct {
    int x, y;
    int first_column, last_column, first_row, last_row;
  } cases[] = {
      {4, 5, 3, 7, 4, 8},
      {0, 0, 0, 3, 0, 3},
      {8, 18, 7, 9, 17, 19},
  };
  for (const auto& c : cases) {
    field.Clear();
    FillRows(field, 0, field.size_h - 1);
    CSawFigure saw;
    saw.MakeCurrent();
    saw.x = static_cast<float>(c.x);
    saw.y = static_cast<float>(c.y);
    saw.Cut();
    std::set<std::pair<int, int>> expected;
    for (int column = c.first_column; column <= c.last_column; ++column) {
      for (int row = c.first_row; row <= c.last_row; ++row)
        expected.emplace(column, row);
    }
    EXPECT_EQ(EmptiedCells(field), expected) << c.x << "," << c.y;
  }
}

// Blocks never stop the saw; the floor does, and it ends 1.5 s later.
TEST_F(SpecialFigureTest, SawFallsThroughTheStackAndEndsAtTheFloor) {
  FillRows(field, 5, field.size_h - 1);
  CSawFigure saw;
  EXPECT_TRUE(saw.CanPlace(3, 10, -1, -1));  // blocks let it in
  saw.MakeCurrent();
  EXPECT_EQ(saw.x, 3.0f);
  int steps = 0;
  while (saw.state() == CSawFigure::kFalling && steps < 1000) {
    host.Advance(kStep);
    ASSERT_TRUE(saw.Update(false, false, false, false, false));
    ++steps;
  }
  EXPECT_EQ(steps, 58);  // 5 cells a second: past row 18 on the 58th step
  EXPECT_EQ(saw.y, 18.0f);
  EXPECT_EQ(saw.x, 3.0f);
  for (int row = 5; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      const bool in_channel = column >= 2 && column <= 6;
      EXPECT_EQ(field.Cell(column, row).IsEmpty(), in_channel) << column << "," << row;
    }
  }
  const float broke = host.game_time;
  while (saw.Update(false, false, false, false, false) && host.game_time < broke + 10.0f)
    host.Advance(kStep);
  EXPECT_EQ(host.game_time - broke, CSawFigure::kPartFlightTime);
  for (const CSawFigure::Part& part : saw.parts())
    EXPECT_EQ(part.velocity.z, -15.0f);
}

TEST_F(SpecialFigureTest, SawStopsOnlyAtWallCells) {
  UseWell("6 6\n300007\n300007\n300007\n300007\n300007\n311117\n");
  FillRows(field, 2, 4);
  CSawFigure saw;
  const struct {
    int x, y;
    bool fits;
  } cases[] = {{1, 3, true}, {1, 4, false}, {0, 1, false}, {3, 1, true}, {4, 1, false}, {3, -1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(saw.CanPlace(c.x, c.y, -1, -1), c.fits) << c.x << "," << c.y;
}

// Long update steps carry a fast bomb or saw over more than one row: each row crossed is
// tried, so a ledge (blocks for the bomb, walls for the saw) or the well's bottom edge a few
// rows into a step still stops the 2x2 on the last row where it fits, never in or under it.
TEST_F(SpecialFigureTest, FastBombsAndSawsStopAtTheFirstRowThatDoesNotFitInLongSteps) {
  const struct {
    bool saw;
    float dt;    // 1.5 or 2.4 rows a step for the bomb, 2.5 or 4 for the saw
    bool ledge;  // a ledge in row 10, or only the bottom edge of the 20 rows
    float stops_at;
  } cases[] = {
      {false, 0.0625f, true, 8.0f}, {false, 0.1f, true, 8.0f}, {false, 0.1f, false, 18.0f},
      {true, 0.0625f, true, 8.0f},  {true, 0.1f, true, 8.0f},  {true, 0.0625f, false, 18.0f},
      {true, 0.1f, false, 18.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.saw ? "saw" : "bomb") << " steps of " << c.dt << (c.ledge ? " ledge" : ""));
    UseOpenWell(10, 20);
    if (c.ledge) {
      for (int column = 0; column < field.size_w; ++column)
        field.Cell(column, 10).value = c.saw ? -2 : 1;
    }
    CBombFigure bomb;
    CSawFigure saw;
    CFigure& figure = c.saw ? static_cast<CFigure&>(saw) : bomb;
    figure.MakeCurrent();
    const auto falling = [&] {
      return c.saw ? saw.state() == CSawFigure::kFalling : bomb.state() == CBombFigure::kFalling;
    };
    for (int steps = 0; falling() && steps < 100; ++steps) {
      host.Advance(c.dt);
      figure.Update(false, false, false, true, false);
    }
    EXPECT_FALSE(falling());
    EXPECT_EQ(figure.y, c.stops_at);
  }
}

TEST(BadShapesTest, FourShapesInTheEighthColourWithTheirTurns) {
  const struct {
    int rotations;
    int filled;  // cells of rotation 0
    bool rotation_one_turns_positive;
  } expected[] = {{2, 12, false}, {2, 12, false}, {4, 7, true}, {4, 10, true}};
  for (size_t s = 0; s < kBadShapes.size(); ++s) {
    const ShapeInfo& info = kBadShapes[s];
    SCOPED_TRACE(s);
    EXPECT_EQ(info.size, 4);
    EXPECT_EQ(info.colour, 7);
    EXPECT_EQ(info.rotation_count, expected[s].rotations);
    int filled = 0;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c)
        filled += info.Filled(0, r, c) ? 1 : 0;
    }
    EXPECT_EQ(filled, expected[s].filled);
    for (int rotation = 0; rotation < info.rotation_count; ++rotation) {
      const ShapeRotation& entry = info.rotations[static_cast<size_t>(rotation)];
      EXPECT_EQ(entry.pivot_x, 1.5f);
      EXPECT_EQ(entry.pivot_y, 1.5f);
      EXPECT_FLOAT_EQ(entry.base_angle, glm::half_pi<float>() * static_cast<float>(rotation));
      EXPECT_EQ(entry.turn_positive, rotation != 1 || expected[s].rotation_one_turns_positive) << rotation;
    }
  }
  // The hollow square turns into itself; the H turns into a different grid.
  EXPECT_STREQ(kBadShapes[0].rotations[0].grid, kBadShapes[0].rotations[1].grid);
  EXPECT_STRNE(kBadShapes[1].rotations[0].grid, kBadShapes[1].rotations[1].grid);
}

TEST_F(SpecialFigureTest, BadFigureEntersOneRowHigherAndLandsInItsColour) {
  {
    CBadFigure bad;
    bad.SetShape(0);
    bad.MakeCurrent();
    EXPECT_EQ(bad.y, 0.0f);
    EXPECT_EQ(bad.x, 3.0f);
    EXPECT_EQ(bad.kind, kFigureBad);
    bad.y = 16.0f;
    bad.Land();
  }
  EXPECT_EQ(field.Cell(3, 16).value, 7);
  EXPECT_EQ(field.Cell(4, 17).value, -1);  // the hollow middle
  EXPECT_EQ(field.Cell(6, 19).value, 7);
  EXPECT_THAT(LogText(), testing::HasSubstr("Figures:bad MakeCurrent"));
  EXPECT_THAT(LogText(), testing::HasSubstr("Figures: badestructor"));
}

TEST_F(SpecialFigureTest, TheManagerMakesEachRequestedFigureForTheGameType) {
  constexpr auto kBomb = [](CFiguresManager& m) { m.RequestBomb(); };
  constexpr auto kSaw = [](CFiguresManager& m) { m.RequestSaw(); };
  constexpr auto kBad = [](CFiguresManager& m) { m.RequestBadFigure(); };
  const struct {
    int game_type;
    void (*request)(CFiguresManager&);
    int kind;
  } cases[] = {
      {0, kBomb, kFigureBombOrSaw}, {0, kSaw, kFigureBombOrSaw}, {0, kBad, kFigureBad},
      {2, kBad, kFigureBad},        {1, kBad, kFigureColor},
  };
  for (const auto& c : cases) {
    host.settings.game_type = c.game_type;
    manager.Restart();
    c.request(manager);
    RunPlay(1);
    ASSERT_NE(manager.GetNextFigure(), nullptr);
    EXPECT_EQ(manager.GetNextFigure()->kind, c.kind) << c.game_type;
  }
  host.settings.game_type = 0;
  manager.Restart();
  manager.RequestBomb();
  RunPlay(1);
  EXPECT_NE(dynamic_cast<CBombFigure*>(manager.GetNextFigure()), nullptr);
  manager.RequestSaw();
  RunPlay(1);
  EXPECT_NE(dynamic_cast<CSawFigure*>(manager.GetNextFigure()), nullptr);
}

// A bomb made by the manager falls, lands, explodes and leaves; the next figure comes after
// the field has settled, and the hit score is not added for it.
TEST_F(SpecialFigureTest, ABombRunsThroughTheManagerToTheNextFigure) {
  host.rules.figure_hit_score = 7;
  manager.Restart();
  host.fired[kActionDrop] = true;
  RunPlay(1);  // the first figure lands
  host.fired[kActionDrop] = false;
  manager.RequestBomb();
  RunPlay(2);
  ASSERT_NE(manager.GetCurrentFigure(), nullptr);
  ASSERT_EQ(manager.GetNextFigure()->kind, kFigureBombOrSaw);
  host.fired[kActionDrop] = true;
  RunPlay(1);  // the next block figure lands, the bomb enters
  host.fired[kActionDrop] = false;
  int guard = 0;
  while ((!manager.GetCurrentFigure() || manager.GetCurrentFigure()->kind != kFigureBombOrSaw) && ++guard < 100)
    RunPlay(1);
  ASSERT_LT(guard, 100);
  const int score = host.score;
  const auto blocks = [&] {
    int count = 0;
    for (int row = 0; row < field.size_h; ++row) {
      for (int column = 0; column < field.size_w; ++column)
        count += field.Cell(column, row).IsBlock() ? 1 : 0;
    }
    return count;
  };
  const int before = blocks();
  ASSERT_GT(before, 0);
  guard = 0;
  while (manager.GetCurrentFigure() && manager.GetCurrentFigure()->kind == kFigureBombOrSaw && ++guard < 1000)
    RunPlay(1, kStep);
  EXPECT_LT(guard, 1000);
  EXPECT_EQ(host.score, score);
  EXPECT_THAT(host.samples, testing::Contains("bombexplode.ogg"));
  EXPECT_LT(blocks(), before);
}

}  // namespace
