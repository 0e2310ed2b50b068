// Writes the seed inputs of the harnesses that are not files of the source tree, each a small
// file of the kind the game reads: meshes in the three encodings, images in every format, a
// score table and MIDI songs. make_seeds SEED_FOLDER (one folder per harness below it).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dds_file.h"
#include "fuzz_support.h"
#include "game/high_scores.h"
#include "game/replay.h"
#include "mesh_file.h"
#include "mesh_files.h"
#include "midi_song.h"
#include "platform/image/image.h"
#include "themes/theme_archive.h"
#include "themes/theme_install.h"
#include "xfile_encode.h"

namespace {

namespace stdfs = std::filesystem;

// Creates any missing parent folders first, and truncates an existing file so a rerun replaces
// each seed instead of adding to it.
void Write(const stdfs::path& path, const std::vector<uint8_t>& bytes) {
  stdfs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the characters one for one, with no terminating zero, so a text seed holds exactly the
// string.
std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

void WriteMeshes(const stdfs::path& folder) {
  // A bevelled block like the game's, with one band of bevel.
  const std::string block = XFile(RoundedBox(glm::vec3(4.75f), 1.1f, 1), "block");
  // Each mesh is written four ways: as text, in the binary encoding, and each of those compressed,
  // told apart by the suffixes _bin, _tzip and _bzip. The first pair fixes the element type as a C
  // string with a std::string, hence std::string(name) when building names.
  for (const auto& [name, text] :
       {std::pair{"block", block}, {"square", std::string(kSquareMesh)}, {"framed", std::string(kFramedMesh)}}) {
    const std::vector<uint8_t> binary = testing_support::XFileToBinary(text);
    Write(folder / (std::string(name) + ".x"), Bytes(text));
    Write(folder / (std::string(name) + "_bin.x"), binary);
    Write(folder / (std::string(name) + "_tzip.x"), testing_support::XFileCompress(Bytes(text)));
    Write(folder / (std::string(name) + "_bzip.x"), testing_support::XFileCompress(binary));
  }
}

void WriteImages(const stdfs::path& folder) {
  platform::image::Image picture;
  picture.width = 8;
  picture.height = 6;
  // Four bytes per texel, row by row; the largest values, 7 * 32 = 224 and 5 * 40 = 200, and the
  // smallest alpha, 255 - 7 * 8 = 199, all fit a byte without wrapping.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.rgba.insert(picture.rgba.end(), {static_cast<uint8_t>(x * 32), static_cast<uint8_t>(y * 40), 90,
                                               static_cast<uint8_t>(255 - x * 8)});
  Write(folder / "picture.png", platform::image::EncodePng(picture));
  Write(folder / "picture.jpg", platform::image::EncodeJpeg(picture, 80));
  Write(folder / "picture.bmp", platform::image::EncodeBmp(picture));
  Write(folder / "picture.tga", platform::image::EncodeTga(picture));
  // Each block-compressed file is a header followed by hand-written block bytes: eight after the
  // DXT1 header, sixteen after the DXT5 one.
  std::vector<uint8_t> dxt1 = testing_support::DdsHeader(4, 4, 1, "DXT1", false);
  dxt1.insert(dxt1.end(), {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x40});
  Write(folder / "dxt1.dds", dxt1);
  std::vector<uint8_t> dxt5 = testing_support::DdsHeader(4, 4, 1, "DXT5", false);
  dxt5.insert(dxt5.end(), {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0});
  Write(folder / "dxt5.dds", dxt5);
  std::vector<uint8_t> cube = testing_support::DdsHeader(2, 2, 2, nullptr, true);
  // The body added behind the header is 6 * (4 + 1) * 4 = 120 bytes, each 0x80.
  cube.resize(cube.size() + 6 * (4 + 1) * 4, 0x80);
  Write(folder / "cube.dds", cube);
}

void WriteScores(const stdfs::path& folder) {
  std::vector<HighScoreRow> rows(CHighScores::kLocalRows, HighScoreRow{});
  for (size_t i = 0; i < rows.size(); ++i) {
    // Even rows are named Player and odd ones Empty; copying one byte less than the field leaves
    // its last byte as the value-initialised zero, so each name stays terminated. Scores fall by
    // 900 a row: 10000, 9100, 8200.
    std::strncpy(rows[i].name, i % 2 ? "Empty" : "Player", sizeof(rows[i].name) - 1);
    rows[i].score = static_cast<int32_t>(10000 - i * 900);
  }
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(rows.data()),
                             reinterpret_cast<const uint8_t*>(rows.data() + rows.size()));
  // A trailing byte holds the XOR of every byte before it; for the two bytes 0x01 and 0x03 it
  // would be 0x02.
  uint8_t check = 0;
  for (const uint8_t byte : bytes)
    check ^= byte;
  bytes.push_back(check);
  Write(folder / "local_scores.dat", bytes);
}

}  // namespace

// A small signed theme archive, and the same theme spread over two folders, signed by the key
// the theme archive harness trusts.
void WriteThemeArchives(const stdfs::path& folder) {
  stdfs::create_directories(folder);
  platform::crypto::PublicKey public_key;
  platform::crypto::SecretKey secret_key;
  // The key pair is derived from the fixed seed shared with the harness, so every run signs with
  // the same keys.
  platform::crypto::KeyPairFromSeed(fuzz_support::kThemeKeySeed, public_key, secret_key);
  const std::vector<PackMember> one = {{"aurora", PackMember::Kind::kFolder, {}},
                                       {"aurora/info.ini", PackMember::Kind::kFile, "[general]\nname=Aurora\n"},
                                       {"aurora/theme.so", PackMember::Kind::kFile, "plug-in"}};
  // The second archive repeats every member of the first and adds one file under a second
  // top-level name.
  std::vector<PackMember> two = one;
  two.push_back({"dusk/info.ini", PackMember::Kind::kFile, "[general]\nname=Dusk\n"});
  std::string error;
  // If the first pack fails, the second is not attempted; the error goes to standard error and
  // main goes on.
  if (!PackThemeArchive(one, secret_key, kDefaultArchivePassword, folder / "one.cbn", error) ||
      !PackThemeArchive(two, secret_key, kDefaultArchivePassword, folder / "two.cbn", error))
    std::fprintf(stderr, "make_seeds: %s\n", error.c_str());
}

// A short game's replay: a steady step with a few key presses, and one step of another length.
void WriteReplay(const stdfs::path& folder) {
  CReplay replay;
  replay.header.seed = 7;
  replay.header.player = "Player";
  // 200 steps of 20, except step 150 of 50; rotate is pressed on every seventh step from step 0,
  // 29 presses in all (0, 7, ... 196).
  for (int i = 0; i < 200; ++i)
    replay.AddStep({static_cast<uint16_t>(i == 150 ? 50 : 20),
                    {static_cast<uint16_t>(i % 7 == 0 ? ReplayInput::kRotate : 0), 0.0f}});
  replay.result = {1500, 5, 2};
  Write(folder / "game.replay", Bytes(replay.Encode()));
}

int main(int argc, char** argv) {
  // Exactly one argument is expected; anything else prints the usage and exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds SEED_FOLDER\n");
    return 2;
  }
  const stdfs::path folder = argv[1];
  WriteMeshes(folder / "mesh");
  WriteImages(folder / "image");
  WriteScores(folder / "scores");
  WriteReplay(folder / "replay");
  Write(folder / "midi" / "chords.mid", testing_support::MidiSong(4));
  WriteThemeArchives(folder / "theme_archive");
  return 0;
}
