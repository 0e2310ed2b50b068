// Replays: a bot's game recorded step by step plays back headless to the same result in every
// game type; damaged files and replays of another rule script are refused with their log line;
// a long game makes a small file; the check of replays from others keeps to its budget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/script_host.h"
#include "game/figures_manager.h"
#include "game/game_rules.h"
#include "game/game_stat.h"
#include "game/headless_game.h"
#include "game/replay.h"
#include "game/replay_check.h"
#include "game/replay_game.h"
#include "placing_bot.h"
#include "platform/fs/fs.h"
#include "test_log.h"

namespace {

constexpr uint16_t kStepMilliseconds = 20;

// Step lengths as a game drawn at about sixty frames a second sees them: 17, 17, 16, and now
// and then a frame that came late.
uint16_t DrawnStepLength(int step) {
  if (step % 97 == 0) return 25;
  if (step % 97 == 1) return 9;
  return step % 3 == 2 ? 16 : 17;
}

GameRules TestRules() {
  GameRules rules = CHeadlessGame::DefaultRules();
  rules.bonus_time = 10.0f;  // bombs, saws and bad figures come often
  rules.bomb_score = 100;
  rules.saw_score = 300;
  return rules;
}

// The bot plays game |type| for at most |steps| steps with |rules|, recorded as the tools record
// it; each step |step_length(step)| milliseconds long.
CReplay RecordBotGame(
    int type, uint32_t seed, int steps, uint16_t (*step_length)(int) = [](int) { return kStepMilliseconds; },
    const GameRules& rules = TestRules()) {
  CManualPlayHost host;
  host.settings.game_type = type;
  host.rules = rules;
  host.stat = CGameStat::Instance();
  CHeadlessGame game(host);
  CPlacingBot bot(seed, 0.9f);
  CReplay replay;
  replay.header = ReplayHeader(host, seed, 0.0f);
  replay.header.player = "bot";
  game.NewGame(seed);
  for (int step = 0; step < steps && game.running(); ++step) {
    bot.Act(host);
    const ReplayStep recorded{step_length(step), ReadInput(host)};
    replay.AddStep(recorded);
    game.Step(recorded.dt());
  }
  replay.result = {host.stat->score, host.stat->lines, host.stat->level};
  return replay;
}

class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() : guard_(std::getenv("CUBRIX_GAME_DIR")) { testing_support::TestLogText(); }

 private:
  platform::fs::WorkingFolderGuard guard_;
};

TEST_F(ReplayTest, ARecordedBotGamePlaysBackToTheSameResultInEveryGameType) {
  for (const int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    const CReplay recorded = RecordBotGame(type, 20 + static_cast<uint32_t>(type), 6000, DrawnStepLength);
    EXPECT_GT(recorded.result.score, 0);
    const std::optional<CReplay> loaded = CReplay::Decode(recorded.Encode(), "test");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->header, recorded.header);
    EXPECT_EQ(loaded->step_count(), recorded.step_count());
    EXPECT_EQ(PlayReplay(*loaded, TestRules()), recorded.result);
  }
}

// A replay whose keys were moved by one step does not come to the result it claims.
TEST_F(ReplayTest, AReplayWithOneKeyMovedComesToAnotherResult) {
  const CReplay recorded = RecordBotGame(0, 3, 3000);
  CReplay moved;
  moved.header = recorded.header;
  moved.result = recorded.result;
  bool shifted = false;
  recorded.ForEachStep([&](const ReplayStep& step) {
    if (!shifted && step.input.keys != 0) {
      moved.AddStep({step.milliseconds, {}});  // the first press comes one step late
      shifted = true;
    }
    moved.AddStep(step);
  });
  EXPECT_NE(PlayReplay(moved, TestRules()), recorded.result);
}

