// The engine's device side drawing for real on the offscreen driver.
#include <gtest/gtest.h>

#include <cstring>

#include <glm/gtc/constants.hpp>

#include "platform/image/image.h"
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
  testing_support::ScratchDir dir_;
  CGraphicsDevice engine_;
  gfx::PresentParams params_;
};

// A centred 256 x 256 texture at the screen's middle covers the same fraction on any back buffer.
TEST_P(GlRenderTest, CentredSpriteCoversThePixelsOfTheReferenceLayout) {
  const int scale = GetParam();
  Start(1024 * scale, 768 * scale);
  WriteWhitePng(dir_ / "white.png", 256);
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

}  // namespace
