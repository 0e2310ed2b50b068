// Shader loading, sharing and vertex declarations on the recording device, which takes any
// source; the real compiler's failures are in the GL tests.
#include "render/shader_manager.h"

#include <gtest/gtest.h>

#include "common/loading_progress.h"
#include "render_fixture.h"

namespace gfx = platform::gfx;

namespace {

constexpr const char* kPointSource = "uniform mat4 clip_matrix;\nuniform vec4 eye_position;\nvoid main() {}\n";

class ShaderManagerTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    testing_support::WriteFile(dir_ / "vs" / "point.glsl", kPointSource);
    testing_support::WriteFile(dir_ / "ps" / "point.glsl", "void main() {}\n");
    manager_ = CShaderManager::Instance();
    manager_->SetVertexShaderPath((dir_ / "vs").c_str());
    manager_->SetPixelShaderPath((dir_ / "ps").c_str());
  }
  CShaderManager* manager_ = nullptr;
};

// The second request is the first object: one compile, one log line, but both count towards
// the loading screen.
TEST_F(ShaderManagerTest, LoadingAShaderTwiceSharesOneObject) {
  CVertexShader* first = manager_->LoadVertexShader("point.cg", "vs_1_1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager_->LoadVertexShader("point.cg", ""), first);
  EXPECT_EQ(manager_->shader_count(), 1u);
  EXPECT_EQ(CountOf(NewLog(), "Loading vertex shader: ("), 1u);
  EXPECT_NE(NewLog().find("Loading vertex shader: (" + (dir_ / "vs").string() + "\\point.cg) complete."),
            std::string::npos);
  EXPECT_EQ(g_loading.loaded_resources, 2);
}

// Another letter case is another path: the name is compared exactly, as it was asked for.
TEST_F(ShaderManagerTest, ANameInAnotherCaseIsLoadedAgain) {
  CVertexShader* lower = manager_->LoadVertexShader("point.cg", "");
  CVertexShader* upper = manager_->LoadVertexShader("POINT.CG", "");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
}

TEST_F(ShaderManagerTest, VertexAndPixelShadersOfOneNameAreTwoObjects) {
  CVertexShader* vertex = manager_->LoadVertexShader("point.cg", "");
  CPixelShader* pixel = manager_->LoadPixelShader("point.cg", "");
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(pixel, nullptr);
  EXPECT_NE(static_cast<CShader*>(vertex), static_cast<CShader*>(pixel));
  EXPECT_EQ(vertex->kind, CShader::kVertex);
  EXPECT_EQ(pixel->kind, CShader::kPixel);
  EXPECT_EQ(vertex->shader->kind(), gfx::ShaderKind::kVertex);
  EXPECT_EQ(pixel->shader->kind(), gfx::ShaderKind::kPixel);
}

// With both folders alike the two full paths are equal; a pixel shader request must still not
// be handed the vertex shader.
TEST_F(ShaderManagerTest, OneFolderForBothStagesStillGivesEachStageItsOwnShader) {
  manager_->SetPixelShaderPath((dir_ / "vs").c_str());
  CVertexShader* vertex = manager_->LoadVertexShader("point.cg", "");
  CPixelShader* pixel = manager_->LoadPixelShader("point.cg", "");
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(pixel, nullptr);
  EXPECT_EQ(pixel->kind, CShader::kPixel);
  EXPECT_EQ(pixel->shader->kind(), gfx::ShaderKind::kPixel);
  EXPECT_EQ(vertex->path, pixel->path);
  EXPECT_EQ(manager_->shader_count(), 2u);
}

// A missing file is logged with the file name and leaves nothing behind, so once the file is
// there the same request loads it.
TEST_F(ShaderManagerTest, AMissingFileIsLoggedAndALaterRequestTriesAgain) {
  EXPECT_EQ(manager_->LoadVertexShader("late.cg", ""), nullptr);
  EXPECT_NE(NewLog().find("Couldn't compile vertex shader: (late.cg), error = (couldn't read "), std::string::npos);
  EXPECT_EQ(manager_->LoadPixelShader("late.cg", ""), nullptr);
  EXPECT_NE(NewLog().find("Couldn't compile pixel shader: (late.cg), error = (couldn't read "), std::string::npos);
  EXPECT_EQ(manager_->shader_count(), 0u);
  testing_support::WriteFile(dir_ / "vs" / "late.glsl", kPointSource);
  EXPECT_NE(manager_->LoadVertexShader("late.cg", ""), nullptr);
}

TEST_F(ShaderManagerTest, DeviceFailureIsLoggedAsACompileFailure) {
  device_.SetCreationBudget(0);
  EXPECT_EQ(manager_->LoadVertexShader("point.cg", ""), nullptr);
  EXPECT_NE(NewLog().find("Couldn't compile vertex shader: (point.cg), error = (creation disabled)"),
            std::string::npos);
}

TEST_F(ShaderManagerTest, EmptyNamesAndFoldersAreRefused) {
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_EQ(manager_->LoadVertexShader(name, ""), nullptr);
    EXPECT_EQ(manager_->LoadPixelShader(name, ""), nullptr);
    EXPECT_FALSE(manager_->SetVertexShaderPath(name));
    EXPECT_FALSE(manager_->SetPixelShaderPath(name));
  }
  const std::string log = NewLog();
  EXPECT_EQ(CountOf(log, "Couldn't load vertex shader, becouse file string is empty !"), 2u);
  EXPECT_EQ(CountOf(log, "Error, name of shader is NULL !"), 2u);
  EXPECT_EQ(CountOf(log, "Error, path-string is empty !"), 4u);
  // The folders set before are kept.
  EXPECT_NE(manager_->LoadVertexShader("point.cg", ""), nullptr);
}

