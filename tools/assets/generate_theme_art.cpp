// Writes the pictures of the bundled themes into <themes folder>/<theme folder>/. Everything is
// computed from fixed numbers, so the bytes are the same on every run.
//
//   cubrix_theme_art <themes folder>
#include <cstdio>
#include <filesystem>

#include "platform/image/image.h"
#include "theme_art.h"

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
  }
  return ok ? 0 : 1;
}
