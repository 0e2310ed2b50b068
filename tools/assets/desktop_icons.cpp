// Writes the icons of the desktop's icon theme: the game's and a theme archive's, each at the
// sizes desktops ask for, into <folder>/hicolor/<size>x<size>/{apps,mimetypes}/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "icon_art.h"

namespace fs = std::filesystem;

namespace {

// Encodes the image as PNG and writes it over any file at |path|, creating its folders first; on a
// failed stream it reports the path on stderr and returns false.
bool WritePng(const fs::path& path, const platform::image::Image& image) {
  std::error_code ec;
  // The error code stops a failed folder creation from throwing; the open below then fails and is
  // reported instead.
  fs::create_directories(path.parent_path(), ec);
  const std::vector<uint8_t> png = platform::image::EncodePng(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file) std::fprintf(stderr, "cubrix_desktop_icons: couldn't write %s\n", path.c_str());
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cubrix_desktop_icons <icons folder>\n");
    return 2;
  }
  bool ok = true;
  // Each size gives one folder, e.g. 48 yields hicolor/48x48, holding both icons.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const fs::path folder = fs::path(argv[1]) / "hicolor" / (std::to_string(size) + "x" + std::to_string(size));
    // &= keeps the loop going after a failure, so every other icon is still written, while ok
    // remembers it for the exit code.
    ok &= WritePng(folder / "apps" / "cubrix.png", PaintGameIcon(size));
    ok &= WritePng(folder / "mimetypes" / "application-x-cubrix-theme.png", PaintThemeFileIcon(size));
  }
  // Exit code 1 when any write failed; wrong usage returned 2 above.
  return ok ? 0 : 1;
}
