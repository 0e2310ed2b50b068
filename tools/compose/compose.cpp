// The game's bundled music, composed from the note data in pieces.cpp.
//   cubrix_compose OUT_DIR            writes every piece as OUT_DIR/NAME.mid
//   cubrix_compose --render NAME WAV  writes one seamless pass of piece NAME (a bundled or a
//                                     theme's piece) as a WAV file, played by the game's own
//                                     software synthesizer
// Both outputs are the same to the byte on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "pieces.h"
#include "render.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    if (!(out << bytes)) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "cubrix_compose: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--render" && argc == 4) {
      std::vector<compose::Score> scores = compose::Pieces();
      for (compose::Score& score : compose::ThemePieces())
        scores.push_back(std::move(score));
      for (const compose::Score& score : scores) {
        if (score.name() != argv[2]) continue;
        std::string error;
        const auto frames = compose::RenderLoop(score, error);
        if (frames.empty()) return Fail("couldn't render " + score.name() + ": " + error);
        return Write(argv[3], compose::WavFile(frames)) ? 0 : Fail(std::string("couldn't write ") + argv[3]);
      }
      return Fail(std::string("no piece named ") + argv[2]);
    }
    if (argc != 2 || first.empty() || first[0] == '-')
      return Fail("usage: cubrix_compose OUT_DIR | cubrix_compose --render NAME WAV_FILE");
    std::filesystem::create_directories(first);
    for (const compose::Score& score : compose::Pieces()) {
      const std::vector<uint8_t> midi = compose::WriteMidi(score);
      const std::filesystem::path path = std::filesystem::path(first) / (score.name() + ".mid");
      if (!Write(path, std::string(midi.begin(), midi.end()))) return Fail("couldn't write " + path.string());
      std::printf("%s: %d bars, %.1f s\n", path.filename().c_str(), score.bars(), score.seconds());
    }
    return 0;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
