#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/main_font_glyphs.h"
#include "fx/frame_sprite.h"
#include "fx/text_message.h"
#include "fx/theme_sprite.h"
#include "game_harness.h"
#include "platform/image/image.h"
#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/graphics_engine_device.h"
#include "render/texture_manager.h"
#include "scratch_dir.h"

namespace {

constexpr double kStep = 1.0 / 64.0;  // a frame, exact in binary

// The game font on the real device, on a hand-driven game clock.
class FxGlTest : public testing::Test {
 protected:
  void SetUp() override {
    CGraphicsEngine* clock_engine = CGraphicsEngine::Instance();
    // The tests set the game clock themselves.
    clock_engine->SetClock(std::make_unique<testing_support::ManualClock>());
    clock_engine->SetUpdateDriver(nullptr, 1000.0f);
    platform::gfx::PresentParams params{false, 1024, 768, false, 32};
    ASSERT_TRUE(device_.Init(nullptr, params));
    const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
    ASSERT_NE(game_dir, nullptr);
    CTextureManager::Instance()->SetPath((std::string(game_dir) + "/data/textures").c_str());
    ASSERT_TRUE(CFontManager::Instance()->Load("font.png", font_));
    for (const MainFontGlyph& g : kMainFontGlyphs)
      CFontManager::Instance()->AddSymbol(g.code, font_, {g.x, g.y, g.width, g.height, 0, g.y_offset, true});
  }
  void TearDown() override {
    CFontManager::Delete();
    device_.ReleaseManagers();
    device_.ReleaseDevice();
    CGraphicsEngine::Delete();
  }
  void Advance(double seconds) {
    CGraphicsEngine* engine = CGraphicsEngine::Instance();
    const auto step = static_cast<float>(seconds);
    engine->SetGameClock(engine->game_time() + step, step);
  }

  CGraphicsDevice device_;
  CFont* font_ = nullptr;
};

// Line praise as the game shows it, half-way out to the right: the text, and behind it (to its
// left) the fading copies of its way; nothing ahead of it. Below it a caption at rest. CUBRIX_FX_SHOT names a PNG file
// to keep the picture in.
TEST_F(FxGlTest, ALeavingTextDrawsItsTraceBehindIt) {
  auto message = std::make_shared<CTextMessage>();
  message->text = "excellent !";
  message->font = font_;
  message->scale_x = message->scale_y = 0.09f;
  message->start_position = {0.0f, 0.06f};
  message->shown_position = {0.37f, 0.06f};
  message->end_position = {1.0f, 0.06f};
  message->appear_time = 1.0f;
  message->hold_time = 3.0f;
  message->leave_time = 1.0f;
  message->trace_lifetime = 0.4f;
  message->Place(message->start_position);
  message->Update();
  auto resting = std::make_shared<CTextMessage>();
  resting->text = "Rotation bonus !";
  resting->font = font_;
  resting->scale_x = resting->scale_y = 0.06f;
  resting->start_position = {-0.96f, 0.3f};
  resting->shown_position = {0.02f, 0.3f};
  resting->end_position = {1.0f, 0.3f};
  resting->appear_time = 0.7f;
  resting->hold_time = 5.0f;
  resting->leave_time = 0.7f;
  resting->Place(resting->start_position);
  resting->Update();
  for (double time = 0; time < 4.75; time += kStep) {
    Advance(kStep);
    ASSERT_TRUE(message->Update());
    ASSERT_TRUE(resting->Update());
  }
  ASSERT_EQ(message->phase(), CTextMessage::kLeave);
  ASSERT_EQ(resting->phase(), CTextMessage::kHold);
  ASSERT_FALSE(message->samples().empty());

  ASSERT_TRUE(device_.StartRender(true));
  device_.device()->Clear(platform::gfx::kClearTarget, 0xFF203050, 1.0f, 0);
  message->Draw();
  resting->Draw();
  platform::image::Image shot;
  ASSERT_TRUE(device_.device()->ReadBackBuffer(shot));
  device_.EndRender();
  if (const char* keep = std::getenv("CUBRIX_FX_SHOT")) platform::image::SavePng(keep, shot);

  const glm::vec2 size = CFontManager::Instance()->MeasureText(font_, message->text.c_str(), 0.09f, 0.09f, 0.0f);
  const int left = static_cast<int>(message->position().x * 1024), top = static_cast<int>(0.06f * 768);
  const int right = left + static_cast<int>(size.x), bottom = top + static_cast<int>(size.y);
  int text = 0, behind = 0, ahead = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (std::memcmp(shot.Pixel(x, y), shot.Pixel(0, shot.height - 1), 4) == 0) continue;
      if (x < left)
        ++behind;
      else if (x < right)
        ++text;
      else
        ++ahead;
    }
  }
  EXPECT_GT(text, 1000);
  EXPECT_GT(behind, 1000) << "the trace";
  EXPECT_LT(ahead, 50) << "a trace never runs ahead of its text";
}

