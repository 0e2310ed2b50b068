// The engine's device side drawing for real on the offscreen driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <glm/gtc/constants.hpp>

#include "app/main_font_glyphs.h"
#include "platform/image/image.h"
#include "render/font_manager.h"
#include "render/graphics_engine_device.h"
#include "render/mesh_manager.h"
#include "render/texture_manager.h"
#include "render_fixture.h"

namespace gfx = platform::gfx;

namespace {

class GlRenderTest : public testing::TestWithParam<int> {
 protected:
  void Start(int width, int height) {
    params_ = {false, width, height, false, 32};
    ASSERT_TRUE(engine_.Init(nullptr, params_));
    CTextureManager::Instance()->SetPath(dir_.path().c_str());
    CMeshManager::Instance()->SetPath(dir_.path().c_str());
  }
  void TearDown() override {
    engine_.ReleaseManagers();
    engine_.ReleaseDevice();
  }
  // The bounding box of the pixels differing from the top-left one.
  static glm::ivec4 Extent(const platform::image::Image& shot) {
    glm::ivec4 box(shot.width, shot.height, -1, -1);
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        if (std::memcmp(shot.Pixel(x, y), shot.Pixel(0, 0), 4) == 0) continue;
        box = glm::ivec4(std::min(box.x, x), std::min(box.y, y), std::max(box.z, x + 1), std::max(box.w, y + 1));
      }
    }
    return box;
  }

  testing_support::ScratchDir dir_;
  CGraphicsDevice engine_;
  gfx::PresentParams params_;
};

// A centred 256 x 256 texture at the screen's middle covers the same fraction on any back buffer.
TEST_P(GlRenderTest, CentredSpriteCoversThePixelsOfTheReferenceLayout) {
  const int scale = GetParam();
  Start(1024 * scale, 768 * scale);
  platform::image::Image white;
  white.width = white.height = 256;
  white.rgba.assign(256 * 256 * 4, 255);
  const auto png = platform::image::EncodePng(white);
  testing_support::WriteFile(dir_ / "white.png", std::string(png.begin(), png.end()));
  CTexture* texture = nullptr;
  ASSERT_TRUE(CTextureManager::Instance()->Load("white.png", texture));
  ASSERT_TRUE(engine_.StartRender(true));
  SpriteDesc desc;
  desc.x = desc.y = 0.5f;
  desc.centred = true;
  engine_.DrawSprite(desc, texture);
  platform::image::Image shot;
  ASSERT_TRUE(engine_.device()->ReadBackBuffer(shot));
  engine_.EndRender();
  EXPECT_EQ(Extent(shot), glm::ivec4(384, 256, 640, 512) * scale);
}

INSTANTIATE_TEST_SUITE_P(BackBuffers, GlRenderTest, testing::Values(1, 2));

// A 1 x 1 square at the origin seen by the engine's camera (eye 0, 0, -7, 45 degrees, 4:3):
// 0.5 / (7 tan 22.5 deg) of the half height, that over 4/3 of the half width.
TEST_F(GlRenderTest, MeshSilhouetteSitsWhereTheCameraPutsIt) {
  Start(1024, 768);
  testing_support::WriteFile(dir_ / "square.x", kSquareMesh);
  CD3DFile_Mesh* mesh = nullptr;
  ASSERT_TRUE(CMeshManager::Instance()->Load("square.x", 0, mesh));
  ASSERT_TRUE(engine_.StartRender(true));
  engine_.GetViewProjection();
  ASSERT_TRUE(mesh->Render(*engine_.device(), true, false));
  platform::image::Image shot;
  ASSERT_TRUE(engine_.device()->ReadBackBuffer(shot));
  engine_.EndRender();
  const float half_height = 0.5f / (7.0f * std::tan(glm::pi<float>() / 8)) * 384.0f;
  const float half_width = half_height * 0.75f * 512.0f / 384.0f;
  const glm::ivec4 box = Extent(shot);
  EXPECT_NEAR(box.x, 512 - half_width, 1.0);
  EXPECT_NEAR(box.z, 512 + half_width, 1.0);
  EXPECT_NEAR(box.y, 384 - half_height, 1.0);
  EXPECT_NEAR(box.w, 384 + half_height, 1.0);
  EXPECT_EQ(shot.Pixel(512, 384)[0], 255) << "drawn white: no texture, no lighting";
}

