#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_font_glyphs.h"
#include "fx/animated_objects_manager.h"
#include "fx/text_message.h"
#include "game/game_play_host.h"
#include "game_harness.h"
#include "render/font_manager.h"

namespace {

// The game's flying text becomes a text message in the main font that the main loop runs
// until its three phases are over. The second effect value is the length of its trace.
TEST(FlyingTextTest, TheGamesTextFliesAsATextMessageUntilItsPhasesAreOver) {
  testing_support::GameHarness game;
  CAnimatedObjectsManager* manager = CAnimatedObjectsManager::Instance();
  const size_t before = manager->size();
  FlyingText praise;
  praise.text = "excellent !";
  praise.letter_w = praise.letter_h = 0.09f;
  praise.x[0] = 0.0f, praise.x[1] = 0.37f, praise.x[2] = 1.0f;
  praise.y[0] = praise.y[1] = praise.y[2] = 0.06f;
  praise.phase_time[0] = 1.0f, praise.phase_time[1] = 3.0f, praise.phase_time[2] = 1.0f;
  praise.effect[0] = 500.0f;
  praise.effect[1] = 0.4f;
  CGamePlayHost().ShowFlyingText(praise);

  ASSERT_EQ(manager->size(), before + 1);
  const auto* message = dynamic_cast<const CTextMessage*>(manager->objects().back().get());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text, "excellent !");
  EXPECT_EQ(message->font, main_font);
  EXPECT_EQ(message->scale_x, 0.09f);
  EXPECT_EQ(message->position(), glm::vec2(0.0f, 0.06f));
  EXPECT_EQ(message->shown_position, glm::vec2(0.37f, 0.06f));
  EXPECT_EQ(message->end_position, glm::vec2(1.0f, 0.06f));
  EXPECT_EQ(message->hold_time, 3.0f);
  EXPECT_EQ(message->trace_lifetime, 0.4f);
  EXPECT_EQ(message->color().a, 0.0f) << "it fades in from nothing";
  const std::weak_ptr<CBaseAnimatedObject> flying = manager->objects().back();

  game.RunFor(4.9);
  EXPECT_FALSE(flying.expired()) << "still leaving";
  game.RunFor(0.2);
  EXPECT_TRUE(flying.expired());
}

// A text the game centres rests centred as the game's font draws it, its letters narrower than
// they are high: the bounce-bomb message comes in from just off the left edge and rests clear of
// the panel's "lines: " and its number.
TEST(FlyingTextTest, ACentredTextRestsCentredInTheGamesFont) {
  CFont font;
  for (const MainFontGlyph& g : kMainFontGlyphs)
    font.glyphs[g.code] = {g.x, g.y, g.width, g.height, 0, g.y_offset, true};
  const auto width = [&](const char* text) { return MeasureText(font, text, 0.04f, 0.04f, 0.0f, 1024, 768).x / 1024; };
  CFont* const before = main_font;
  main_font = &font;
  const FlyingText flying = CentredFlyingText("<2> bounce bombs remained", 0.48f, 0.04f);
  main_font = before;
  const float w = width("<2> bounce bombs remained");
  EXPECT_NEAR(flying.x[1] + w * 0.5f, 0.5f, 1e-4f);
  EXPECT_NEAR(flying.x[0] + w, 0.0f, 1e-4f);
  EXPECT_GT(flying.x[1], 0.15f + width("9999"));
}

}  // namespace
