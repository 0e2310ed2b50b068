#pragma once

#include <string>
#include <string_view>

namespace platform::gfx {

// The game asks for its shaders by the Cg names it always used, each for a profile
// ("pp_cube_map_high_vs.cg" for "vs_2_0", "specular.cg" for "vs_1_1"), in its folders
// data\vertex_shaders and data\pixel_shaders. Those folders hold GLSL: the file for a name is the
// name with its ".cg" (any letter case) replaced by ".glsl", so pp_cube_map_high_vs.cg is
// pp_cube_map_high_vs.glsl; a name without ".cg" gets ".glsl" added. The profile plays no part:
// the device compiles every shader as GLSL 3.30, so one file serves every profile.
std::string GlslPath(std::string_view cg_path);

// Reads the GLSL source for |cg_path|, a shader path as the game builds it (folder + "\\" + Cg
// name), found in any letter case. False with |error| set when the file cannot be read;
// |source| is untouched then.
bool LoadShaderSource(std::string_view cg_path, std::string& source, std::string& error);

}  // namespace platform::gfx
