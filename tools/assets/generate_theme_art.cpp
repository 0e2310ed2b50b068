// Writes the pictures of the bundled themes into <themes folder>/<theme folder>/, and each logo a
// second time as logo.bmp for the launcher's themes dialog. Everything is computed from fixed
// numbers, so the bytes are the same on every run.
//
//   cubrix_theme_art <themes folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/image/image.h"
#include "theme_art.h"

namespace {

// The launcher shows a bitmap without transparency: the logo's rounded corners go to black, the
// colour a theme's world is drawn on.
bool SaveLauncherLogo(const std::filesystem::path& path, platform::image::Image logo) {
  for (size_t i = 0; i < logo.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      logo.rgba[i + c] = static_cast<uint8_t>(logo.rgba[i + c] * logo.rgba[i + 3] / 255);
  const std::vector<uint8_t> bytes = platform::image::EncodeBmp(logo);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cubrix_theme_art <themes folder>\n");
    return 2;
  }
  const std::filesystem::path themes = argv[1];
  bool ok = true;
  for (const ThemePicture& picture : PaintThemePictures()) {
    std::error_code ec;
    std::filesystem::create_directories(themes / picture.folder, ec);
    const std::filesystem::path path = themes / picture.folder / picture.file;
    if (!platform::image::SavePng(path.string(), picture.image)) {
      std::fprintf(stderr, "cubrix_theme_art: couldn't write %s\n", path.c_str());
      ok = false;
    }
    const std::filesystem::path bitmap = themes / picture.folder / "logo.bmp";
    if (std::string_view(picture.file) == "logo.png" && !SaveLauncherLogo(bitmap, picture.image)) {
      std::fprintf(stderr, "cubrix_theme_art: couldn't write %s\n", bitmap.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