// A sheet of 2 x 2 cells of 32 texels in red, green, blue and white: frame 2 (second row, first
// column) lands with its top-left corner at the position, scaled from the reference screen.
TEST_F(FxGlTest, ASheetFrameShowsItsOwnCellAtItsPlace) {
  testing_support::ScratchDir dir;
  platform::image::Image sheet;
  sheet.width = sheet.height = 64;
  sheet.rgba.resize(64 * 64 * 4);
  const uint8_t cells[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      std::memcpy(&sheet.rgba[static_cast<size_t>(y * 64 + x) * 4], cells[(y / 32) * 2 + x / 32], 4);
  ASSERT_TRUE(platform::image::SavePng((dir / "sheet.png").string(), sheet));
  CTextureManager::Instance()->SetPath(dir.path().c_str());
  CFrameSprite sprite;
  ASSERT_TRUE(sprite.LoadSheet("sheet.png", 2, 32, 4, 32));
  sprite.SetPosition(0.5f, 0.5f);
  sprite.SetScale(2.0f);
  sprite.current_frame = 2;

  ASSERT_TRUE(device_.StartRender(true));
  device_.device()->Clear(platform::gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  sprite.Draw();
  platform::image::Image shot;
  ASSERT_TRUE(device_.device()->ReadBackBuffer(shot));
  device_.EndRender();

  // 32 texels at scale 2 on a 1024 x 768 screen: 64 pixels from (512, 384).
  const uint8_t* inside = shot.Pixel(512 + 32, 384 + 32);
  EXPECT_EQ(inside[0], 0);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[2], 255) << "the blue cell";
  EXPECT_EQ(shot.Pixel(510, 384 + 32)[2], 0) << "nothing left of the position";
  EXPECT_EQ(shot.Pixel(512 + 32, 382)[2], 0) << "nothing above it";
  EXPECT_EQ(shot.Pixel(512 + 66, 384 + 32)[2], 0) << "nothing past 64 pixels";
}

// A theme's sprite puts its hotspot on its position whatever its scale: the lit box of a white
// 32 x 32 frame on a black 1024 x 768 screen, read back from the device.
TEST_F(FxGlTest, ThemeSpriteCoversItsPlaceAroundTheHotspot) {
  testing_support::ScratchDir dir;
  platform::image::Image white;
  white.width = white.height = 32;
  white.rgba.assign(32 * 32 * 4, 255);
  ASSERT_TRUE(platform::image::SavePng((dir / "white.png").string(), white));
  CTextureManager::Instance()->SetPath(dir.path().c_str());
  const struct {
    glm::vec2 position, hotspot, scale;
    glm::ivec4 lit;  // left, top, right, bottom (exclusive)
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {2.0f, 2.0f}, {480, 352, 544, 416}},
      {{0.25f, 0.5f}, {0.0f, 0.0f}, {1.0f, 0.5f}, {256, 384, 288, 400}},
      {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {992, 736, 1024, 768}},
  };
  for (const auto& c : cases) {
    CThemeSprite sprite;
    ASSERT_TRUE(sprite.LoadSimple("white.png", 0));
    sprite.SetPosition(c.position.x, c.position.y);
    sprite.SetHotspot(c.hotspot.x, c.hotspot.y);
    sprite.SetScale(c.scale.x, c.scale.y);

    ASSERT_TRUE(device_.StartRender(true));
    device_.device()->Clear(platform::gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    sprite.Draw();
    platform::image::Image shot;
    ASSERT_TRUE(device_.device()->ReadBackBuffer(shot));
    device_.EndRender();

    glm::ivec4 lit(shot.width, shot.height, -1, -1);
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (shot.Pixel(x, y)[0] > 127)
          lit = glm::ivec4(std::min(lit.x, x), std::min(lit.y, y), std::max(lit.z, x + 1), std::max(lit.w, y + 1));
    EXPECT_EQ(lit, c.lit) << "position " << c.position.x << ", " << c.position.y;
  }
}

}  // namespace
