// The game's random sequence decides the game alone: every effect that only changes what is
// seen or heard leaves it where it was, so a game drawn and the same game headless take the
// same figures and colours.
#include <gtest/gtest.h>

#include <functional>

#include "game/bounce_bomb_figure.h"
#include "game/game_random.h"
#include "game/saw_figure.h"
#include "play_fixture.h"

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