// A matrix takes four registers, so the vector after it starts at the fifth.
TEST_F(ShaderManagerTest, RegistersFollowTheParametersInOrder) {
  CVertexShader* shader = manager_->LoadVertexShader("point.cg", "");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetRegister("clip_matrix"), 0);
  EXPECT_EQ(shader->GetRegister("eye_position"), 4);
  EXPECT_EQ(shader->GetRegister("missing"), -1);
}

// Comments hold no uniforms: a line or block commented out takes no register.
TEST_F(ShaderManagerTest, CommentedOutUniformsTakeNoRegister) {
  testing_support::WriteFile(dir_ / "vs" / "commented.glsl",
                             "// uniform vec4 old_colour;\n"
                             "/* uniform mat4 old_matrix;\n"
                             "   uniform vec4 more; */\n"
                             "uniform vec4 diffuse_color;  // uniform vec4 trailing;\n"
                             "uniform mat4 clip_matrix;/**/uniform vec4 eye_position;\n"
                             "void main() {}\n");
  CVertexShader* shader = manager_->LoadVertexShader("commented.cg", "");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetRegister("diffuse_color"), 0);
  EXPECT_EQ(shader->GetRegister("clip_matrix"), 1);
  EXPECT_EQ(shader->GetRegister("eye_position"), 5);
  for (const char* gone : {"old_colour", "old_matrix", "more", "trailing"})
    EXPECT_EQ(shader->GetRegister(gone), -1) << gone;
}

// A shader's uniforms must fit its stage's registers (32 for pixel shaders, 256 for vertex
// shaders), up to the last one; one that runs past them, or a declaration the registers cannot
// be placed from, fails that shader's load with a log line and the manager goes on.
TEST_F(ShaderManagerTest, UniformsPastTheStagesRegistersOrBadlyDeclaredFailTheLoad) {
  const struct {
    bool pixel;
    const char* uniforms;
    bool loads;
  } cases[] = {
      {true, "uniform vec4 first;\nuniform vec4 colours[31];\n", true},
      {true, "uniform vec4 colours[32];\nuniform vec4 one_more;\n", false},
      {true, "uniform vec4 colours[40];\n", false},
      {true, "uniform mat4 matrices[8];\n", true},
      {true, "uniform vec4 first;\nuniform mat4 matrices[8];\n", false},
      {false, "uniform mat4 matrices[63];\nuniform vec4 rows[4];\n", true},
      {false, "uniform mat4 matrices[64];\nuniform float one_more;\n", false},
      {false, "uniform vec4 huge[99999999999];\n", false},
      {false, "uniform vec4 none[0];\n", false},
      {false, "uniform vec4 left, right;\n", false},
      {false, "uniform vec4 unfinished\n", false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uniforms);
    const std::string file = "case" + std::to_string(index++);
    testing_support::WriteFile(dir_ / (c.pixel ? "ps" : "vs") / (file + ".glsl"),
                               std::string(c.uniforms) + "void main() {}\n");
    const std::string log_start = NewLog();
    CShader* shader = c.pixel ? static_cast<CShader*>(manager_->LoadPixelShader((file + ".cg").c_str(), ""))
                              : manager_->LoadVertexShader((file + ".cg").c_str(), "");
    const std::string log = NewLog().substr(log_start.size());
    EXPECT_EQ(shader != nullptr, c.loads);
    const std::string refusal =
        std::string(c.pixel ? "Couldn't compile pixel shader: (" : "Couldn't compile vertex shader: (") + file +
        ".cg), error = (";
    EXPECT_EQ(log.find(refusal) != std::string::npos, !c.loads) << log;
  }
  // Those that loaded are the only ones kept, and the manager still loads.
  EXPECT_EQ(manager_->shader_count(), 3u);
  EXPECT_NE(manager_->LoadVertexShader("point.cg", ""), nullptr);
}

