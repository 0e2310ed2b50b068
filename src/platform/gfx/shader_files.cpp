/*
 * Finds and reads the GLSL file that stands for a Cg shader name; the path goes through
 * fs::ResolvePath and the file is read whole in binary mode.
 */
#include "platform/gfx/shader_files.h"

#include <fstream>
#include <sstream>

#include "platform/fs/fs.h"

namespace platform::gfx {

std::string GlslPath(std::string_view cg_path) {
  constexpr std::string_view kCg = ".cg";
  // Only a final ".cg" is removed: "a.CG" gives "a.glsl", while "a.cgx" gives "a.cgx.glsl".
  if (cg_path.size() >= kCg.size() && fs::EqualsNoCase(cg_path.substr(cg_path.size() - kCg.size()), kCg))
    cg_path.remove_suffix(kCg.size());
  return std::string(cg_path) + ".glsl";
}

bool LoadShaderSource(std::string_view cg_path, std::string& source, std::string& error) {
  const std::filesystem::path path = fs::ResolvePath(GlslPath(cg_path));
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "couldn't read " + path.string();
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  source = text.str();
  return true;
}

}  // namespace platform::gfx
