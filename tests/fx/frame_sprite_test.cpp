/*
 * Checks how CFrameSprite builds frame file names, loads numbered sequences, single images and
 * sheets, and chooses the source rectangle it draws. The fixture writes white PNGs into a scratch
 * folder the texture manager reads, and each draw shows up as one DrawIndexedPrimitive call on the
 * recording device. A load can leave holes that drawing skips, and the texture manager's size
 * shows which textures a sprite still holds.
 */
#include "fx/frame_sprite.h"

#include "fx_fixture.h"

namespace {

namespace gfx = platform::gfx;

// Compares all four edges, so the sheet and size cases can check a whole rectangle in one
// expectation.
bool operator==(const gfx::Rect& a, const gfx::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

using FrameSpriteTest = FxFixture;

// The digits are a minimum width: 12 with one digit stays ff12, while 7 with three digits becomes
// ff007.
TEST(FrameFileNameTest, TheIndexIsPaddedToAtLeastTheDigits) {
  struct Case {
    int digits, index;
    const char* file;
  } cases[] = {
      {1, 0, "spark\\ff0.bmp"},  {1, 9, "spark\\ff9.bmp"},   {2, 0, "spark\\ff00.bmp"},
      {2, 9, "spark\\ff09.bmp"}, {3, 7, "spark\\ff007.bmp"}, {1, 12, "spark\\ff12.bmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameFileName("spark\\ff", "bmp", c.digits, c.index), c.file);
}

TEST_F(FrameSpriteTest, ANumberedSequenceLoadsEveryStepFromFirstToLast) {
  for (int i = 0; i <= 9; ++i)
    WritePng("ff0" + std::to_string(i) + ".png", 8, 8);
  CFrameSprite sprite;
  ASSERT_TRUE(sprite.Load("ff", "png", 2, 0, 9, 1));
  EXPECT_EQ(sprite.frame_count, 10);
  ASSERT_EQ(sprite.frames().size(), 10u);
  EXPECT_NE(sprite.frames()[9]->name.find("ff09.png"), std::string::npos) << sprite.frames()[9]->name;

  CFrameSprite odd;  // 1, 4, 7: the last step stops before passing 9
  // From 1 in steps of 3 gives 1, 4, 7; the next, 10, is past 9, so there are three frames.
  ASSERT_TRUE(odd.Load("ff", "png", 2, 1, 9, 3));
  ASSERT_EQ(odd.frame_count, 3);
  EXPECT_NE(odd.frames()[2]->name.find("ff07.png"), std::string::npos) << odd.frames()[2]->name;
}

TEST_F(FrameSpriteTest, OneFrameIsLoadedWithoutANumber) {
  WritePng("dial.png", 8, 8);
  CFrameSprite sprite;
  // First and last are both 5, so the bare name is loaded and the three digits are not used.
  ASSERT_TRUE(sprite.Load("dial", "png", 3, 5, 5, 1));
  ASSERT_EQ(sprite.frames().size(), 1u);
  EXPECT_NE(sprite.frames()[0]->name.find("dial.png"), std::string::npos);
}

TEST_F(FrameSpriteTest, AMissingFrameKeepsItsPlaceAndDrawsNothing) {
  for (int i : {0, 1, 3})
    WritePng("ff" + std::to_string(i) + ".png", 8, 8);
  CFrameSprite sprite;
  // Frame 2 has no file, so the load reports failure, yet every slot is kept, with an empty one at
  // index 2.
  EXPECT_FALSE(sprite.Load("ff", "png", 1, 0, 3, 1));
  ASSERT_EQ(sprite.frames().size(), 4u);
  EXPECT_EQ(sprite.frames()[2], nullptr);
  EXPECT_NE(sprite.frames()[3]->name.find("ff3.png"), std::string::npos) << "frame 3 is still the fourth";
  for (int frame : {2, 4, -1}) {  // the hole, one past the last, and a negative index
    sprite.current_frame = frame;
    device_.ClearCalls();
    sprite.Draw();
    EXPECT_EQ(DrawCalls(), 0) << frame;
  }
  // The device was last cleared before drawing frame -1, so the one call counted here is frame
  // 3's.
  sprite.current_frame = 3;
  sprite.Draw();
  EXPECT_EQ(DrawCalls(), 1);
}

TEST_F(FrameSpriteTest, ARangeWithoutStepsIsRefusedWithALogLine) {
  CFrameSprite sprite;
  // A step of 0 and a start past the end are both refused; the log line checked comes from the
  // first call.
  EXPECT_FALSE(sprite.Load("ff", "png", 1, 0, 9, 0));
  EXPECT_FALSE(sprite.Load("ff", "png", 1, 9, 0, 1));
  EXPECT_TRUE(sprite.frames().empty());
  EXPECT_NE(NewLog().find("Error, frame sprite (ff): no frames from 0 to 9 in steps of 0"), std::string::npos);
}

TEST_F(FrameSpriteTest, SheetFramesRunAlongTheRowsAndWrapToTheNextRow) {
  WritePng("time_rule.png", 512, 512);
  CFrameSprite sprite;
  // Ten cells to a row of 50-texel squares: frame 23 is row 23 / 10 = 2 and column 23 % 10 = 3, so
  // left 150 and top 100.
  ASSERT_TRUE(sprite.LoadSheet("time_rule.png", 10, 50, 71, 50));
  ASSERT_TRUE(sprite.sheet);
  struct Case {
    int frame;
    gfx::Rect source;
  } cases[] = {
      {0, {0, 0, 50, 50}},     {9, {450, 0, 500, 50}},      // the end of the first row
      {10, {0, 50, 50, 100}},  {23, {150, 100, 200, 150}},  // column 3 of row 2
      {70, {0, 350, 50, 400}},                              // the last frame of the dial
  };
  for (const Case& c : cases) {
    sprite.current_frame = c.frame;
    EXPECT_TRUE(sprite.SourceRect(*sprite.sheet_texture()) == c.source) << c.frame;
  }
}

TEST_F(FrameSpriteTest, ASheetWithoutColumnsIsRefused) {
  WritePng("sheet.png", 64, 64);
  CFrameSprite sprite;
  EXPECT_FALSE(sprite.LoadSheet("sheet.png", 0, 16, 4, 16));
  EXPECT_FALSE(sprite.sheet);
  EXPECT_EQ(sprite.sheet_texture(), nullptr);
}

TEST_F(FrameSpriteTest, AFrameShowsItsImageLessTheLastRowAndColumnOrTheExplicitSize) {
  WritePng("icon.png", 20, 12);
  CFrameSprite sprite;
  ASSERT_TRUE(sprite.Load("icon", "png", 1, 0, 0, 1));
  const CTexture& texture = *sprite.frames()[0];
  // By default the rectangle is the image less one texel each way, so 20 x 12 gives right 19 and
  // bottom 11; it changes only once both frame sizes are set, to 8 - 1 and 6 - 1.
  EXPECT_TRUE(sprite.SourceRect(texture) == (gfx::Rect{0, 0, 19, 11}));
  sprite.frame_width = 8;
  EXPECT_TRUE(sprite.SourceRect(texture) == (gfx::Rect{0, 0, 19, 11})) << "both sizes are needed";
  sprite.frame_height = 6;
  EXPECT_TRUE(sprite.SourceRect(texture) == (gfx::Rect{0, 0, 7, 5}));
}

TEST_F(FrameSpriteTest, DrawLeavesDepthTestOnAndBlendingOff) {
  WritePng("icon.png", 16, 16);
  CFrameSprite sprite;
  ASSERT_TRUE(sprite.Load("icon", "png", 1, 0, 0, 1));
  // Blending is turned on and depth testing off beforehand, so the checks after Draw show the
  // states it leaves behind.
  device_.SetRenderState(gfx::RenderState::kAlphaBlendEnable, 1);
  device_.SetRenderState(gfx::RenderState::kZEnable, 0);
  sprite.Draw();
  EXPECT_EQ(DrawCalls(), 1);
  EXPECT_EQ(device_.GetRenderState(gfx::RenderState::kZEnable), 1u);
  EXPECT_EQ(device_.GetRenderState(gfx::RenderState::kAlphaBlendEnable), 0u);
}

TEST_F(FrameSpriteTest, ClearGivesEveryTextureBack) {
  for (int i = 0; i < 3; ++i)
    WritePng("ff" + std::to_string(i) + ".png", 8, 8);
  WritePng("sheet.png", 64, 64);
  {
    CFrameSprite sprite;
    ASSERT_TRUE(sprite.Load("ff", "png", 1, 0, 2, 1));
    CFrameSprite sheet;
    ASSERT_TRUE(sheet.LoadSheet("sheet.png", 4, 16, 16, 16));
    ASSERT_TRUE(sheet.LoadSheet("sheet.png", 4, 16, 16, 16));  // the second load gives the first back
    EXPECT_EQ(sheet.sheet_texture()->reference_count, 1);
    // Three frame textures and one sheet texture: the second LoadSheet gave back the first, so the
    // count is four and not five.
    EXPECT_EQ(CTextureManager::Instance()->size(), 4u);
    sprite.Clear();
    EXPECT_TRUE(sprite.frames().empty());
    // Clear gave back the three frame textures; the one left is the sheet's, freed when its sprite
    // leaves the scope.
    EXPECT_EQ(CTextureManager::Instance()->size(), 1u);
  }
  EXPECT_EQ(CTextureManager::Instance()->size(), 0u) << "the sheet went with its sprite";
}

}  // namespace
