// The OpenGL device drawing for real on SDL's offscreen driver, checked by reading pixels back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_files.h"
#include "platform/gfx/sprite.h"

namespace gfx = platform::gfx;
using platform::image::Image;

namespace {

// Builds a width by height image of one RGBA colour, four bytes per pixel, row by row.
Image Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Image image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), {r, g, b, a});
  return image;
}

// A pixel read back, held in ints so that equality and EXPECT_NEAR work on plain numbers and
// failures print through operator<<.
struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Positions with a colour each, as the built-in shading takes them.
struct ColouredVertex {
  float x, y, z;
  // Colour packed as ARGB in one 32-bit word at byte offset 12, right after the three floats.
  uint32_t argb;
};
// Stream 0 holds the position as three floats at offset 0 and the colour at offset 12. kDeclEnd
// ends the list.
constexpr gfx::VertexElement kColouredDecl[] = {
    {0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0}, {0, 12, gfx::kColor, 0, gfx::kUsageColor, 0}, gfx::kDeclEnd};

class GlDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // No native window and a 1024 by 768 mode, the size every pixel coordinate below assumes. The
    // sprite batcher is created on this device.
    device_ = gfx::CreateGlDevice(nullptr, {true, 1024, 768, false, 32}, error);
    ASSERT_TRUE(device_) << error;
    sprite_ = gfx::Sprite::Create(*device_, error);
    ASSERT_TRUE(sprite_) << error;
  }

  // Reads the back buffer once into shot_ and answers later lookups from that copy. A test that
  // draws again must reset shot_ to {} first, or it reads stale pixels.
  Rgba At(int x, int y) {
    if (shot_.empty()) {
      EXPECT_TRUE(device_->ReadBackBuffer(shot_));
    }
    const uint8_t* p = shot_.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<gfx::Texture> SolidTexture(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto texture = device_->CreateTexture(size, size, 1);
    texture->Upload(0, 0, Solid(size, size, r, g, b, a));
    return texture;
  }

  // A 16 x 16 texture, red on its left half and green on its right.
  std::unique_ptr<gfx::Texture> SplitTexture() {
    Image halves = Solid(16, 16, 255, 0, 0, 255);
    for (int y = 0; y < 16; ++y)
      for (int x = 8; x < 16; ++x)
        std::memcpy(&halves.rgba[(y * 16 + x) * 4], "\x00\xff\x00\xff", 4);
    auto texture = device_->CreateTexture(16, 16, 1);
    texture->Upload(0, 0, halves);
    return texture;
  }

  // A static vertex buffer holding |vertices|.
  template <class Vertex, size_t N>
  std::unique_ptr<gfx::Buffer> StaticBuffer(const Vertex (&vertices)[N]) {
    // The buffer is sized in bytes from the whole array, and the vertices are copied in between
    // Lock and Unlock.
    auto buffer = device_->CreateVertexBuffer(sizeof(vertices), false);
    std::memcpy(buffer->Lock(true), vertices, sizeof(vertices));
    buffer->Unlock();
    return buffer;
  }

  // One screen-space quad through the sprite with the blend factors given.
  void Quad(gfx::Texture* texture, glm::vec2 at, uint32_t argb, uint32_t src, uint32_t dest) {
    // The blend factors are set after Begin and apply to the one quad drawn before End.
    sprite_->Begin();
    device_->SetRenderState(gfx::RenderState::kSrcBlend, src);
    device_->SetRenderState(gfx::RenderState::kDestBlend, dest);
    // With no source rectangle the whole texture is drawn, at scale 1 and with no rotation, with
    // its top-left corner at at.
    sprite_->Draw(texture, nullptr, {1, 1}, {0, 0}, 0, at, argb);
    sprite_->End();
  }

  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<gfx::Sprite> sprite_;
  Image shot_;
};

