// The well's blocks drawn for real on the offscreen driver, with the game folder's shaders,
// meshes and textures, on each block shader path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include <glm/gtc/constants.hpp>

#include "game/simple_figure.h"
#include "platform/fs/fs.h"
#include "platform/gfx/gfx.h"
#include "platform/image/image.h"
#include "play_fixture.h"
#include "render/graphics_engine_device.h"
#include "render/mesh_manager.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

// The shader versions the device is capped at, as config.ini's shader_version_limit caps them.
struct Limit {
  int major, minor;
  BlockShaderPath path;
};
void PrintTo(const Limit& limit, std::ostream* out) {
  *out << limit.major << "." << limit.minor;
}

class FieldRenderTest : public PlayTest, public testing::WithParamInterface<Limit> {
 protected:
  void SetUp() override {
    folder_.emplace(std::getenv("CUBRIX_GAME_DIR"));
    const Limit limit = GetParam();
    engine_.SetDeviceFactory([limit](platform::Window* window, const gfx::PresentParams& p, std::string& error) {
      auto device = gfx::CreateGlDevice(window, p, error);
      if (device) device->LimitShaderVersion(limit.major, limit.minor);
      return device;
    });
    gfx::PresentParams params{false, 1024, 768, false, 32};
    ASSERT_TRUE(engine_.Init(nullptr, params));
    CShaderManager::Instance()->SetVertexShaderPath("data\\vertex_shaders");
    CShaderManager::Instance()->SetPixelShaderPath("data\\pixel_shaders");
    CTextureManager::Instance()->SetPath("data\\textures");
    CMeshManager::Instance()->SetPath("data\\meshes");
    field.blocks().Load();
  }
  void TearDown() override {
    engine_.ReleaseManagers();
    engine_.ReleaseDevice();
  }

  // One frame of |draw|, read back into |shot|.
  template <class Draw>
  void Render(Draw&& draw, platform::image::Image& shot) {
    ASSERT_TRUE(engine_.StartRender(true));
    draw();
    ASSERT_TRUE(engine_.device()->ReadBackBuffer(shot));
    engine_.EndRender();
  }

  // The mean colour (0..1) of the 11 x 11 pixels around the point where |world| is seen.
  glm::vec3 SeenAt(const platform::image::Image& shot, const glm::vec3& world) {
    const glm::vec4 clip = *engine_.GetViewProjection() * glm::vec4(world, 1.0f);
    const int x = static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(shot.width));
    const int y = static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(shot.height));
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int dy = -5; dy <= 5; ++dy) {
      for (int dx = -5; dx <= 5; ++dx) {
        const uint8_t* p = shot.Pixel(x + dx, y + dy);
        sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
        ++n;
      }
    }
    return sum / static_cast<float>(n);
  }

  std::optional<platform::fs::WorkingFolderGuard> folder_;
  CGraphicsDevice engine_;
};

// Eight blocks in a row of a well placed as a game places it: each shows its material's hue
// where the camera puts its cell (the channels its diffuse colour has above the ones it
// lacks), white far above black.
TEST_P(FieldRenderTest, EachMaterialShowsItsColourWhereItsCellIs) {
  ASSERT_EQ(field.blocks().path(), GetParam().path);
  UseOpenWell(8, 1);
  Put(0, {"01234567"});
  field.position = glm::vec3(0.0f, 0.0f, 16.0f);
  field.tilt = glm::vec3(glm::pi<float>(), 0.0f, 0.0f);
  host.Advance(0.02f);
  field.Update();
  platform::image::Image shot;
  Render([&] { field.Draw(); }, shot);
  ASSERT_FALSE(HasFatalFailure());

  glm::vec3 seen[kBlockMaterialCount];
  for (int m = 0; m < kBlockMaterialCount; ++m) {
    seen[m] = SeenAt(shot, field.CellWorldPosition(m, 0));
    const glm::vec4 d = field.materials[static_cast<size_t>(m)].diffuse;
    SCOPED_TRACE(testing::Message() << "material " << m << " seen as " << seen[m].r << ", " << seen[m].g << ", "
                                    << seen[m].b);
    for (int has = 0; has < 3; ++has) {
      for (int lacks = 0; lacks < 3; ++lacks) {
        if (d[has] == 1.0f && d[lacks] == 0.0f) {
          EXPECT_GT(seen[m][has], seen[m][lacks] + 0.15f);
        }
      }
    }
  }
  const auto luminance = [](const glm::vec3& c) { return (c.r + c.g + c.b) / 3.0f; };
  EXPECT_GT(luminance(seen[6]), luminance(seen[7]) + 0.3f);
}

// A black figure in the preview catches the light on its faces, as the blocks near the well's
// middle do, and stands out from a night sky (a luminance of about 0.1) on every path.
TEST_P(FieldRenderTest, ABlackFigureInThePreviewStandsOutFromANightSky) {
  CSimpleFigure preview;
  preview.CreateNext();
  preview.SetShape(4);
  for (auto& row : preview.cells) {
    for (FieldCell& cell : row) {
      if (cell.value != -1) cell.value = 7;  // black
    }
  }
  preview.UpdateTransforms();
  platform::image::Image shot;
  Render([&] { preview.Draw(); }, shot);
  ASSERT_FALSE(HasFatalFailure());

  for (const auto& row : preview.cells) {
    for (const FieldCell& cell : row) {
      if (cell.value == -1) continue;
      const glm::vec3 c = SeenAt(shot, glm::vec3(glm::vec4(0, 0, 0, 1) * cell.matrices.world_t));
      EXPECT_GT((c.r + c.g + c.b) / 3.0f, 0.3f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, FieldRenderTest,
                         testing::Values(Limit{2, 0, BlockShaderPath::kVs20}, Limit{1, 1, BlockShaderPath::kVs11},
                                         Limit{1, 0, BlockShaderPath::kBasic}),
                         [](const testing::TestParamInfo<Limit>& info) {
                           return std::to_string(info.param.major) + "_" + std::to_string(info.param.minor);
                         });

}  // namespace
