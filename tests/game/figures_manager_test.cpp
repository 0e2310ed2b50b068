/*
 * Checks how CFiguresManager picks and brings in figures, how CFigureInput turns keys and the
 * mouse into FigureControls, and how CFigureServices behaves with and without a current figure.
 * Most tests use the PlayTest fixture. Its host holds the game, menu, time, keys and fired
 * actions. Its field can be filled with Put, and RunPlay advances the manager one step at a time.
 * Input is tested on its own through Read, RefreshLockout, LockIfHeld and ApplyLockout. The
 * manager's transitions are tested through what the current figure, the preview, the pending
 * flags, the score and the log show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/figure_input.h"
#include "game/simple_figure.h"
#include "game/states.h"
#include "platform/input/key_numbers.h"
#include "play_fixture.h"

namespace {

using Kind = CFiguresManager::NextKind;
using FiguresManagerTest = PlayTest;
using platform::input::kKeySpace;

// TakeNextKind clears one pending flag per call, in the fixed order bomb, saw, bounce bomb, bad
// figure. Once none is left it gives the game type's own figure, so five calls on all four flags
// give the four specials and then kSimple for type 0.
TEST(NextFigureTest, PendingFiguresComeBeforeTheGameTypesOwnInTheirOrder) {
  CFiguresManager::Pending all{true, true, true, true};
  const Kind order[] = {Kind::kBomb, Kind::kSaw, Kind::kBounceBomb, Kind::kBadFigure, Kind::kSimple};
  for (Kind expected : order)
    EXPECT_EQ(CFiguresManager::TakeNextKind(all, 0), expected);
  EXPECT_FALSE(all.Any());

  // A pending bad figure outranks the game type. Type 1 gets its own bad colour figure, while
  // types 0 and 2 both get kBadFigure.
  const struct {
    int game_type;
    bool bad;
    Kind expected;
  } cases[] = {
      {0, false, Kind::kSimple},   {1, false, Kind::kColor},         {2, false, Kind::kPentix},
      {0, true, Kind::kBadFigure}, {1, true, Kind::kBadColorFigure}, {2, true, Kind::kBadFigure},
  };
  for (const auto& c : cases) {
    CFiguresManager::Pending pending;
    pending.bad_figure = c.bad;
    EXPECT_EQ(CFiguresManager::TakeNextKind(pending, c.game_type), c.expected) << c.game_type << " " << c.bad;
    // The flag that was taken is cleared, so a single pending request leaves nothing behind.
    EXPECT_FALSE(pending.Any());
  }
}

// Restart also drops earlier requests such as this saw. The falling figure enters at row 1 and the
// preview is flagged is_next.
TEST_F(FiguresManagerTest, RestartBringsAFallingFigureAndAPreview) {
  manager.RequestSaw();
  manager.Restart();
  ASSERT_NE(manager.GetCurrentFigure(), nullptr);
  ASSERT_NE(manager.GetNextFigure(), nullptr);
  EXPECT_FALSE(manager.GetCurrentFigure()->is_next);
  EXPECT_TRUE(manager.GetNextFigure()->is_next);
  EXPECT_FALSE(manager.pending().Any());
  EXPECT_EQ(manager.GetCurrentFigure()->y, 1.0f);
}

TEST_F(FiguresManagerTest, NothingHappensWithoutAGameWithTheMenuShownOrDuringAFlip) {
  manager.Restart();
  const CFigure* current = manager.GetCurrentFigure();
  // Drop fires on every step, so the figure would land at once if the manager ran. The three
  // situations are no game, the menu shown, and a flip under way. In each one the same figure
  // stays current and the bomb request stays pending.
  host.fired[kActionDrop] = true;
  for (int situation = 0; situation < 3; ++situation) {
    host.game = situation == 0 ? CStates::kNoGame : CStates::kGameInProgress;
    host.menu = situation == 1 ? CStates::kMenuShown : CStates::kMenuHidden;
    field.flipping = situation == 2;
    manager.RequestBomb();
    RunPlay(1);
    EXPECT_EQ(manager.GetCurrentFigure(), current) << situation;
    EXPECT_TRUE(manager.pending().bomb) << situation;
  }
}

// One step with drop fired lands the figure and adds figure_hit_score once. No figure is current
// for that step. The next step, with the field idle, brings the next figure in at row 1.
TEST_F(FiguresManagerTest, LandingScoresTheHitAndTheNextFigureEntersWhenTheFieldIsIdle) {
  host.rules.figure_hit_score = 7;
  manager.Restart();
  host.fired[kActionDrop] = true;
  RunPlay(1);
  EXPECT_EQ(manager.GetCurrentFigure(), nullptr);  // at least one step without a figure
  EXPECT_EQ(host.score, 7);
  EXPECT_FALSE(field.IsEmpty());
  host.fired[kActionDrop] = false;
  RunPlay(1);
  ASSERT_NE(manager.GetCurrentFigure(), nullptr);
  EXPECT_EQ(manager.GetCurrentFigure()->y, 1.0f);
  EXPECT_THAT(LogText(), testing::HasSubstr("CFiguresManager step11"));
}

// After the landing, a flip that is pending starts before any entry, resets color_chain_stage to 0
// and keeps the current slot empty until the flip and the fall of the blocks are over.
TEST_F(FiguresManagerTest, APendingFlipStartsBeforeTheNextFigureEnters) {
  manager.Restart();
  host.fired[kActionDrop] = true;
  RunPlay(1);
  field.flip_pending = true;
  manager.color_chain_stage = 4;
  RunPlay(1);
  EXPECT_TRUE(field.flipping);
  EXPECT_EQ(manager.color_chain_stage, 0);
  EXPECT_EQ(manager.GetCurrentFigure(), nullptr);
  host.fired[kActionDrop] = false;
  RunPlay(200);  // 2 s of flip, then the blocks drop to the new bottom
  EXPECT_FALSE(field.flipping);
  EXPECT_NE(manager.GetCurrentFigure(), nullptr);
}

// Each step turns one pending request into the preview. The requests were made as bad figure,
// bomb, saw, but they are served in TakeNextKind's order: bomb, then saw, then bad figure.
TEST_F(FiguresManagerTest, RequestedFiguresReplaceThePreviewOnePerStep) {
  manager.Restart();
  manager.RequestBadFigure();
  manager.RequestBomb();
  manager.RequestSaw();
  RunPlay(1);
  EXPECT_FALSE(manager.pending().bomb);
  EXPECT_TRUE(manager.pending().saw && manager.pending().bad_figure);
  RunPlay(1);
  EXPECT_FALSE(manager.pending().saw);
  EXPECT_TRUE(manager.pending().bad_figure);
  RunPlay(1);
  EXPECT_FALSE(manager.pending().Any());
  EXPECT_NE(manager.GetNextFigure(), nullptr);
}

// Rows 1 to 3 are filled, but column 0 is set to -1 so that no line counts as full and none is
// cleared. The next figure then has no room at row 1.
TEST_F(FiguresManagerTest, AFigureThatCannotEnterEndsTheGameWithBothSlotsEmpty) {
  manager.Restart();
  host.fired[kActionDrop] = true;
  RunPlay(1);  // lands; the field is still empty above it
  for (int row = 1; row <= 3; ++row)
    Put(row, {"1111111111"});
  for (int row = 1; row <= 3; ++row)
    field.Cell(0, row).value = -1;  // no full lines
  host.fired[kActionDrop] = false;
  RunPlay(1);
  // Game over is reported only once, and both slots stay empty on later steps.
  EXPECT_EQ(host.game_overs, 1);
  EXPECT_EQ(manager.GetCurrentFigure(), nullptr);
  EXPECT_EQ(manager.GetNextFigure(), nullptr);
  RunPlay(3);  // the game is over: nothing more happens
  EXPECT_EQ(host.game_overs, 1);
  EXPECT_EQ(manager.GetNextFigure(), nullptr);
}

// The drop key is still held when the figure lands, so the lock is set. It keeps the next figure
// from being dropped at once.
TEST_F(FiguresManagerTest, SpaceHeldAcrossALandingDoesNotDropTheNextFigure) {
  manager.Restart();
  host.keys[kKeySpace] = true;
  host.fired[kActionDrop] = true;  // a held key with no repeat delay fires every step
  RunPlay(1);
  ASSERT_EQ(manager.GetCurrentFigure(), nullptr);
  EXPECT_TRUE(manager.input().locked());
  RunPlay(1);  // the next figure enters at 0.04 s; the lock counts from the step after
  ASSERT_NE(manager.GetCurrentFigure(), nullptr);
  while (manager.GetCurrentFigure() && host.game_time < 2.0f)
    RunPlay(1);
  // The figure enters at 0.04 s and the lock starts on the following step, 0.06 s. It runs 0.5 s,
  // so the drop comes at about 0.56 s, within one step either way.
  EXPECT_NEAR(host.game_time, 0.06f + 0.5f, 0.021f);  // dropped once the lock's 0.5 s were over

  // Two more steps land that figure and bring in another, which is locked again. Releasing the key
  // ends the lock on the very next Read, and a fresh drop then lands it.
  RunPlay(2);  // the next figure, locked again; releasing frees it at once
  ASSERT_NE(manager.GetCurrentFigure(), nullptr);
  EXPECT_TRUE(manager.input().locked());
  host.keys[kKeySpace] = false;
  host.fired[kActionDrop] = false;
  RunPlay(1);
  EXPECT_FALSE(manager.input().locked());
  host.fired[kActionDrop] = true;
  RunPlay(1);
  EXPECT_EQ(manager.GetCurrentFigure(), nullptr);
}

// With the drop key held, ApplyLockout always clears drop. It clears down in game types 0 and 2
// but keeps it in type 1, and it never touches left, right or rotate.
TEST_F(FiguresManagerTest, LockoutKeepsDownInTheColourGame) {
  for (int game_type : {0, 1, 2}) {
    host.settings.game_type = game_type;
    CFigureInput input;
    host.keys[kKeySpace] = true;
    input.RefreshLockout();
    input.LockIfHeld();
    FigureControls c{true, true, true, true, true};
    input.ApplyLockout(c);
    EXPECT_FALSE(c.drop);
    EXPECT_EQ(c.down, game_type == 1) << game_type;
    EXPECT_TRUE(c.left && c.right && c.rotate);
  }
}

// Steps of mouse dx add up until they go past the threshold. Here 10 + 4 = 14 is not enough, and a
// further 2 makes 16, which moves right and resets the sum to 0 rather than 1. Exactly -15 does
// not move, but -15.01 does.
TEST_F(FiguresManagerTest, MouseStepsLeftAndRightThroughItsAccumulator) {
  host.settings.control_device = 1;
  host.settings.mouse_sen = 0.5f;  // threshold 15
  CFigureInput input;
  const struct {
    float dx;
    bool left, right;
    float kept;
  } steps[] = {
      {10.0f, false, false, 10.0f},   {4.0f, false, false, 14.0f}, {2.0f, false, true, 0.0f},
      {-40.0f, true, false, 0.0f},  // one step gives at most one move; the excess is dropped
      {-15.0f, false, false, -15.0f}, {-0.01f, true, false, 0.0f},
  };
  for (const auto& s : steps) {
    host.mouse_dx = s.dx;
    const FigureControls c = input.Read();
    EXPECT_EQ(c.left, s.left) << s.dx;
    EXPECT_EQ(c.right, s.right) << s.dx;
    EXPECT_FLOAT_EQ(input.mouse_accumulator(), s.kept) << s.dx;
  }
  // With the keyboard as the control device, mouse motion is ignored and the sum is cleared.
  host.settings.control_device = 0;
  host.mouse_dx = 100.0f;
  EXPECT_FALSE(input.Read().right);
  EXPECT_FLOAT_EQ(input.mouse_accumulator(), 0.0f);
}

// Button 1 rotates when pressed, then not at 0.3 s. It repeats from 0.6 s on, on every Read while
// held, and stops as soon as it is released.
TEST_F(FiguresManagerTest, MouseButtonsRotateRepeatAfterHalfASecondAndDrop) {
  host.settings.control_device = 1;
  CFigureInput input;
  host.mouse_buttons[1] = true;
  EXPECT_TRUE(input.Read().rotate);
  host.Advance(0.3f);
  EXPECT_FALSE(input.Read().rotate);
  host.Advance(0.3f);
  EXPECT_TRUE(input.Read().rotate);
  host.Advance(0.02f);
  EXPECT_TRUE(input.Read().rotate);
  host.mouse_buttons[1] = false;
  EXPECT_FALSE(input.Read().rotate);

  // Button 0 always drops. It also presses down in every game type except 1.
  host.mouse_buttons[0] = true;
  for (int game_type : {0, 1, 2}) {
    host.settings.game_type = game_type;
    const FigureControls c = input.Read();
    EXPECT_TRUE(c.drop);
    EXPECT_EQ(c.down, game_type != 1) << game_type;
  }
}

// With no current figure, every getter returns 0, CanPlace returns false, and the setters and
// Rotate change nothing, including the caller's output variables.
TEST_F(FiguresManagerTest, ServicesWithoutAFigureAnswerZeroAndLeaveOutputsAlone) {
  CFigureServices services;
  float x = 5.0f, y = 6.0f;
  services.GetPosition(&x, &y);
  services.SetPosition(1.0f, 2.0f);
  services.SetAngle(1.0f);
  services.Rotate();
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 6.0f);
  EXPECT_FALSE(services.CanPlace(0, 0, -1, -1));
  EXPECT_EQ(services.GetKind() + services.GetShape() + services.GetRotation() + services.NextRotation(), 0);
  EXPECT_EQ(services.GetAngle(), 0.0f);

  // With a figure set, the calls go through to it. Shape 4 at rotation 0 reports 1 as its next
  // rotation, Rotate makes 1 current, and the field is 10 wide.
  CSimpleFigure figure;
  figure.SetShape(4);
  services.current = &figure;
  services.SetPosition(2.0f, 3.0f);
  services.GetPosition(&x, &y);
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(y, 3.0f);
  EXPECT_EQ(services.NextRotation(), 1);
  services.Rotate();
  EXPECT_EQ(services.GetRotation(), 1);
  EXPECT_EQ(services.GetShape(), 4);
  EXPECT_EQ(services.GetFieldWidth(), 10);
}

}  // namespace