TEST_F(GlDeviceTest, ClearFillsTheTargetWithTheArgbColour) {
  // 0xFF204080 is read as A FF, R 20, G 40, B 80. Opposite corners are checked so that the whole
  // target is known to be filled.
  device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF204080, 1.0f, 0);
  EXPECT_EQ(At(0, 0), (Rgba{0x20, 0x40, 0x80, 0xFF}));
  EXPECT_EQ(At(1023, 767), (Rgba{0x20, 0x40, 0x80, 0xFF}));
}

TEST_F(GlDeviceTest, SpriteCoversExactlyItsPixels) {
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  auto texture = SolidTexture(256, 255, 255, 255, 255);
  // A 256-pixel texture placed at (384, 256) must cover exactly x 384..639 and y 256..511.
  Quad(texture.get(), {384, 256}, 0xFFFFFFFF, gfx::kBlendSrcAlpha, gfx::kBlendInvSrcAlpha);
  // For each side, one pixel just inside and one just outside are checked.
  for (auto [x, y, inside] : {std::tuple{384, 256, true},
                              {639, 511, true},
                              {383, 300, false},
                              {640, 300, false},
                              {500, 255, false},
                              {500, 512, false}}) {
    EXPECT_EQ(At(x, y), inside ? (Rgba{255, 255, 255, 255}) : (Rgba{0, 0, 0, 255})) << x << "," << y;
  }
}

TEST_F(GlDeviceTest, SpriteBatchesDrawsOfOneTextureIntoOneCall) {
  auto texture = SolidTexture(8, 255, 255, 255, 255);
  auto other = SolidTexture(8, 255, 0, 0, 255);
  // draw_calls is a running total, so the test counts the difference.
  const int before = sprite_->draw_calls();
  sprite_->Begin();
  for (int i = 0; i < 50; ++i)
    sprite_->Draw(texture.get(), nullptr, {1, 1}, {0, 0}, 0, {i * 10.0f, 0}, 0xFFFFFFFF);
  sprite_->Draw(other.get(), nullptr, {1, 1}, {0, 0}, 0, {0, 100}, 0xFFFFFFFF);
  sprite_->End();
  // Fifty sprites of one texture go out in one call, and the change of texture forces a second
  // call.
  EXPECT_EQ(sprite_->draw_calls() - before, 2);
  // The last of the fifty sits at x 490 and is 8 pixels wide, so x 495 lies inside it.
  EXPECT_EQ(At(495, 4), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(At(4, 104), (Rgba{255, 0, 0, 255}));
}

TEST_F(GlDeviceTest, SpriteSourceRectangleRotationAndTint) {
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  // Draw only the green right half, tinted to half brightness.
  auto texture = SplitTexture();
  // Left, top, right, bottom: columns 8 to 15, which are the green half, over all 16 rows.
  const gfx::Rect right{8, 0, 16, 16};
  sprite_->Begin();
  // Scale 4 makes the 8-pixel-wide source 32 pixels wide, spanning x 100..131. A tint of 0x80
  // halves the green to 128.
  sprite_->Draw(texture.get(), &right, {4, 4}, {0, 0}, 0, {100, 100}, 0xFF808080);
  // A quarter turn about the top-left corner puts the quad to the left of its position.
  sprite_->Draw(texture.get(), &right, {4, 4}, {0, 0}, glm::half_pi<float>(), {300, 100}, 0xFFFFFFFF);
  sprite_->End();
  // (110, 110) lies inside the tinted quad, and (140, 110) lies past its right edge at 132.
  EXPECT_EQ(At(110, 110), (Rgba{0, 128, 0, 255}));
  EXPECT_EQ(At(140, 110), (Rgba{0, 0, 0, 255}));
  // After the quarter turn the quad lies left of x 300, so 290 is inside and 310 stays black.
  EXPECT_EQ(At(290, 110), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(At(310, 110), (Rgba{0, 0, 0, 255}));
}

TEST_F(GlDeviceTest, AdditiveAndAlphaBlending) {
  device_->Clear(gfx::kClearTarget, 0xFF404040, 1.0f, 0);
  auto texture = SolidTexture(16, 255, 255, 255, 255);
  // ONE/ONE adds the colour to the cleared grey: 0x40 plus 0x30, 0x20 and 0x10 gives (0x70, 0x60,
  // 0x50).
  Quad(texture.get(), {0, 0}, 0xFF302010, gfx::kBlendOne, gfx::kBlendOne);
  // Alpha 0x80 mixes 128/255 of red with 127/255 of the 0x40 grey, and the tolerances below allow
  // for rounding.
  Quad(texture.get(), {100, 0}, 0x80FF0000, gfx::kBlendSrcAlpha, gfx::kBlendInvSrcAlpha);
  const Rgba added = At(8, 8), mixed = At(108, 8);
  EXPECT_EQ(added, (Rgba{0x70, 0x60, 0x50, 255}));
  EXPECT_NEAR(mixed.r, 0xFF * 128 / 255 + 0x40 * 127 / 255, 2);
  EXPECT_NEAR(mixed.g, 0x40 * 127 / 255, 2);
}

// Fixed-function drawing of two overlapping triangles in 3D, the near one drawn first.
TEST_F(GlDeviceTest, DepthTestKeepsTheNearerSurface) {
  // Clockwise as seen from the camera (Direct3D's front faces).
  const ColouredVertex vertices[] = {{-1, -1, 2, 0xFFFF0000}, {0, 1, 2, 0xFFFF0000}, {1, -1, 2, 0xFFFF0000},
                                     {-1, -1, 4, 0xFF00FF00}, {0, 1, 4, 0xFF00FF00}, {1, -1, 4, 0xFF00FF00}};
  // Red at z 2 and green at z 4 are seen from z -1 looking along +z, so the red triangle is nearer
  // and covers the green one.
  auto buffer = StaticBuffer(vertices);
  auto decl = device_->CreateVertexDeclaration(kColouredDecl);
  device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  device_->SetTransform(gfx::Transform::kView,
                        glm::lookAtLH(glm::vec3(0, 0, -1), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0)));
  device_->SetTransform(gfx::Transform::kProjection,
                        glm::perspectiveLH_ZO(glm::quarter_pi<float>(), 4.0f / 3, 1.0f, 100.0f));
  device_->SetVertexDeclaration(decl.get());
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(ColouredVertex));
  // Red is drawn first, so only the depth test keeps the farther green triangle from overwriting
  // it.
  device_->DrawPrimitive(gfx::Primitive::kTriangleList, 0, 1);
  device_->DrawPrimitive(gfx::Primitive::kTriangleList, 3, 1);
  // A point just below the centre that both triangles cover.
  EXPECT_EQ(At(512, 400), (Rgba{255, 0, 0, 255}));

  shot_ = {};
  // With depth testing off, drawing the green triangle again puts it over the red one.
  device_->SetRenderState(gfx::RenderState::kZEnable, 0);
  device_->DrawPrimitive(gfx::Primitive::kTriangleList, 3, 1);
  EXPECT_EQ(At(512, 400), (Rgba{0, 255, 0, 255}));
}