// Text drawn for real lands inside the box MeasureText gives it, on any back buffer: glyphs of
// solid white, one of them moved down by its y offset, and a space between.
TEST_P(GlRenderTest, TextLandsInsideItsMeasuredBox) {
  const int scale = GetParam();
  Start(1024 * scale, 768 * scale);
  platform::image::Image white;
  white.width = white.height = 32;
  white.rgba.assign(32 * 32 * 4, 255);
  const auto png = platform::image::EncodePng(white);
  testing_support::WriteFile(dir_ / "solid.png", std::string(png.begin(), png.end()));
  CFontManager* fonts = CFontManager::Instance();
  CFont* font = nullptr;
  ASSERT_TRUE(fonts->Load("solid.png", font));
  fonts->AddSymbol('A', font, {0, 0, 8, 16, 0, 0, true});
  fonts->AddSymbol('g', font, {16, 0, 8, 12, 0, 8, true});
  const glm::vec2 size = fonts->MeasureText(font, "Ag A", 0.1f, 0.1f, 0.01f);
  ASSERT_TRUE(engine_.StartRender(true));
  fonts->DrawText(font, 0.25f, 0.4f, 0.1f, 0.1f, 0xFFFFFFFF, "Ag A", 0, 0.01f);
  platform::image::Image shot;
  ASSERT_TRUE(engine_.device()->ReadBackBuffer(shot));
  engine_.EndRender();
  const glm::vec2 at(256.0f * scale, 307.2f * scale);
  const glm::ivec4 box = Extent(shot);
  EXPECT_NEAR(box.x, at.x, 1.0);
  EXPECT_NEAR(box.y, at.y, 1.0);
  // The trailing spacing after the last glyph is measured but never drawn.
  EXPECT_NEAR(box.z, at.x + size.x - 0.01f * 1024 * scale, 1.0);
  EXPECT_NEAR(box.w, at.y + size.y, 1.0);
}

// The game font the build draws, at the sizes the game uses: every line of text stays inside
// its measured box. CUBRIX_FONT_SHOT names a PNG file to keep the picture in.
TEST_F(GlRenderTest, GameFontTextStaysInsideItsMeasuredBoxAtEverySize) {
  Start(1024, 768);
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  CTextureManager::Instance()->SetPath((std::string(game_dir) + "/data/textures").c_str());
  CFontManager* fonts = CFontManager::Instance();
  CFont* font = nullptr;
  ASSERT_TRUE(fonts->Load("font.png", font));
  for (const MainFontGlyph& g : kMainFontGlyphs)
    fonts->AddSymbol(g.code, font, {g.x, g.y, g.width, g.height, 0, g.y_offset, true});
  const char* lines[] = {"Paused",
                         "Loading ... ",
                         "The quick brown fox jumps, gently: 42!",
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
                         "abcdefghijklmnopqrstuvwxyz",
                         "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ \xA9 \xAE",
                         "Kyle_"};
  const float scales[] = {0.025f, 0.03f, 0.05f, 0.065f};
  ASSERT_TRUE(engine_.StartRender(true));
  engine_.device()->Clear(platform::gfx::kClearTarget, 0xFF3060A0, 1.0f, 0);  // text must read on colour
  struct Box {
    glm::vec2 from, to;
  };
  std::vector<Box> boxes;
  float y = 0.01f;
  for (const float scale : scales) {
    for (const char* line : lines) {
      const glm::vec2 size = fonts->MeasureText(font, line, scale, scale, 0.0f);
      fonts->DrawText(font, 0.01f, y, scale, scale, 0xFFFFFFFF, line, 0, 0.0f);
      // '$' and '|' rise 2 glyph pixels above the line's top (their y offset is -2).
      const float rise = 2 * 15 * scale;
      boxes.push_back({{0.01f * 1024, y * 768 - rise}, glm::vec2(0.01f * 1024, y * 768) + size});
      y += size.y / 768 + 0.006f;
    }
  }
  ASSERT_LT(y, 1.0f);
  platform::image::Image shot;
  ASSERT_TRUE(engine_.device()->ReadBackBuffer(shot));
  engine_.EndRender();
  if (const char* keep = std::getenv("CUBRIX_FONT_SHOT")) platform::image::SavePng(keep, shot);
  int outside = 0, drawn = 0;
  for (int py = 0; py < shot.height; ++py) {
    for (int px = 0; px < shot.width; ++px) {
      if (std::memcmp(shot.Pixel(px, py), shot.Pixel(shot.width - 1, shot.height - 1), 4) == 0) continue;
      ++drawn;
      const glm::vec2 p(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
      bool in = false;
      for (const Box& b : boxes)
        in |= p.x > b.from.x - 1 && p.y > b.from.y - 1 && p.x < b.to.x + 1 && p.y < b.to.y + 1;
      outside += !in;
    }
  }
  EXPECT_GT(drawn, 10000);
  EXPECT_EQ(outside, 0);
}

}  // namespace
