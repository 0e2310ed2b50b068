// The engine's device side drawing for real on the offscreen driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include <glm/gtc/constants.hpp>

#include "app/main_font_glyphs.h"
#include "dds_file.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "render/font_manager.h"
#include "render/graphics_engine_device.h"
#include "render/mesh_manager.h"
#include "render/particle_system_manager.h"
#include "render/shader_manager.h"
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
  // Start in a game folder of this build, for the shaders the engine loads from it.
  void StartInGameFolder() {
    testing_support::MakeGameFolder(game_.path());
    folder_.emplace(game_.path());
    ASSERT_TRUE(folder_->ok());
    Start(1024, 768);
  }
  void TearDown() override {
    engine_.ReleaseManagers();
    engine_.ReleaseDevice();
  }
  CTexture* WhiteTexture(int size) {
    WriteWhitePng(dir_ / "white.png", size);
    CTexture* texture = nullptr;
    EXPECT_TRUE(CTextureManager::Instance()->Load("white.png", texture));
    return texture;
  }
  testing_support::ScratchDir dir_, game_;
  std::optional<platform::fs::WorkingFolderGuard> folder_;
  CGraphicsDevice engine_;
  gfx::PresentParams params_;
};

// A centred 256 x 256 texture at the screen's middle covers the same fraction on any back buffer.
TEST_P(GlRenderTest, CentredSpriteCoversThePixelsOfTheReferenceLayout) {
  const int scale = GetParam();
  Start(1024 * scale, 768 * scale);
  CTexture* texture = WhiteTexture(256);
  ASSERT_NE(texture, nullptr);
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

// Colour channels past 1 draw as 255 and below 0 as 0; the others round to the nearest step.
TEST_F(GlRenderTest, SpriteColourIsClampedPerChannel) {
  Start(1024, 768);
  CTexture* texture = WhiteTexture(256);
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(engine_.StartRender(true));
  SpriteDesc desc;
  desc.x = desc.y = 0.5f;
  desc.centred = true;
  desc.red = 2.0f;
  desc.green = -1.0f;
  desc.blue = 0.5f;
  engine_.DrawSprite(desc, texture);
  platform::image::Image shot;
  ASSERT_TRUE(engine_.device()->ReadBackBuffer(shot));
  engine_.EndRender();
  const uint8_t* centre = shot.Pixel(512, 384);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 128);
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

// A cube texture bound through the manager is read by direction on its stage: each of six
// directions gets the face of the file with that direction (faces in distinct colours, in the
// file's order +X, -X, +Y, -Y, +Z, -Z). A null bind clears the stage: the shader reads black.
TEST_F(GlRenderTest, BoundCubeTextureIsSampledByDirection) {
  Start(64, 64);
  constexpr uint8_t kFaces[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                    {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};  // R, G, B
  std::vector<uint8_t> dds = testing_support::DdsHeader(4, 4, 1, nullptr, true);
  for (const auto& face : kFaces)
    for (int texel = 0; texel < 16; ++texel)
      dds.insert(dds.end(), {face[2], face[1], face[0], 255});  // B, G, R, A
  testing_support::WriteFile(dir_ / "faces.dds", std::string(dds.begin(), dds.end()));
  TextureOptions options;
  options.cube = true;
  CTexture* cube = nullptr;
  ASSERT_TRUE(CTextureManager::Instance()->Load("faces.dds", cube, options));

  gfx::Device& device = *engine_.device();
  std::string error;
  auto vs = device.CreateShader(gfx::ShaderKind::kVertex, R"(
layout(location = 0) in vec3 in_position;
uniform vec4 direction;
out vec3 v_dir;
void main() { gl_Position = vec4(in_position, 1.0); v_dir = direction.xyz; }
)",
                                error);
  ASSERT_TRUE(vs) << error;
  auto ps = device.CreateShader(gfx::ShaderKind::kPixel, R"(
in vec3 v_dir;
uniform samplerCube stage2;
out vec4 frag_color;
void main() { frag_color = texture(stage2, v_dir); }
)",
                                error);
  ASSERT_TRUE(ps) << error;
  constexpr gfx::VertexElement kDecl[] = {{0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0}, gfx::kDeclEnd};
  const float screen[] = {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f};  // one triangle over the whole screen
  auto buffer = device.CreateVertexBuffer(sizeof(screen), false);
  std::memcpy(buffer->Lock(true), screen, sizeof(screen));
  buffer->Unlock();
  auto decl = device.CreateVertexDeclaration(kDecl);
  device.SetRenderState(gfx::RenderState::kCullMode, gfx::kCullNone);
  device.SetVertexShader(vs.get());
  device.SetPixelShader(ps.get());
  device.SetVertexDeclaration(decl.get());
  device.SetStreamSource(0, buffer.get(), 0, 12);

  // The colour read at the screen's centre with |texture| on stage 2, looking along |direction|.
  const auto read = [&](CTexture* texture, glm::vec4 direction) {
    CTextureManager::Instance()->Bind(texture, 2);
    device.SetVertexShaderConstantF(vs->GetRegister("direction"), &direction.x, 1);
    device.Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF808080, 1.0f, 0);
    device.DrawPrimitive(gfx::Primitive::kTriangleList, 0, 1);
    platform::image::Image shot;
    EXPECT_TRUE(device.ReadBackBuffer(shot));
    const uint8_t* p = shot.Pixel(32, 32);
    return glm::ivec3(p[0], p[1], p[2]);
  };
  const glm::vec4 kDirections[6] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                    {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
  for (int face = 0; face < 6; ++face)
    EXPECT_EQ(read(cube, kDirections[face]), glm::ivec3(kFaces[face][0], kFaces[face][1], kFaces[face][2]))
        << "face " << face;
  EXPECT_EQ(read(nullptr, kDirections[0]), glm::ivec3(0, 0, 0));
}