// The built-in shading with the stage-0 operations the game sets, and point sprites reading
// the texture across the point: a left-red, right-green texture on one 32-pixel point.
TEST_F(GlDeviceTest, BuiltInShadingFollowsTheStageZeroOperationAndPointSprites) {
  const ColouredVertex vertices[] = {
      {-1, -1, 0.5f, 0xFF80FF40}, {-1, 3, 0.5f, 0xFF80FF40}, {3, -1, 0.5f, 0xFF80FF40}, {0, 0, 0.5f, 0xFFFFFFFF}};
  auto buffer = StaticBuffer(vertices);
  auto decl = device_->CreateVertexDeclaration(kColouredDecl);
  auto texture = SolidTexture(8, 200, 100, 50, 255);
  device_->SetVertexDeclaration(decl.get());
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(ColouredVertex));
  // Culling is turned off so the triangle draws whichever way it winds.
  device_->SetRenderState(gfx::RenderState::kCullMode, gfx::kCullNone);

  struct Case {
    bool textured;
    uint32_t op;
    Rgba expected;
  };
  // Untextured modulate gives the vertex colour. Textured modulate multiplies it by the texel:
  // 200*0x80/255 ≈ 100, 100*0xFF/255 = 100, and 50*0x40/255 ≈ 13. SelectArg1 gives the texel
  // alone, and Disable gives the vertex colour even with a texture bound.
  for (const Case& c :
       {Case{false, gfx::kOpModulate, {0x80, 0xFF, 0x40, 255}}, Case{true, gfx::kOpModulate, {100, 100, 13, 255}},
        Case{true, gfx::kOpSelectArg1, {200, 100, 50, 255}}, Case{true, gfx::kOpDisable, {0x80, 0xFF, 0x40, 255}}}) {
    device_->SetTexture(0, c.textured ? texture.get() : nullptr);
    device_->SetTextureStageState(0, gfx::TextureStageState::kColorOp, c.op);
    device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    device_->DrawPrimitive(gfx::Primitive::kTriangleList, 0, 1);
    shot_ = {};
    const Rgba got = At(512, 384);
    EXPECT_NEAR(got.r, c.expected.r, 1) << c.textured << " op " << c.op;
    EXPECT_NEAR(got.g, c.expected.g, 1) << c.textured << " op " << c.op;
    EXPECT_NEAR(got.b, c.expected.b, 1) << c.textured << " op " << c.op;
  }

  std::string error;
  // in_color0 sits at location 8, where the declaration's colour element arrives. The point is 32
  // pixels wide. v_tex is always zero, so the colour change across the point can only come from
  // coordinates generated for point sprites.
  auto vs = device_->CreateShader(gfx::ShaderKind::kVertex, R"(
layout(location = 0) in vec3 in_position;
layout(location = 8) in vec4 in_color0;
out vec2 v_tex;
out vec4 v_color;
void main() { gl_Position = vec4(in_position, 1.0); gl_PointSize = 32.0; v_tex = vec2(0.0); v_color = in_color0; }
)",
                                  error);
  ASSERT_TRUE(vs) << error;
  auto split = SplitTexture();
  device_->SetVertexShader(vs.get());
  device_->SetTexture(0, split.get());
  device_->SetTextureStageState(0, gfx::TextureStageState::kColorOp, gfx::kOpModulate);
  device_->SetRenderState(gfx::RenderState::kPointSpriteEnable, 1);
  device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  // Vertex 3, the origin, is drawn alone as one point at the centre of the screen, (512, 384),
  // spanning x 496..527.
  device_->DrawPrimitive(gfx::Primitive::kPointList, 3, 1);
  shot_ = {};
  // 500 lies in the left, red half of the point and 524 in the right, green half. 540 lies past
  // its right edge.
  EXPECT_EQ(At(500, 384), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(At(524, 384), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(At(540, 384), (Rgba{0, 0, 0, 255})) << "outside the point";
}

// A shader reading a cube map by direction and a matrix uploaded as four row registers.
TEST_F(GlDeviceTest, CubeMapSamplingAndMatrixRegisters) {
  // Cube faces 4 pixels square with one level. Face i gets colours[i], so a sampled colour shows
  // which face was hit.
  auto cube = device_->CreateCubeTexture(4, 1);
  const uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
  for (int face = 0; face < 6; ++face)
    cube->Upload(face, 0, Solid(4, 4, colours[face][0], colours[face][1], colours[face][2], 255));
  std::string error;
  auto vs = device_->CreateShader(gfx::ShaderKind::kVertex, R"(
layout(location = 0) in vec3 in_position;
uniform mat4 placement;
uniform vec4 direction;
out vec3 v_dir;
void main() { gl_Position = CubrixClip(placement * vec4(in_position, 1.0)); v_dir = direction.xyz; }
)",
                                  error);
  ASSERT_TRUE(vs) << error;
  auto ps = device_->CreateShader(gfx::ShaderKind::kPixel, R"(
in vec3 v_dir;
uniform samplerCube stage1;
out vec4 frag_color;
void main() { frag_color = texture(stage1, v_dir); }
)",
                                  error);
  ASSERT_TRUE(ps) << error;
  // placement takes four vec4 registers, 0 to 3, and direction follows at 4. A name the shader
  // does not declare gives -1.
  EXPECT_EQ(vs->GetRegister("placement"), 0);
  EXPECT_EQ(vs->GetRegister("direction"), 4);
  EXPECT_EQ(vs->GetRegister("missing"), -1);

  constexpr gfx::VertexElement kDecl[] = {{0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0}, gfx::kDeclEnd};
  // Three positions, (0,0), (0,1) and (1,0), all at depth 0.5 and twelve bytes apart, which
  // matches the stride set below.
  const float triangle[] = {0, 0, 0.5f, 0, 1, 0.5f, 1, 0, 0.5f};
  auto buffer = StaticBuffer(triangle);
  auto decl = device_->CreateVertexDeclaration(kDecl);
  // Row-vector placement: scale by 0.5 and move left by 0.5; its transpose goes in as four rows.
  const glm::mat4 placement =
      glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, 0, 0)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  const glm::mat4 rows = glm::transpose(placement);
  device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  device_->SetRenderState(gfx::RenderState::kCullMode, gfx::kCullNone);
  device_->SetVertexShader(vs.get());
  device_->SetPixelShader(ps.get());
  // The pixel shader samples stage1, so the cube goes on texture stage 1.
  device_->SetTexture(1, cube.get());
  device_->SetVertexShaderConstantF(vs->GetRegister("placement"), glm::value_ptr(rows), 4);
  const float minus_z[4] = {0, 0, -1, 0};
  device_->SetVertexShaderConstantF(vs->GetRegister("direction"), minus_z, 1);
  device_->SetVertexDeclaration(decl.get());
  device_->SetStreamSource(0, buffer.get(), 0, 12);
  device_->DrawPrimitive(gfx::Primitive::kTriangleList, 0, 1);
  // The triangle spans x -0.5..0 and y 0..0.5 in clip space: left of the centre, above it.
  EXPECT_EQ(At(320, 330), (Rgba{255, 0, 255, 255}));  // -Z face
  // (600, 330) lies right of the centre, outside the triangle, so it keeps the clear colour.
  EXPECT_EQ(At(600, 330), (Rgba{0, 0, 0, 255}));

  // The built-in pixel stage reads a cube map on stage 0 along the direction the vertex shader
  // hands over, modulated by its colour, as the basic path draws its environment reflection.
  auto lit = device_->CreateShader(gfx::ShaderKind::kVertex, R"(
layout(location = 0) in vec3 in_position;
uniform mat4 placement;
uniform vec4 direction;
out vec2 v_tex;
out vec3 v_dir;
out vec4 v_color;
void main() {
  gl_Position = CubrixClip(placement * vec4(in_position, 1.0));
  v_tex = vec2(0.0);
  v_dir = direction.xyz;
  v_color = vec4(0.5, 1.0, 1.0, 1.0);
}
)",
                                   error);
  ASSERT_TRUE(lit) << error;
  device_->SetVertexShader(lit.get());
  device_->SetPixelShader(nullptr);
  // Stage 1 is emptied and the cube moves to stage 0. With no pixel shader set, the built-in stage
  // does the sampling.
  device_->SetTexture(1, nullptr);
  device_->SetTexture(0, cube.get());
  device_->SetTextureStageState(0, gfx::TextureStageState::kColorOp, gfx::kOpModulate);
  device_->SetVertexShaderConstantF(lit->GetRegister("placement"), glm::value_ptr(rows), 4);
  const float minus_y[4] = {0, -1, 0, 0};
  device_->SetVertexShaderConstantF(lit->GetRegister("direction"), minus_y, 1);
  device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  device_->DrawPrimitive(gfx::Primitive::kTriangleList, 0, 1);
  shot_ = {};
  const Rgba got = At(320, 330);  // -Y face (255, 255, 0) times (0.5, 1, 1)
  EXPECT_NEAR(got.r, 128, 1);
  EXPECT_EQ(got.g, 255);
  EXPECT_EQ(got.b, 0);
}

