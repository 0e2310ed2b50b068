// Text layout, font loading and the generated game font, on the recording device.
#include "render/font_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/main_font_glyphs.h"
#include "common/loading_progress.h"
#include "platform/gfx/sprite.h"
#include "platform/image/image.h"
#include "render_fixture.h"

namespace {

// A font whose 'A' is 10 x 20 image pixels and whose 'g' sits 7 pixels down, 8 x 21.
CFont TwoGlyphFont() {
  CFont font;
  font.glyphs['A'] = {0, 0, 10, 20, 0, 0, true};
  font.glyphs['g'] = {12, 0, 8, 21, 0, 7, true};
  return font;
}

// Left edges of the glyphs as fractions of the back-buffer width.
std::vector<float> Lefts(const std::vector<GlyphPlacement>& placements, int width) {
  std::vector<float> lefts;
  for (const GlyphPlacement& p : placements)
    lefts.push_back(p.position.x / static_cast<float>(width));
  return lefts;
}

struct BackBuffer {
  int width, height;
};
constexpr BackBuffer kBackBuffers[] = {{1024, 768}, {2048, 1536}};

// A space advances 12 reference units times 15 times the scale, plus the spacing; a glyph its
// width the same way; and on a back buffer twice the size everything lands on the same
// fractions of the screen, twice as large in pixels.
TEST(TextLayoutTest, SpaceAndGlyphAdvanceTheSameScreenFractionOnAnyBackBuffer) {
  const CFont font = TwoGlyphFont();
  const float spacing = 0.001f;
  const float space = 0.02f * 15 * 12 / 1024;  // 0.003515625 of the width
  const float glyph = 10 * 0.02f * 15 / 1024;
  for (const BackBuffer& b : kBackBuffers) {
    SCOPED_TRACE(b.width);
    const auto placements = LayoutText(font, 0.25f, 0.5f, 0.02f, 0.02f, "A A", 0, spacing, b.width, b.height);
    ASSERT_EQ(placements.size(), 2u);
    const std::vector<float> lefts = Lefts(placements, b.width);
    EXPECT_FLOAT_EQ(lefts[0], 0.25f);
    EXPECT_NEAR(lefts[1], 0.25f + glyph + spacing + space + spacing, 1e-6f);
    EXPECT_FLOAT_EQ(placements[0].position.y, 0.5f * static_cast<float>(b.height));
    const float k = static_cast<float>(b.width) / 1024;
    EXPECT_FLOAT_EQ(placements[0].scaling.x, k * 0.3f);
    EXPECT_FLOAT_EQ(placements[0].scaling.y, k * 0.3f);
    EXPECT_EQ(placements[1].source.right, 10);
    // A space alone measures its advance plus the spacing, in pixels.
    EXPECT_NEAR(MeasureText(font, " ", 0.02f, 0.02f, spacing, b.width, b.height).x,
                (space + spacing) * static_cast<float>(b.width), 1e-3f);
  }
}

// A byte without a glyph (one above 127 never added, or a letter the font lacks) is neither
// drawn nor given room: the text lays out as if it were not there.
TEST(TextLayoutTest, AbsentGlyphDrawsNothingAndDoesNotAdvance) {
  const CFont font = TwoGlyphFont();
  const auto with = LayoutText(font, 0.1f, 0.1f, 0.05f, 0.05f, "A\xC9gZA", 0, 0.002f, 1024, 768);
  const auto without = LayoutText(font, 0.1f, 0.1f, 0.05f, 0.05f, "AgA", 0, 0.002f, 1024, 768);
  ASSERT_EQ(with.size(), 3u);
  EXPECT_EQ(Lefts(with, 1024), Lefts(without, 1024));
  EXPECT_EQ(MeasureText(font, "A\xC9gZA", 0.05f, 0.05f, 0.002f, 1024, 768),
            MeasureText(font, "AgA", 0.05f, 0.05f, 0.002f, 1024, 768));
  EXPECT_EQ(MeasureText(font, "\xC9Z", 0.05f, 0.05f, 0.002f, 1024, 768), glm::vec2(0.0f));
}

// Centred text starts half its measured size left of and above (x, y); the height reaches the
// lowest glyph bottom, its y offset included.
TEST(TextLayoutTest, CentredTextStartsHalfItsMeasuredSizeBeforeThePoint) {
  const CFont font = TwoGlyphFont();
  for (const BackBuffer& b : kBackBuffers) {
    SCOPED_TRACE(b.width);
    const glm::vec2 size = MeasureText(font, "Ag A", 0.05f, 0.05f, 0.0f, b.width, b.height);
    const float ky = static_cast<float>(b.height) / 768, sy = 15 * 0.05f;
    EXPECT_FLOAT_EQ(size.y, (7 + 21) * ky * sy);
    const auto plain = LayoutText(font, 0.5f, 0.5f, 0.05f, 0.05f, "Ag A", 0, 0.0f, b.width, b.height);
    const auto centred = LayoutText(font, 0.5f, 0.5f, 0.05f, 0.05f, "Ag A", kTextCentred, 0.0f, b.width, b.height);
    ASSERT_EQ(centred.size(), 3u);
    EXPECT_NEAR(centred[0].position.x, 0.5f * static_cast<float>(b.width) - size.x / 2, 1e-3f);
    EXPECT_NEAR(centred[0].position.y, 0.5f * static_cast<float>(b.height) - size.y / 2, 1e-3f);
    for (size_t i = 0; i < centred.size(); ++i)
      EXPECT_NEAR(plain[i].position.x - centred[i].position.x, size.x / 2, 1e-3f);
  }
}

// Offsets move a glyph in glyph pixels, scaled like its rectangle; an x offset also pushes the
// next glyph along, and the measured box takes both in.
TEST(TextLayoutTest, GlyphOffsetsMoveTheGlyphAndCountInTheMeasuredSize) {
  CFont font = TwoGlyphFont();
  font.glyphs['g'].x_offset = 4;
  for (const BackBuffer& b : kBackBuffers) {
    SCOPED_TRACE(b.width);
    const float k = static_cast<float>(b.width) / 1024 * 15 * 0.05f;  // pixels per glyph pixel
    const auto placements = LayoutText(font, 0.0f, 0.0f, 0.05f, 0.05f, "gA", 0, 0.0f, b.width, b.height);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_FLOAT_EQ(placements[0].position.x, 4 * k);
    EXPECT_FLOAT_EQ(placements[0].position.y, 7 * k);
    EXPECT_FLOAT_EQ(placements[1].position.x, (4 + 8) * k);
    EXPECT_EQ(MeasureText(font, "gA", 0.05f, 0.05f, 0.0f, b.width, b.height), glm::vec2((4 + 8 + 10) * k, 28 * k));
  }
}

TEST(TextLayoutTest, EmptyTextMeasuresNothingAndLaysOutNothing) {
  const CFont font = TwoGlyphFont();
  EXPECT_EQ(MeasureText(font, "", 0.05f, 0.05f, 0.01f, 1024, 768), glm::vec2(0.0f));
  EXPECT_EQ(MeasureText(font, nullptr, 0.05f, 0.05f, 0.01f, 1024, 768), glm::vec2(0.0f));
  EXPECT_TRUE(LayoutText(font, 0.5f, 0.5f, 0.05f, 0.05f, "", kTextCentred, 0.0f, 1024, 768).empty());
}

class FontManagerTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    std::string error;
    sprite_ = platform::gfx::Sprite::Create(device_, error);
    ASSERT_TRUE(sprite_) << error;
    SetRenderSprite(sprite_.get());
    CTextureManager::Instance()->SetPath(dir_.path().c_str());
    platform::image::Image image;
    image.width = 64;
    image.height = 32;
    image.rgba.assign(64 * 32 * 4, 255);
    const auto png = platform::image::EncodePng(image);
    testing_support::WriteFile(dir_ / "font.png", std::string(png.begin(), png.end()));
    testing_support::WriteFile(dir_ / "garbage.png", "not an image");
  }
  void TearDown() override {
    CFontManager::Delete();
    SetRenderSprite(nullptr);
    SetLoadingScreenDraw(nullptr);
    RenderFixture::TearDown();
  }
  int DrawCalls() const {
    int count = 0;
    for (const std::string& call : device_.calls())
      count += call.rfind("DrawIndexedPrimitive", 0) == 0;
    return count;
  }

  std::unique_ptr<platform::gfx::Sprite> sprite_;
};

