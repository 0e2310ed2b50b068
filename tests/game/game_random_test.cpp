// The game's random sequence decides the game alone: every effect that only changes what is
// seen or heard leaves it where it was, so a game drawn and the same game headless, which skips
// the looks, go alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "game/bounce_bomb_figure.h"
#include "game/game_random.h"
#include "game/headless_game.h"
#include "game/saw_figure.h"
#include "game_harness.h"
#include "placing_bot.h"
#include "platform/fs/fs.h"
#include "play_fixture.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"

namespace {

// The cases below reach into the fixture's well, host and manager.
class GameRandomTest : public PlayTest {
 public:
  using PlayTest::field;
  using PlayTest::host;
  using PlayTest::manager;
  using PlayTest::Put;
  using PlayTest::UseOpenWell;
  using PlayTest::UseWell;

  GameRandomTest() { UseRecordingDevice(); }  // the looks are made only for a drawn game
};

TEST_F(GameRandomTest, LooksAndSoundsDrawNothingFromTheGamesSequence) {
  const struct {
    const char* what;
    std::function<void(GameRandomTest&)> run;
  } cases[] = {
      {"the debris of a destroyed block",
       [](GameRandomTest& t) {
         t.Put(19, {"3"});
         t.field.DestroyCell(0, 19, true);
       }},
      {"the fuss style's shake of a marked block",
       [](GameRandomTest& t) {
         t.host.settings.lines_destruction = false;
         t.Put(19, {"3"});
         t.field.Cell(0, 19).destroying = true;
         t.host.Advance(1.0f);
         t.field.UpdateTransforms();
         ASSERT_NE(t.field.Cell(0, 19).jitter, glm::vec3(0.0f));
       }},
      {"a row's spin",
       [](GameRandomTest& t) {
         t.host.Advance(1.5f);
         t.field.Update();
         ASSERT_NE(t.field.spin_kind, 0);
       }},
      {"the praise of three lines",
       [](GameRandomTest& t) {
         t.UseWell("5 4\n30007\n30007\n30007\n31117\n");
         t.Put(0, {"#111#", "#222#", "#333#"});
         t.field.ScanForSimpleGame();
         ASSERT_FALSE(t.host.texts.empty());
       }},
      {"a bounce bomb knocking a block out",
       [](GameRandomTest& t) {
         t.Put(19, {"...2"});
         CBounceBombFigure ball;
         glm::vec2 normal(0.0f);
         ASSERT_TRUE(ball.Probe(3.5f, 18.5f, normal));
         ASSERT_EQ(t.manager.fragments().fragments().size(), 1u);
       }},
      {"a saw breaking at the floor",
       [](GameRandomTest& t) {
         CSawFigure saw;
         saw.MakeCurrent();
         saw.y = 18.0f;
         for (int i = 0; i < 20 && saw.state() == CSawFigure::kFalling; ++i) {
           t.host.Advance(0.0625f);
           saw.Update(false, false, false, false, false);
         }
         ASSERT_EQ(saw.state(), CSawFigure::kBroken);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseOpenWell(10, 20);
    GameRandom().Seed(7);
    const int expected = GameRandom().Below(1000000);
    GameRandom().Seed(7);
    c.run(*this);
    EXPECT_EQ(GameRandom().Below(1000000), expected);
  }
}

}  // namespace

// What one game came to step by step: a digest of the well and the score after every step, and
// whether the looks under test were made at all.
struct GameTrace {
  std::vector<size_t> steps;
  bool shaken = false, debris = false, knocked_out = false;
};

// The bot plays |steps| steps of game |type| with |seed|, the special figure |request| asked for
// every ten seconds; on a recording device when |drawn|.
GameTrace PlayGame(int type, bool fuss, void (CFiguresManager::*request)(), bool drawn, int steps) {
  std::unique_ptr<platform::gfx::RecordingDevice> device;
  if (drawn) {
    device = std::make_unique<platform::gfx::RecordingDevice>();
    SetRenderDevice(device.get());
  }
  GameTrace trace;
  {
    CManualPlayHost host;
    host.rules = CHeadlessGame::DefaultRules();
    host.settings.game_type = type;
    host.settings.lines_destruction = !fuss;
    host.rules.bounce_bomb_time = 2.0f;
    CHeadlessGame game(host);
    CPlacingBot bot(5, 0.8f);
    game.NewGame(42);
    const CField& field = *CField::Instance();
    CFiguresManager& manager = *CFiguresManager::Instance();
    for (int step = 0; step < steps && game.running(); ++step) {
      if (step % 500 == 250) (manager.*request)();
      bot.Act(host);
      game.Step(0.02f);
      size_t digest = std::hash<int>()(host.score) ^ (std::hash<int>()(host.lines) << 1);
      for (int row = 0; row < field.size_h; ++row) {
        for (int column = 0; column < field.size_w; ++column) {
          const FieldCell& cell = field.Cell(column, row);
          digest = digest * 31 + static_cast<size_t>(cell.value + 16) * 4 + cell.destroying * 2 + (cell.fall > 0);
          trace.shaken = trace.shaken || cell.jitter != glm::vec3(0.0f);
        }
      }
      trace.steps.push_back(digest);
      trace.debris = trace.debris || !field.debris().bursts().empty();
      trace.knocked_out = trace.knocked_out || !manager.fragments().fragments().empty();
    }
  }
  if (drawn) {
    CParticleSystemManager::Delete();
    SetRenderDevice(nullptr);
  }
  return trace;
}

// A game drawn on a device and the same game headless, which skips the looks, go alike step for
// step: in the fuss style with its shake, with bombs blasting debris, with bounce bombs knocking
// blocks out, and with saws.
TEST(GameDeterminismTest, AGameDrawnAndTheSameGameHeadlessGoAlike) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  testing_support::TestLogText();
  platform::fs::WorkingFolderGuard guard(game_dir);
  const struct {
    const char* what;
    int type;
    bool fuss;
    void (CFiguresManager::*request)();
  } cases[] = {
      {"a simple game in the fuss style with bombs", 0, true, &CFiguresManager::RequestBomb},
      {"a pentix game with bounce bombs", 2, false, &CFiguresManager::RequestBounceBomb},
      {"a colour game with saws", 1, false, &CFiguresManager::RequestSaw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GameTrace drawn = PlayGame(c.type, c.fuss, c.request, true, 3000);
    const GameTrace headless = PlayGame(c.type, c.fuss, c.request, false, 3000);
    EXPECT_TRUE(drawn.debris);
    EXPECT_FALSE(headless.debris);
    EXPECT_EQ(drawn.shaken, c.fuss);
    if (c.request == &CFiguresManager::RequestBounceBomb) {
      EXPECT_TRUE(drawn.knocked_out);
    }
    ASSERT_EQ(drawn.steps.size(), headless.steps.size());
    const auto differ = std::mismatch(drawn.steps.begin(), drawn.steps.end(), headless.steps.begin());
    EXPECT_EQ(differ.first, drawn.steps.end()) << "first differs at step " << (differ.first - drawn.steps.begin());
  }
}