TEST_F(ReplayTest, DamagedFilesAndOtherRuleScriptsAreRefusedWithTheirLogLine) {
  CReplay replay;
  replay.header = ReplayHeader(CManualPlayHost(), 1, 0.0f);
  for (int i = 0; i < 100; ++i)
    replay.AddStep({kStepMilliseconds, {static_cast<uint16_t>(i % 3 == 0 ? ReplayInput::kLeft : 0), 0.0f}});
  replay.result = {1200, 4, 2};
  const std::string good = replay.Encode();
  ASSERT_TRUE(CReplay::Decode(good, "good"));
  EXPECT_TRUE(MatchesGameFolder(replay.header, "good"));

  std::string flipped = good;
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
  std::string version = good;
  version[4] = 1;  // the format version follows the four letters
  const struct {
    const char* what;
    std::string bytes;
    const char* line;
  } cases[] = {
      {"the last byte cut", good.substr(0, good.size() - 1), "Replay cut refused: the file is cut short"},
      {"cut in the header", good.substr(0, 6), "Replay cut refused: the file is cut short"},
      {"a byte flipped", flipped, "Replay cut refused: the file was altered (its checksum does not match)"},
      {"a byte more", good + "x", "Replay cut refused: the file was altered (its checksum does not match)"},
      {"another version", version, "Replay cut refused: format version 1, this game reads version 2"},
      {"no replay at all", "[game]\n", "Replay cut refused: not a replay file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(CReplay::Decode(c.bytes, "cut"));
    EXPECT_NE(testing_support::TestLogText().find(c.line), std::string::npos);
  }

  CReplay::Header other_rules = replay.header;
  ++other_rules.rules_hash;
  EXPECT_FALSE(MatchesGameFolder(other_rules, "other"));
  EXPECT_NE(testing_support::TestLogText().find("Replay other refused: it was played with another rule script"),
            std::string::npos);
}

TEST_F(ReplayTest, ATenMinuteGameMakesAFileWellUnderFiftyKilobytes) {
  // Ten minutes at a steady step, and ten minutes of steps that wobble from frame to frame.
  const struct {
    const char* what;
    int steps;
    uint16_t (*length)(int);
  } cases[] = {{"steady", 30000, [](int) { return kStepMilliseconds; }}, {"drawn", 36000, DrawnStepLength}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CReplay replay = RecordBotGame(1, 9, c.steps, c.length);  // the colour game's bot outlives ten minutes
    ASSERT_EQ(replay.step_count(), static_cast<uint64_t>(c.steps));
    const size_t size = replay.Encode().size();
    EXPECT_LT(size, 50u * 1024u);
    RecordProperty(c.what, static_cast<int>(size));
  }
}

// The checker's budget at its exact edges: a replay of just the bytes and steps allowed is
// played, one byte or step more is refused unplayed; no processor time at all gives up on it.
TEST_F(ReplayTest, TheCheckRefusesReplaysPastItsBudgetAtTheExactEdge) {
  CReplayCheck check;
  ASSERT_TRUE(check.Open());
  const CReplay replay = RecordBotGame(
      0, 5, 1000, [](int) { return kStepMilliseconds; }, LoadGameRules(*ScriptHost::Instance(), 0, 0));
  const std::string bytes = replay.Encode();
  ASSERT_EQ(replay.step_count(), 1000u);
  const struct {
    const char* what;
    CReplayCheck::Budget budget;
    const char* refusal;  // empty: verified
  } cases[] = {
      {"bytes and steps at the limit", {bytes.size(), 1000, 60.0}, ""},
      {"one byte over", {bytes.size() - 1, 1000, 60.0}, "larger than"},
      {"one step over", {bytes.size(), 999, 60.0}, "the replay is longer than 999 steps"},
      {"no time", {bytes.size(), 1000, 0.0}, "the replay took longer than 0 s to play"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CReplayCheck::Verdict verdict = check.Check(bytes, "test", c.budget);
    if (*c.refusal == '\0') {
      EXPECT_TRUE(verdict.verified()) << verdict.refusal;
      EXPECT_EQ(verdict.played, replay.result);
    } else {
      EXPECT_NE(verdict.refusal.find(c.refusal), std::string::npos) << verdict.refusal;
    }
  }
}

}  // namespace