// The versions are the device's at creation: a device limited to 1.1 shows 1.1.
TEST_F(ShaderManagerTest, VersionsComeFromTheDevice) {
  EXPECT_EQ(manager_->vertex_shader_major(), 3);
  EXPECT_EQ(manager_->pixel_shader_major(), 3);
  CShaderManager::Delete();
  device_.LimitShaderVersion(1, 1);
  manager_ = CShaderManager::Instance();
  EXPECT_EQ(manager_->vertex_shader_major(), 1);
  EXPECT_EQ(manager_->vertex_shader_minor(), 1);
  EXPECT_EQ(manager_->pixel_shader_major(), 1);
  EXPECT_EQ(manager_->pixel_shader_minor(), 1);
  const std::string log = NewLog();
  EXPECT_NE(log.find("Vertex shaders version: 1.1"), std::string::npos);
  EXPECT_NE(log.find("Pixel shaders version: 1.1"), std::string::npos);
}

TEST_F(ShaderManagerTest, DestructionUnloadsEachObjectByItsKind) {
  ASSERT_NE(manager_->LoadVertexShader("point.cg", ""), nullptr);
  ASSERT_NE(manager_->LoadPixelShader("point.cg", ""), nullptr);
  constexpr gfx::VertexElement kDecl[] = {{0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0}, gfx::kDeclEnd};
  ASSERT_NE(manager_->CreateVertexDeclaration(kDecl), nullptr);
  CShaderManager::Delete();
  const std::string log = NewLog();
  const size_t start = log.find("Destroying shaders and declarations");
  ASSERT_NE(start, std::string::npos);
  const size_t vertex =
      log.find("unloading vertex shader: (" + (dir_ / "vs").string() + "\\point.cg) - complete", start);
  const size_t pixel = log.find("unloading pixel shader: (" + (dir_ / "ps").string() + "\\point.cg) - complete", start);
  const size_t declaration = log.find("unloading vertex declaration - complete", start);
  const size_t end = log.find("Destroying complete", start);
  EXPECT_LT(vertex, pixel);
  EXPECT_LT(pixel, declaration);
  EXPECT_LT(declaration, end);
  EXPECT_NE(end, std::string::npos);
}

constexpr gfx::VertexElement kPosition = {0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0};

// Lists are compared whole: an equal list is the stored object, one that differs only in its
// last element before the end is a declaration of its own.
TEST_F(ShaderManagerTest, DeclarationsAreSharedPerElementList) {
  constexpr gfx::VertexElement kColour[] = {kPosition, {0, 12, gfx::kColor, 0, gfx::kUsageColor, 0}, gfx::kDeclEnd};
  constexpr gfx::VertexElement kSize[] = {kPosition, {0, 12, gfx::kFloat1, 0, gfx::kUsagePSize, 0}, gfx::kDeclEnd};
  const gfx::VertexElement same[] = {kColour[0], kColour[1], kColour[2]};
  CVertexDeclaration* colour = manager_->CreateVertexDeclaration(kColour);
  CVertexDeclaration* size = manager_->CreateVertexDeclaration(kSize);
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(size, nullptr);
  EXPECT_NE(colour, size);
  EXPECT_EQ(manager_->CreateVertexDeclaration(same), colour);
  EXPECT_EQ(colour->elements.size(), 3u);
  EXPECT_EQ(colour->elements.back(), gfx::kDeclEnd);
  EXPECT_EQ(CountOf(NewLog(), "Loading vertex declaration complete."), 2u);
}

TEST_F(ShaderManagerTest, BadDeclarationsAreLoggedAndRefused) {
  EXPECT_EQ(manager_->CreateVertexDeclaration(nullptr), nullptr);
  EXPECT_NE(NewLog().find("Couldn't load vertex declaration, becouse array of elements is empty !"), std::string::npos);

  // The end marker as the last of the 256 elements is accepted; a list without one within
  // them is refused instead of read past its end.
  std::vector<gfx::VertexElement> full(CVertexDeclaration::kMaxElements, kPosition);
  full.back() = gfx::kDeclEnd;
  EXPECT_NE(manager_->CreateVertexDeclaration(full.data()), nullptr);
  std::vector<gfx::VertexElement> open(CVertexDeclaration::kMaxElements, kPosition);
  open.push_back(gfx::kDeclEnd);
  EXPECT_EQ(manager_->CreateVertexDeclaration(open.data()), nullptr);

  device_.SetCreationBudget(0);
  constexpr gfx::VertexElement kDecl[] = {{0, 0, gfx::kFloat2, 0, gfx::kUsageTexCoord, 0}, gfx::kDeclEnd};
  EXPECT_EQ(manager_->CreateVertexDeclaration(kDecl), nullptr);
  EXPECT_EQ(CountOf(NewLog(), "Error, couldn't create vertex declaration, code = ("), 2u);
  EXPECT_EQ(manager_->declaration_count(), 1u);
}

}  // namespace