TEST_F(GlDeviceTest, BrokenShaderSourceReportsTheCompilerText) {
  std::string error;
  // A source that cannot compile gives no shader and leaves the compiler's message in error.
  EXPECT_FALSE(device_->CreateShader(gfx::ShaderKind::kPixel, "void main() { nonsense; }", error));
  EXPECT_FALSE(error.empty());
}

// GLSL takes a pixel shader with 40 colours, but its constants come from the stage's 32
// registers: the device refuses it before anything is drawn with it.
TEST_F(GlDeviceTest, AShaderPastItsStagesRegistersIsRefused) {
  std::string error;
  const std::string source = "uniform vec4 colours[40];\nout vec4 c;\nvoid main() { c = colours[39]; }\n";
  EXPECT_FALSE(device_->CreateShader(gfx::ShaderKind::kPixel, source, error));
  EXPECT_EQ(error, "uniform (colours) needs 40 registers from 0, past the pixel stage's 32");
  // The same source is accepted as a vertex shader, so the 32-register limit belongs to the pixel
  // stage.
  EXPECT_TRUE(device_->CreateShader(gfx::ShaderKind::kVertex, source, error)) << error;
}

// Every shader file the game ships compiles, found by the Cg name the game asks for, and declares
// the constants the game sets on it.
TEST_F(GlDeviceTest, ShippedShadersCompileAndDeclareTheGamesConstants) {
  struct Case {
    const char* name;
    gfx::ShaderKind kind;
    std::vector<const char*> constants;
  };
  // Each entry gives the name the game asks for, with backslashes and a .cg suffix, and the
  // constants the game sets on that shader.
  const std::vector<Case> shipped = {
      {"vertex_shaders\\pp_cube_map_high_vs.cg",
       gfx::ShaderKind::kVertex,
       {"clip_matrix", "world_matrix_t", "world_matrix_it", "light_position", "eye_position"}},
      {"pixel_shaders\\pp_cube_map_high_ps.cg", gfx::ShaderKind::kPixel, {"diffuse_color", "ambient_color"}},
      {"pixel_shaders\\pp_phong_ps.cg", gfx::ShaderKind::kPixel, {"diffuse_color", "ambient_color"}},
      {"vertex_shaders\\point_sprites.cg", gfx::ShaderKind::kVertex, {"clip_matrix", "eye_position"}},
      {"vertex_shaders\\specular.cg",
       gfx::ShaderKind::kVertex,
       {"clip_matrix", "world_matrix_t", "world_matrix_it", "light_position", "eye_position", "light_range",
        "light_attenuation", "diffuse_color", "ambient_color", "specular_color"}},
      {"vertex_shaders\\bomb.cg", gfx::ShaderKind::kVertex, {"clip_matrix", "light_position", "eye_position"}},
      {"pixel_shaders\\bomb.cg", gfx::ShaderKind::kPixel, {"diffuse_color", "ambient_color"}},
  };
  // CUBRIX_SOURCE_DIR must point at the source tree, whose data folder holds the shader files.
  const char* source_dir = std::getenv("CUBRIX_SOURCE_DIR");
  ASSERT_NE(source_dir, nullptr);
  const std::string data = std::string(source_dir) + "/data/";
  for (const Case& c : shipped) {
    std::string source, error;
    // LoadShaderSource is given the Cg name and has to find the file that holds the shader. A
    // failure stops the test with its reason.
    ASSERT_TRUE(gfx::LoadShaderSource(data + c.name, source, error)) << error;
    const auto shader = device_->CreateShader(c.kind, source, error);
    ASSERT_TRUE(shader) << c.name << ": " << error;
    for (const char* constant : c.constants)
      EXPECT_GE(shader->GetRegister(constant), 0) << c.name << ": " << constant;
  }
  size_t files = 0;
  for (const char* folder : {"vertex_shaders", "pixel_shaders"})
    for (const auto& entry : std::filesystem::directory_iterator(data + folder))
      files += entry.path().extension() == ".glsl";
  EXPECT_EQ(files, shipped.size()) << "a shipped shader is missing from the table";
}

}  // namespace
