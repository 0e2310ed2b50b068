/*
 * Tests the texture manager singleton on PNG files written into the fixture's scratch folder,
 * which SetUp makes the manager's path. Loads are keyed by file name regardless of letter case. A
 * second load hands back the same CTexture with a higher reference count, whatever options it asks
 * for, and Release removes the entry and logs only when the count reaches zero. Other cases check
 * the power-of-two surface and texture coordinates of an unfiltered image, that failed loads log
 * and add nothing, the game folder's menu pictures, and the normal map built from a height image.
 */
#include "render/texture_manager.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "render_fixture.h"

namespace {

class TextureManagerTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    manager_ = CTextureManager::Instance();
    // Every Load below resolves its file name against this folder, so it finds the PNGs WritePng
    // makes; the assert stops the test if the manager rejects the folder.
    ASSERT_TRUE(manager_->SetPath(dir_.path().c_str()));
  }
  void WritePng(const char* name, int width, int height, uint8_t red = 200) {
    platform::image::Image image;
    image.width = width;
    image.height = height;
    // Pixel i gets the given red only when i is a multiple of 7 (0, 7, 14, ...) and zero red
    // otherwise, with fixed green and blue and opaque alpha, so the picture is not one flat
    // colour.
    for (int i = 0; i < width * height; ++i)
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(i % 7 == 0 ? red : 0), 10, 20, 255});
    const auto bytes = platform::image::EncodePng(image);
    testing_support::WriteFile(dir_ / name, std::string(bytes.begin(), bytes.end()));
  }

  CTextureManager* manager_ = nullptr;
};