// Two particles on one spot add up; one alone elsewhere shows a single one's colour. Seen by
// the engine's camera: the origin at the centre, (1, 0, 0) at 512 + 512 / (7 tan 22.5 deg 4/3).
TEST_F(GlRenderTest, ParticlesBlendAdditivelyWhereTheCameraPutsThem) {
  StartInGameFolder();
  CTexture* texture = WhiteTexture(16);
  ASSERT_NE(texture, nullptr);
  auto* system = new CParticleSystem(texture, 3, false, true);
  for (const float x : {0.0f, 0.0f, 1.0f}) {
    auto* p = new CParticle;
    p->x = x;
    p->red = 0.3f;
    p->green = 0.2f;
    p->blue = 0.1f;
    p->size = 0.5f;
    ASSERT_TRUE(system->AddParticle(p));
  }
  CParticleSystemManager* manager = CParticleSystemManager::Instance();
  manager->Update();
  ASSERT_TRUE(engine_.StartRender(true));
  manager->Draw();
  platform::image::Image shot;
  ASSERT_TRUE(engine_.device()->ReadBackBuffer(shot));
  engine_.EndRender();
  const uint8_t* both = shot.Pixel(512, 384);
  EXPECT_NEAR(both[0], 2 * 77, 2);
  EXPECT_NEAR(both[1], 2 * 51, 2);
  EXPECT_NEAR(both[2], 2 * 26, 2);
  const int right = static_cast<int>(512.0f + 512.0f / (7.0f * std::tan(glm::pi<float>() / 8) * 4.0f / 3.0f));
  const uint8_t* one = shot.Pixel(right, 384);
  EXPECT_NEAR(one[0], 77, 2);
  EXPECT_NEAR(one[1], 51, 2);
  EXPECT_NEAR(one[2], 26, 2);
  // About 0.5 x 768 / 7 = 55 pixels across: a point well away is untouched.
  EXPECT_EQ(shot.Pixel(512, 384 + 40)[0], 0);
  EXPECT_NE(shot.Pixel(512, 384 + 20)[0], 0);
}

// Text drawn for real lands inside the box MeasureText gives it, on any back buffer: glyphs of
// solid white, one of them moved down by its y offset, and a space between.
TEST_P(GlRenderTest, TextLandsInsideItsMeasuredBox) {
  const int scale = GetParam();
  Start(1024 * scale, 768 * scale);
  WriteWhitePng(dir_ / "solid.png", 32);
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

// The real compiler's text reaches the log; the broken shader leaves nothing loaded, and the
// game's own point-sprite shader compiles with the matrix taking four registers.
TEST_F(GlRenderTest, ShaderManagerLogsTheCompilersTextForASyntaxError) {
  StartInGameFolder();
  constexpr const char* kBroken = "#version 330 core\nvoid main() { gl_Position = vec4(1.0) }\n";
  testing_support::WriteFile(dir_ / "broken.glsl", kBroken);
  std::string expected;
  ASSERT_EQ(engine_.device()->CreateShader(gfx::ShaderKind::kVertex, kBroken, expected), nullptr);
  ASSERT_FALSE(expected.empty());
  expected = expected.substr(0, expected.find('\n'));

  CShaderManager* shaders = CShaderManager::Instance();
  const testing_support::LogWatch log;
  shaders->SetVertexShaderPath(dir_.path().c_str());
  EXPECT_EQ(shaders->LoadVertexShader("broken.cg", "vs_1_1"), nullptr);
  EXPECT_NE(log.Lines().find("Couldn't compile vertex shader: (broken.cg), error = (" + expected), std::string::npos)
      << log.Lines();
  EXPECT_EQ(shaders->shader_count(), 1u);  // the point-sprite shader the particle manager loaded

  shaders->SetVertexShaderPath("data\\vertex_shaders");
  CVertexShader* points = shaders->LoadVertexShader("point_sprites.cg", "");
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetRegister("eye_position") - points->GetRegister("clip_matrix"), 4);
}

}  // namespace
