// Text layout, font loading and the generated game font, on the recording device.
#include "render/font_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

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

// The game font picture this build drew; false, with the cause, when it cannot be read.
testing::AssertionResult LoadGameFont(platform::image::ImageFile& file) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  if (!game_dir) return testing::AssertionFailure() << "CUBRIX_GAME_DIR is not set";
  std::string error;
  if (!platform::image::LoadFile(std::string(game_dir) + "/data/textures/font.png", file, error))
    return testing::AssertionFailure() << error;
  return testing::AssertionSuccess();
}

// The game font the build draws: every glyph's ink reaches each edge of its rectangle (the
// outline lies within a couple of pixels of it), and nothing is drawn outside the rectangles.
TEST(GameFontTest, EveryGlyphFillsItsRectangleAndNothingLiesOutside) {
  platform::image::ImageFile file;
  ASSERT_TRUE(LoadGameFont(file));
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

// The white ink of |code|'s cell in |image|, a row of columns per pixel row.
std::vector<std::vector<bool>> Ink(const platform::image::Image& image, int x, int y, int width, int height) {
  std::vector<std::vector<bool>> ink(static_cast<size_t>(height), std::vector<bool>(static_cast<size_t>(width)));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const uint8_t* p = image.Pixel(x + column, y + row);
      ink[static_cast<size_t>(row)][static_cast<size_t>(column)] = p[3] > 128 && p[0] > 128;
    }
  return ink;
}

const MainFontGlyph& GlyphOf(char code) {
  return *std::find_if(kMainFontGlyphs.begin(), kMainFontGlyphs.end(),
                       [code](const MainFontGlyph& g) { return g.code == static_cast<unsigned char>(code); });
}

// Text below about 0.07 (the menu's 0.04, the statistics, the score table's 0.03) is drawn from
// the picture's half-size copy. There a '1' still has an arm (ink left of the stem in the upper
// part, none beside the stem in the middle) and a foot wider than its stem, which 'l' and 'I'
// lack; and a '0' has ink in its middle, where an 'O' has a hole.
TEST(GameFontTest, DigitsStayApartFromLettersInTheHalfSizeCopy) {
  platform::image::ImageFile file;
  ASSERT_TRUE(LoadGameFont(file));
  const platform::image::Image half = platform::image::HalveBox(file.Top());
  const auto cell = [&half](char code) {
    const MainFontGlyph& g = GlyphOf(code);
    const int x0 = g.x / 2, y0 = g.y / 2;
    return Ink(half, x0, y0, (g.x + g.width + 1) / 2 - x0, (g.y + g.height + 1) / 2 - y0);
  };
  const auto width_of = [](const std::vector<bool>& row) { return std::count(row.begin(), row.end(), true); };
  // Arm and foot of a narrow figure: the middle band is where the stem stands alone.
  const auto arm_and_foot = [&width_of](const std::vector<std::vector<bool>>& ink) {
    const size_t rows = ink.size(), columns = ink[0].size();
    const size_t middle_from = rows * 6 / 10, middle_to = rows * 8 / 10;
    size_t stem_left = columns;
    for (size_t c = 0; c < columns; ++c)
      if (ink[middle_from][c]) stem_left = std::min(stem_left, c);
    bool arm = false;
    for (size_t c = 0; c < stem_left; ++c) {
      bool above = false, beside = false;
      for (size_t r = 0; r < middle_from; ++r)
        above = above || ink[r][c];
      for (size_t r = middle_from; r < middle_to; ++r)
        beside = beside || ink[r][c];
      arm = arm || (above && !beside);
    }
    size_t bottom = rows;
    while (bottom > 0 && width_of(ink[bottom - 1]) == 0)
      --bottom;
    const bool foot = bottom > 0 && width_of(ink[bottom - 1]) >= width_of(ink[middle_from]) + 1;
    return std::pair(arm, foot);
  };
  struct Case {
    char code;
    bool arm_and_foot;
  };
  for (const Case c : {Case{'1', true}, Case{'l', false}, Case{'I', false}}) {
    SCOPED_TRACE(c.code);
    const auto [arm, foot] = arm_and_foot(cell(c.code));
    EXPECT_EQ(arm && foot, c.arm_and_foot) << "arm " << arm << ", foot " << foot;
  }
  for (const Case c : {Case{'0', true}, Case{'O', false}}) {
    SCOPED_TRACE(c.code);
    const auto ink = cell(c.code);
    EXPECT_EQ(ink[ink.size() / 2][ink[0].size() / 2], c.arm_and_foot) << "ink in the middle";
  }
}

}  // namespace