// Every load counts for the loading screen and redraws it once; the image is a texture
// (counted again by the texture manager).
TEST_F(FontManagerTest, LoadCountsAResourceAndRedrawsTheLoadingScreen) {
  int redraws = 0;
  SetLoadingScreenDraw([&] { ++redraws; });
  CFont* font = nullptr;
  ASSERT_TRUE(CFontManager::Instance()->Load("font.png", font));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name, "font.png");
  ASSERT_NE(font->texture, nullptr);
  EXPECT_EQ(font->texture->image_width, 64);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(g_loading.loaded_resources, 2);
  EXPECT_EQ(std::count_if(font->glyphs.begin(), font->glyphs.end(), [](const Glyph& g) { return g.present; }), 0);
}

// A missing, broken or unnamed image is logged and refused; the font handle stays as it was
// and drawing with no font draws nothing.
TEST_F(FontManagerTest, FontImageThatFailsToLoadIsLoggedAndRefused) {
  CFontManager* fonts = CFontManager::Instance();
  CFont* font = nullptr;
  EXPECT_FALSE(fonts->Load(nullptr, font));
  for (const char* file : {"missing.png", "garbage.png"})
    EXPECT_FALSE(fonts->Load(file, font)) << file;
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(fonts->size(), 0u);
  const std::string log = NewLog();
  EXPECT_NE(log.find("Couldn't load font, becouse file string is empty !"), std::string::npos);
  EXPECT_NE(log.find("Error, couldn't load textured-font: (missing.png)"), std::string::npos);
  EXPECT_NE(log.find("Error, couldn't load textured-font: (garbage.png)"), std::string::npos);
  EXPECT_EQ(CountOf(log, "pFont::Create failed"), 2u);
  device_.ClearCalls();
  fonts->DrawText(font, 0.5f, 0.5f, 0.05f, 0.05f, 0xFFFFFFFF, "Loading ... ", kTextCentred, 0.0f);
  EXPECT_EQ(DrawCalls(), 0);
}

