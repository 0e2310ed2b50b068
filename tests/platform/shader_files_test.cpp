/*
 * Checks how shader names become GLSL file names and how those files are read: GlslPath swaps a
 * final .cg, in any letter case, for .glsl and otherwise appends .glsl, and LoadShaderSource finds
 * the file despite backslashes and letter-case differences, naming the GLSL file when it is
 * absent.
 */
#include "platform/gfx/shader_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scratch_dir.h"

namespace {

using platform::gfx::GlslPath;
using platform::gfx::LoadShaderSource;

TEST(ShaderFilesTest, CgNamesBecomeGlslFiles) {
  struct Case {
    const char* cg;
    const char* glsl;
  };
  // Only an exact .cg extension is replaced: .cgfx is kept, and a bare "cg" has no extension, so
  // it gains one.
  for (const Case& c :
       {Case{"data\\vertex_shaders\\pp_cube_map_high_vs.cg", "data\\vertex_shaders\\pp_cube_map_high_vs.glsl"},
        Case{"specular.cg", "specular.glsl"}, Case{"BOMB.CG", "BOMB.glsl"}, Case{"point_sprites", "point_sprites.glsl"},
        Case{"shader.cgfx", "shader.cgfx.glsl"}, Case{"cg", "cg.glsl"}, Case{".cg", ".glsl"}}) {
    EXPECT_EQ(GlslPath(c.cg), c.glsl) << c.cg;
  }
}

TEST(ShaderFilesTest, SourceIsReadInAnyLetterCaseAndAMissingFileSaysWhichOne) {
  testing_support::ScratchDir dir;
  std::filesystem::create_directories(dir / "Vertex_Shaders");
  testing_support::WriteFile(dir / "Vertex_Shaders" / "Specular.glsl", "void main() {}\n");
  std::string source = "untouched", error;
  ASSERT_TRUE(LoadShaderSource((dir.path().string() + "\\vertex_shaders\\specular.cg"), source, error)) << error;
  EXPECT_EQ(source, "void main() {}\n");

  source = "untouched";
  EXPECT_FALSE(LoadShaderSource((dir.path().string() + "\\vertex_shaders\\bomb.cg"), source, error));
  EXPECT_EQ(source, "untouched");
  EXPECT_NE(error.find("bomb.glsl"), std::string::npos) << error;
}

}  // namespace