TEST_F(TextureManagerTest, SameFileInOtherLetterCaseIsSharedAndCounted) {
  WritePng("Wall.png", 8, 8);
  CTexture *first = nullptr, *second = nullptr;
  ASSERT_TRUE(manager_->Load("Wall.png", first));
  ASSERT_TRUE(manager_->Load("WALL.PNG", second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->reference_count, 2);
  EXPECT_EQ(manager_->size(), 1u);
  // The name is copied while first still refers to a live entry, since the last Release takes the
  // entry away and the log check after it needs the name.
  const std::string name = first->name;
  manager_->Release(first);
  // The count only goes from 2 to 1 here, so nothing is removed yet.
  EXPECT_EQ(CountOf(NewLog(), "removing texture"), 0u);
  manager_->Release(second);
  EXPECT_EQ(manager_->size(), 0u);
  EXPECT_EQ(CountOf(NewLog(), "removing texture: (" + name + ") - complete."), 1u);
}

TEST_F(TextureManagerTest, ReleaseOfAnUnknownTextureDoesNothing) {
  WritePng("a.png", 4, 4);
  CTexture* loaded = nullptr;
  ASSERT_TRUE(manager_->Load("a.png", loaded));
  CTexture stranger;
  stranger.reference_count = 1;
  // A texture the manager never handed out, and a null pointer, are both ignored: no count changes
  // and the cached entry stays.
  manager_->Release(&stranger);
  manager_->Release(nullptr);
  EXPECT_EQ(stranger.reference_count, 1);
  EXPECT_EQ(loaded->reference_count, 1);
  EXPECT_EQ(manager_->size(), 1u);
}

TEST_F(TextureManagerTest, UnfilteredImageSitsInTheTopLeftOfAPowerOfTwoSurface) {
  WritePng("wide.png", 200, 100);
  CTexture* texture = nullptr;
  TextureOptions options;
  options.filter = kTextureFilterNone;
  ASSERT_TRUE(manager_->Load("wide.png", texture, options));
  // 200 x 100 rounds up to the next powers of two, 256 x 128, and the image keeps the top-left
  // corner, so u_max = 200 / 256 = 0.78125 and v_max = 100 / 128 = 0.78125.
  EXPECT_EQ(texture->surface_width, 256.0f);
  EXPECT_EQ(texture->surface_height, 128.0f);
  EXPECT_EQ(texture->image_width, 200.0f);
  EXPECT_EQ(texture->u_max, 0.78125f);
  EXPECT_EQ(texture->v_max, 0.78125f);
  // A full mip chain of the 256-wide side, 256, 128, ..., 1, is 9 levels.
  EXPECT_EQ(texture->texture_2d->levels(), 9);
  EXPECT_NE(NewLog().find("Loading texture: (" + texture->name + ") complete."), std::string::npos);
}

TEST_F(TextureManagerTest, SecondLoadAsNormalMapReturnsTheExistingTexture) {
  WritePng("bump.png", 16, 16);
  CTexture *plain = nullptr, *again = nullptr;
  ASSERT_TRUE(manager_->Load("bump.png", plain));
  platform::gfx::Texture* surface = plain->texture_2d.get();
  TextureOptions options;
  options.normal_map = true;
  options.amplitude = 4.0f;
  // The cached entry is found by name first, so the normal-map options of this second load change
  // nothing: same object, same surface, count 2.
  ASSERT_TRUE(manager_->Load("bump.png", again, options));
  EXPECT_EQ(again, plain);
  EXPECT_EQ(again->texture_2d.get(), surface);
  EXPECT_EQ(again->reference_count, 2);
}

TEST_F(TextureManagerTest, FailuresAreLoggedAndLeaveNothingBehind) {
  WritePng("flat.png", 4, 4);
  const auto png = testing_support::ReadFile(dir_ / "flat.png");
  // The first half of a valid PNG, so the file exists but cannot be decoded.
  testing_support::WriteFile(dir_ / "cut.png", png.substr(0, png.size() / 2));
  CTexture* out = nullptr;
  EXPECT_FALSE(manager_->Load(nullptr, out));
  EXPECT_FALSE(manager_->Load("missing.png", out));
  EXPECT_FALSE(manager_->Load("cut.png", out));
  TextureOptions cube;
  cube.cube = true;
  // A plain 4 x 4 PNG asked for as a cube texture fails on the cube path, which logs its own
  // message.
  EXPECT_FALSE(manager_->Load("flat.png", out, cube));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(manager_->size(), 0u);
  const std::string log = NewLog();
  EXPECT_NE(log.find("Couldn't load texture, becouse file string is empty !"), std::string::npos);
  // The two general errors are the missing file and the cut one; the null name has its own
  // message.
  EXPECT_EQ(CountOf(log, "Error, couldn't load texture: ("), 2u);
  EXPECT_EQ(CountOf(log, "Error, couldn't load cube texture: ("), 1u);
}

// The menu's pictures as the build makes them, loaded by the names the menu asks for (a
// spark frame's backslash being a folder): each at the size the menu's scale for it is worked
// out from, on a surface of its own size, and every spark frame black along its edges, as it
// is added to the screen and a lit edge would show as a box.
TEST_F(TextureManagerTest, TheMenuPicturesLoadAtTheSizesTheMenuDrawsThemFor) {
  const std::string folder = std::string(std::getenv("CUBRIX_GAME_DIR")) + "/data/textures";
  ASSERT_TRUE(manager_->SetPath(folder.c_str()));
  struct Case {
    std::string file;
    float width, height;
  };
  // The glow line is scaled by the panel's size, so it must have the same.
  std::vector<Case> cases = {{"menu.png", 512, 512},     {"menu_line.png", 512, 512}, {"light.png", 512, 128},
                             {"scroll.png", 512, 128},   {"scroller.png", 128, 128},  {"next_theme.tga", 128, 64},
                             {"prev_theme.tga", 128, 64}};
  // Ten spark frames, ff0 to ff9, each asked for as spark\ffN.bmp and expected at 128 x 128.
  for (int frame = 0; frame < 10; ++frame)
    cases.push_back({"spark\\ff" + std::to_string(frame) + ".bmp", 128, 128});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CTexture* texture = nullptr;
    ASSERT_TRUE(manager_->Load(c.file.c_str(), texture));
    EXPECT_EQ(texture->image_width, c.width);
    EXPECT_EQ(texture->image_height, c.height);
    EXPECT_EQ(texture->surface_width, c.width);
    EXPECT_EQ(texture->surface_height, c.height);
    // rfind at position 0 is a prefix test, so only names starting with spark go on to the edge
    // check.
    if (c.file.rfind("spark", 0) != 0) continue;
    platform::image::ImageFile file;
    std::string error;
    // The file is read again from disk by its resolved path, so the edge check sees the stored
    // pixels rather than the manager's surface.
    ASSERT_TRUE(platform::image::LoadFile(platform::fs::ResolvePath(texture->name).string(), file, error)) << error;
    const platform::image::Image& image = file.Top();
    int lit = 0;
    // Walks the four borders at once, with i as the column on the top and bottom rows and as the
    // row on the left and right columns; this covers every border pixel only because the spark
    // frames are square. A pixel counts as lit when any of its red, green or blue bytes is
    // non-zero.
    for (int i = 0; i < image.width; ++i) {
      for (const uint8_t* p :
           {image.Pixel(i, 0), image.Pixel(i, image.height - 1), image.Pixel(0, i), image.Pixel(image.width - 1, i)})
        lit += p[0] + p[1] + p[2] > 0;
    }
    EXPECT_EQ(lit, 0);
  }
}

TEST(NormalMapTest, SlopesTiltTheNormalAgainstTheRise) {
  platform::image::Image heights;
  heights.width = 4;
  heights.height = 1;
  for (uint8_t h : {0, 0, 255, 255})
    heights.rgba.insert(heights.rgba.end(), {h, 0, 0, 255});
  // Heights sit in the red channel of a 4 x 1 image: 0, 0, 255, 255. With one row there is no
  // vertical slope, so green stays at 128, the byte middle that encodes zero, and blue above 128
  // is a positive z component.
  const platform::image::Image normals = ComputeNormalMap(heights, 1.0f);
  EXPECT_LT(normals.Pixel(1, 0)[0], 128);  // rising to the right: x points left
  EXPECT_GT(normals.Pixel(3, 0)[0], 128);  // falling (wrapping to 0): x points right
  EXPECT_EQ(normals.Pixel(1, 0)[1], 128);
  EXPECT_GT(normals.Pixel(1, 0)[2], 128);
}

}  // namespace