// A line of text costs one draw call, however many glyphs it has; a page drawn inside one
// sprite Begin and End (as the menu draws its page) costs one in all.
TEST_F(FontManagerTest, ALineOfTextIsOneDrawCallAndAPageInOneSpritePassToo) {
  CFontManager* fonts = CFontManager::Instance();
  CFont* font = nullptr;
  ASSERT_TRUE(fonts->Load("font.png", font));
  fonts->AddSymbol('A', font, {0, 0, 10, 20, 0, 0, true});
  EXPECT_NE(NewLog().find("adding symbol 'A'"), std::string::npos);
  const std::string line(60, 'A');
  const auto page = [&] {
    for (int row = 0; row < 20; ++row)
      fonts->DrawText(font, 0.0f, 0.04f * static_cast<float>(row), 0.02f, 0.02f, 0xFFFFFFFF, line.c_str(), 0, 0.0f);
  };
  device_.ClearCalls();
  page();
  EXPECT_EQ(DrawCalls(), 20);
  device_.ClearCalls();
  sprite_->Begin();
  page();
  EXPECT_EQ(DrawCalls(), 0);  // still queued: the inner Ends only close their own pairs
  sprite_->End();
  EXPECT_EQ(DrawCalls(), 1);
  EXPECT_EQ(fonts->MeasureText(font, line.c_str(), 0.02f, 0.02f, 0.0f),
            MeasureText(*font, line.c_str(), 0.02f, 0.02f, 0.0f, 1024, 768));
}

TEST_F(FontManagerTest, ResetAndDestructionLogEveryFontAndForgetTheMainFont) {
  CFontManager* fonts = CFontManager::Instance();
  ASSERT_TRUE(fonts->SetPath("data\\fonts"));
  EXPECT_FALSE(fonts->SetPath(nullptr));
  ASSERT_TRUE(fonts->Load("font.png", main_font));
  fonts->Invalidate();
  EXPECT_TRUE(fonts->Restore());
  CFontManager::Delete();
  EXPECT_EQ(main_font, nullptr);
  const std::string log = NewLog();
  for (const char* line :
       {"Initializing font manager", "Setting fonts path:", "path = data\\fonts", "Error, path-string is empty !",
        "Invalidating fonts:", "invalidate font: (font.png) - complete.", "Invalidating complete",
        "Restoring fonts:", "Restoring complete", "Destroying font manager",
        "Unloading fonts:", "unloading font: (font.png) - complete.", "unloading complete", "Destroying complete"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The game font the build draws: every glyph's ink reaches each edge of its rectangle (the
// outline lies within a couple of pixels of it), and nothing is drawn outside the rectangles.
TEST(GameFontTest, EveryGlyphFillsItsRectangleAndNothingLiesOutside) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  platform::image::ImageFile file;
  std::string error;
  ASSERT_TRUE(platform::image::LoadFile(std::string(game_dir) + "/data/textures/font.png", file, error)) << error;
  const platform::image::Image& image = file.Top();
  std::vector<bool> inside(static_cast<size_t>(image.width) * image.height, false);
  for (const MainFontGlyph& g : kMainFontGlyphs) {
    SCOPED_TRACE(static_cast<int>(g.code));
    ASSERT_LE(g.x + g.width, image.width);
    ASSERT_LE(g.y + g.height, image.height);
    // The white ink's box and the drawn (outlined) box.
    glm::ivec4 ink(g.width, g.height, -1, -1), drawn = ink;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const uint8_t* p = image.Pixel(g.x + x, g.y + y);
        inside[static_cast<size_t>(g.y + y) * image.width + g.x + x] = true;
        const auto grow = [&](glm::ivec4& box) {
          box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
        };
        if (p[3] > 0) grow(drawn);
        if (p[3] > 128 && p[0] > 128) grow(ink);
      }
    }
    EXPECT_EQ(drawn, glm::ivec4(0, 0, g.width - 1, g.height - 1));
    EXPECT_LE(ink.x, 2);
    EXPECT_LE(ink.y, 2);
    EXPECT_GE(ink.z, g.width - 3);
    EXPECT_GE(ink.w, g.height - 3);
  }
  int stray = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      stray += !inside[static_cast<size_t>(y) * image.width + x] && image.Pixel(x, y)[3] != 0;
  EXPECT_EQ(stray, 0);
}

}  // namespace
