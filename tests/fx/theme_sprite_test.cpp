#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "fx/theme_sprite.h"
#include "fx_fixture.h"

namespace {

using testing::HasSubstr;

constexpr float kInterval = 0.125f;  // exact in binary, as the fixture's steps are

class ThemeSpriteTest : public FxFixture {
 protected:
  // A sprite of |count| frames of 4 x 4 texels: f0.png, f1.png, ...
  void LoadFrames(int count) {
    for (int i = 0; i < count; ++i)
      WritePng("f" + std::to_string(i) + ".png", 4, 4);
    ASSERT_TRUE(sprite.Load("f", "png", 1, 0, count - 1, 1, 0));
    ASSERT_EQ(sprite.GetFrameCount(), count);
  }
  // The frame after each of |steps| intervals.
  std::vector<int> Run(int steps) {
    std::vector<int> frames;
    for (int i = 0; i < steps; ++i) {
      Advance(kInterval);
      sprite.Update();
      frames.push_back(sprite.GetFrame());
    }
    return frames;
  }
  CThemeSprite sprite;
};

// Forward to the last frame, which stays one interval, back to the first, which stays too;
// each return to forward is one loop.
TEST_F(ThemeSpriteTest, PingPongShowsTheEndFramesTwice) {
  LoadFrames(4);
  sprite.SetPingPong(true);
  sprite.SetLoops(2);
  sprite.Play(0, kInterval);
  EXPECT_EQ(Run(9), (std::vector<int>{1, 2, 3, 3, 2, 1, 0, 0, 1}));
  EXPECT_EQ(sprite.loops_completed(), 1);
  EXPECT_TRUE(sprite.playing());
}

// Two loop limit on three wrapping frames: playing stops at the second wrap to frame 0.
TEST_F(ThemeSpriteTest, LoopLimitStopsAtTheLastWrap) {
  LoadFrames(3);
  sprite.SetLoops(2);
  sprite.Play(0, kInterval);
  EXPECT_EQ(Run(5), (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_EQ(sprite.loops_completed(), 1);
  EXPECT_TRUE(sprite.playing());
  EXPECT_EQ(Run(2), (std::vector<int>{0, 0}));
  EXPECT_FALSE(sprite.playing());
  EXPECT_EQ(sprite.loops_completed(), 0);
}

// An advance waits the whole interval, and the next one counts from the advance, not from
// when it was due.
TEST_F(ThemeSpriteTest, AdvanceWaitsTheIntervalFromTheLastAdvance) {
  LoadFrames(3);
  sprite.Play(0, 2 * kInterval);
  EXPECT_EQ(Run(1), std::vector<int>{0});
  EXPECT_EQ(Run(1), std::vector<int>{1});
  Advance(3 * kInterval);
  sprite.Update();
  EXPECT_EQ(sprite.GetFrame(), 2);
  EXPECT_EQ(Run(1), std::vector<int>{2});
}

TEST_F(ThemeSpriteTest, OneFrameAndHeldDirectionNeverAdvance) {
  WritePng("one.png", 4, 4);
  ASSERT_TRUE(sprite.LoadSimple("one.png", 0));
  sprite.Play(0, kInterval);
  EXPECT_EQ(Run(3), (std::vector<int>{0, 0, 0}));

  CThemeSprite held;
  for (int i = 0; i < 2; ++i)
    WritePng("h" + std::to_string(i) + ".png", 4, 4);
  ASSERT_TRUE(held.Load("h", "png", 1, 0, 1, 1, 0));
  held.Play(0, kInterval);
  held.SetDirection(-1);
  Advance(kInterval);
  held.Update();
  EXPECT_EQ(held.GetFrame(), 0);
}

TEST_F(ThemeSpriteTest, StepsWrapAtBothEnds) {
  LoadFrames(3);
  const struct {
    int from;
    void (CThemeSprite::*step)();
    int expected;
  } cases[] = {
      {0, &CThemeSprite::PrevFrame, 2}, {1, &CThemeSprite::PrevFrame, 0}, {2, &CThemeSprite::NextFrame, 0},
      {1, &CThemeSprite::NextFrame, 2}, {1, &CThemeSprite::LastFrame, 2}, {2, &CThemeSprite::FirstFrame, 0},
  };
  for (const auto& c : cases) {
    sprite.SetFrame(c.from);
    (sprite.*c.step)();
    EXPECT_EQ(sprite.GetFrame(), c.expected) << "from " << c.from;
  }
}

TEST_F(ThemeSpriteTest, LoadSimpleRefusesAnUnknownFilter) {
  WritePng("one.png", 4, 4);
  ASSERT_TRUE(sprite.LoadSimple("one.png", 1));
  EXPECT_FALSE(sprite.LoadSimple("one.png", 2));
  EXPECT_THAT(NewLog(), HasSubstr("CSprite: LoadSimple (one.png),filter = 2"));
  EXPECT_EQ(sprite.GetFrameCount(), 1);
  EXPECT_NE(sprite.CurrentTexture(), nullptr);
  EXPECT_EQ(CTextureManager::Instance()->size(), 1u);
}

// Zero-padded numbers; one frame loads the bare name; the frame size is the first image's.
TEST_F(ThemeSpriteTest, NumberedFramesAndTheirSize) {
  WritePng("spark007.png", 8, 4);
  WritePng("spark009.png", 8, 4);
  WritePng("glow.png", 16, 2);
  ASSERT_TRUE(sprite.Load("spark", "png", 3, 7, 9, 2, 1));
  EXPECT_EQ(sprite.GetFrameCount(), 2);
  int width = 0, height = 0;
  sprite.GetFrameSize(&width, &height);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 4);
  CThemeSprite single;
  ASSERT_TRUE(single.Load("glow", "png", 3, 5, 5, 1, 0));
  EXPECT_EQ(single.GetFrameCount(), 1);
  EXPECT_FALSE(single.Load("glow", "png", 1, 0, 3, 0, 0));
}

// The sheet's cells run along rows of |columns|.
TEST_F(ThemeSpriteTest, SheetCellsFollowTheFrame) {
  WritePng("sheet.png", 64, 32);
  ASSERT_TRUE(sprite.LoadSheet("sheet.png", 4, 7, 16, 16, 0));
  sprite.SetFrame(5);
  const platform::gfx::Rect cell = sprite.SourceRect();
  EXPECT_EQ(cell.left, 16);
  EXPECT_EQ(cell.top, 16);
  EXPECT_EQ(cell.right, 32);
  EXPECT_EQ(cell.bottom, 32);
  sprite.Unload();
  EXPECT_EQ(CTextureManager::Instance()->size(), 0u);
}

TEST_F(ThemeSpriteTest, ColourChannelsBecomeBytes) {
  const struct {
    float value;
    uint32_t byte;
  } cases[] = {{0.5f, 128}, {1.5f, 255}, {-0.2f, 0}, {1.0f, 255}, {0.0f, 0}};
  for (const auto& c : cases) {
    sprite.SetColor(c.value, 0.0f, 1.0f, c.value);
    EXPECT_EQ(sprite.PackedColor(), c.byte << 24 | c.byte << 16 | 0xFFu) << c.value;
  }
}

// A frame index outside the frames draws nothing rather than reading past them.
TEST_F(ThemeSpriteTest, FrameOutsideTheListDrawsNothing) {
  LoadFrames(2);
  const int before = sprite_->draw_calls();
  sprite.SetFrame(2);
  sprite.Draw();
  sprite.SetFrame(-1);
  sprite.Draw();
  sprite.SetFrame(1);
  sprite.Draw();
  EXPECT_EQ(sprite_->draw_calls(), before + 1);
}

}  // namespace
