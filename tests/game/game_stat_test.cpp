/*
 * Tests CGameStat on the hand-driven host: each case sets the host's clock and frame time, runs
 * Update, and then reads the level, the shown score, the gauge and the table position. It also
 * checks what the host recorded (samples and flying texts) and what the figure manager holds
 * pending. The fixture fixes the rule values and clears earlier samples, so the sample counts
 * cover only the case itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/game_stat.h"
#include "game/states.h"
#include "play_fixture.h"

namespace {

// Statistics of a game in progress on the hand-driven host, the period starting at time 0.
class GameStatTest : public PlayTest {
 protected:
  GameStatTest() {
    host.rules.level_score = 1000;
    // This rotation score is far above any gain in these cases, so no flip interferes except where
    // a case lowers it.
    host.rules.rotation_score = 100000;
    host.rules.bonus_time = 30.0f;
    host.rules.bomb_score = 300;
    host.rules.saw_score = 700;
    host.table_scores.fill(0);
    stat.Reset();
    host.samples.clear();
  }

  // Sets the clock to |time| and runs one statistics update of |dt|.
  void UpdateAt(float time, float dt = 0.02f) {
    host.game_time = time;
    host.frame_time = dt;
    stat.Update();
  }
  void Gain(int points) {
    // The shown score is set equal to the score, so level checks do not wait for the count-up,
    // because levels follow the shown score.
    stat.score += points;
    stat.shown_score = static_cast<float>(stat.score);
  }
  int Count(const char* sample) const {
    return static_cast<int>(std::count(host.samples.begin(), host.samples.end(), sample));
  }

  CGameStat stat;
};

TEST_F(GameStatTest, ALargeGainRaisesTheLevelOnePerUpdate) {
  // 2500 passes the 2000 threshold for level 3, yet the level climbs one per update: it reads 2,
  // then 3, and then stays at 3.
  Gain(2500);
  for (int expected : {2, 3, 3}) {
    UpdateAt(1.0f);
    EXPECT_EQ(stat.level, expected);
  }
  EXPECT_NE(LogText().find("Main: NextLevel\nMain: level = 3\n"), std::string::npos);
}

// A level is reached with the shown score exactly at its threshold, not a point before.
TEST_F(GameStatTest, TheLevelRisesExactlyAtEachMultipleOfTheLevelScore) {
  const struct { int shown, level; } steps[] = {{999, 1}, {1000, 2}, {1999, 2}, {2000, 3}};
  for (const auto& s : steps) {
    Gain(s.shown - stat.score);
    UpdateAt(1.0f);
    EXPECT_EQ(stat.level, s.level) << s.shown;
  }
}

TEST_F(GameStatTest, AHundredPointGainCountsUpFastThenAtTwentyFivePerSecond) {
  // Only the score changes, so the shown score counts up. The first update adds 1.5 × 100 × 0.02 =
  // 3.
  stat.score = 100;
  UpdateAt(0.02f);
  EXPECT_FLOAT_EQ(stat.shown_score, 3.0f);  // 1.5 x the difference per second
  float time = 0.02f, last = stat.shown_score;
  while (stat.shown_score < 100.0f && time < 5.0f) {
    time += 0.02f;
    UpdateAt(time);
    const float step = stat.shown_score - last;
    // Within ten points of the score, each 0.02 s step adds 0.5. The step that lands on 100 is not
    // checked.
    if (100.0f - last <= 10.0f && stat.shown_score < 100.0f) {
      EXPECT_NEAR(step, 0.5f, 1e-4f) << last;
    }
    last = stat.shown_score;
  }
  EXPECT_EQ(stat.shown_score, 100.0f);  // never beyond the score
  EXPECT_GT(time, 1.8f);                // about 1.5 s to come within ten points, then 0.4 s for the last ten
  EXPECT_LT(time, 2.1f);
}

TEST_F(GameStatTest, APeriodBringsABadFigureABombOrASawByThePointsGainedInIt) {
  const struct {
    int gain;
    bool bad, bomb, saw;
    float gauge;
  } cases[] = {
      {150, true, false, false, 0.25f}, {299, true, false, false, 299 * 0.5f / 300},
      {300, false, true, false, 0.5f},  {699, false, true, false, 0.5f + 399 * 0.5f / 400},
      {700, false, false, true, 1.0f},  {5000, false, false, true, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gain);
    manager.Restart();
    // Reset starts the 30 s period at this game time, so it ends at 130 and nothing is pending at
    // 129.9.
    host.game_time = 100.0f;
    stat.Reset();
    Gain(c.gain);
    UpdateAt(129.9f);
    EXPECT_FALSE(manager.pending().Any());
    EXPECT_NEAR(stat.gauge, c.gauge, 1e-5f);
    UpdateAt(130.0f);
    EXPECT_EQ(manager.pending().bad_figure, c.bad);
    EXPECT_EQ(manager.pending().bomb, c.bomb);
    EXPECT_EQ(manager.pending().saw, c.saw);
    EXPECT_EQ(stat.period_start, 130.0f);
    EXPECT_EQ(stat.period_start_score, c.gain);
  }
  // One drop sound is played for each case's period end.
  EXPECT_EQ(Count("drop.ogg"), 6);
}

TEST_F(GameStatTest, APauseDoesNotShortenThePeriodAndTheTimerTicksInItsLastSeconds) {
  for (int i = 1; i <= 25; ++i)
    UpdateAt(static_cast<float>(i));
  // The period that began at 0 now ends at 40 instead of 30.
  stat.SkipPause(10.0f);  // what Resume does after a pause of 10 s
  for (float t = 35.0f; t < 39.95f; t += 0.1f)
    UpdateAt(t);
  EXPECT_FALSE(manager.pending().bad_figure) << "the period ends 10 s late";
  // Ticking from 37 s (3 s before the end), the first sound a second later.
  EXPECT_EQ(Count("timer.ogg"), 2);
  UpdateAt(40.0f);
  EXPECT_TRUE(manager.pending().bad_figure);
  EXPECT_FALSE(stat.tick_on);
}

TEST_F(GameStatTest, TheRotationBonusAsksTheFieldToFlipOncePerRotationScore) {
  // Flips are due at 1000 and 2000, so a further gain of 999 (a total of 1999) brings none.
  host.rules.rotation_score = 1000;
  Gain(999);
  UpdateAt(1.0f);
  EXPECT_FALSE(field.flip_pending);
  Gain(1);
  UpdateAt(1.1f);
  EXPECT_TRUE(field.flip_pending);
  EXPECT_EQ(stat.last_flip_score, 1000);
  EXPECT_EQ(Count("voice4.ogg"), 1);
  EXPECT_EQ(host.texts.back().text, "Rotation bonus !");
  field.flip_pending = false;
  Gain(999);
  UpdateAt(1.2f);
  EXPECT_FALSE(field.flip_pending);
}

TEST_F(GameStatTest, RuleValuesOfZeroOrLessSwitchLevelsFlipsAndBonusPeriodsOff) {
  for (const int value : {0, -100}) {
    SCOPED_TRACE(value);
    host.rules.level_score = value;
    host.rules.rotation_score = value;
    host.rules.bonus_time = static_cast<float>(value);
    manager.Restart();
    stat.Reset();
    field.flip_pending = false;
    for (int i = 1; i <= 10; ++i)
      UpdateAt(static_cast<float>(i));
    EXPECT_EQ(stat.level, 1);
    EXPECT_FALSE(field.flip_pending);
    EXPECT_FALSE(manager.pending().Any());
  }
  EXPECT_EQ(Count("drop.ogg"), 0);
  EXPECT_EQ(Count("voice4.ogg"), 0);
}

// The start captions come only on the first update: clearing the score afterwards leaves three
// texts. At 450, against rows of 500 and 400, the position is 2.
TEST_F(GameStatTest, TheFirstUpdateShowsTheStartCaptionsAndThePositionFollowsTheTable) {
  host.bounce_bombs_left = 2;
  host.table_scores = {500, 400, 400, 300, 200, 100, 90, 80, 70, 60};
  Gain(450);
  UpdateAt(1.0f);
  std::vector<std::string> texts;
  for (const FlyingText& text : host.texts)
    texts.push_back(text.text);
  EXPECT_THAT(texts, testing::ElementsAre("You have <2> bounce bombs", "Press \"Enter\" to activate", "Level 1"));
  EXPECT_EQ(Count("next_level.ogg"), 1);
  EXPECT_EQ(stat.position, 2);
  stat.score = stat.lines = 0;
  stat.shown_score = 0.0f;
  UpdateAt(1.1f);
  EXPECT_EQ(stat.position, 0);  // below every row: "n/a"
  EXPECT_EQ(host.texts.size(), 3u);

  // With no game running, the shown score jumps straight to the score without counting up.
  host.game = CStates::kNoGame;  // the shown score simply follows
  stat.score = 77;
  UpdateAt(1.2f);
  EXPECT_EQ(stat.shown_score, 77.0f);
}

}  // namespace
