/*
 * Checks the music that ships with the game. WalkMidi reads a one-track standard MIDI file, pairs
 * every note-on with its note-off, and records the division, the tick-0 tempo and time signature,
 * the note count and any faults. The fixture builds a game folder holding the shipped playlist,
 * gives the sound engine a null output with a music volume of 0.8, and measures the manager's mix
 * as an RMS level. One test loads and plays every playlist entry. The other walks every .mid file
 * in the game's music folder and checks that it loops cleanly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/midi_music_manager.h"
#include "audio/music_box.h"
#include "audio/sound_engine.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "test_log.h"

using testing_support::ReadFile;
using testing_support::ScratchDir;

namespace {

// What a walk over a standard MIDI file of one track finds.
struct Walk {
  int division = 0;
  int end_tick = -1;       // of the end-of-track event
  int tempo = 0;           // microseconds a quarter note, from the tick-0 tempo event
  int tempo_changes = 0;   // tempo events after tick 0
  bool four_four = false;  // a 4/4 time signature at tick 0
  int notes = 0;
  std::vector<std::string> faults;
};

// Reads |size| bytes, most significant first; the two bytes 0x01 0xE0 give 480.
uint32_t BigEndian(const std::string& b, size_t at, int size) {
  uint32_t v = 0;
  for (int i = 0; i < size; ++i)
    v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Pairs every note-on with its note-off (a note-on of velocity 0 counts as an off).
Walk WalkMidi(const std::string& b) {
  Walk w;
  // The header holds the track count at offset 10, which must be 1. "MTrk" at 14 also requires the
  // usual six-byte header body, so the track events begin at 22.
  if (b.size() < 22 || b.compare(0, 4, "MThd") != 0 || BigEndian(b, 10, 2) != 1 || b.compare(14, 4, "MTrk") != 0) {
    w.faults.emplace_back("not a one-track standard MIDI file");
    return w;
  }
  w.division = static_cast<int>(BigEndian(b, 12, 2));
  // The track length at 18 counts the bytes after the 8-byte chunk header; |end| is one past the
  // last of them.
  const size_t end = 22 + BigEndian(b, 18, 4);
  if (end > b.size()) {
    w.faults.emplace_back("track cut off");
    return w;
  }
  std::map<std::pair<int, int>, int> sounding;  // (channel, key) -> tick of its note-on
  size_t at = 22;
  int tick = 0;
  // A data byte where a status is expected reuses the last channel status. Meta events return
  // early, so they never replace it.
  uint8_t running = 0;
  // Reads seven bits from each byte while the top bit says more follow, so 0x81 0x00 gives 128.
  // The loop stops at |end| even if a byte is unfinished.
  auto varlen = [&] {
    uint32_t v = 0;
    uint8_t c = 0x80;
    while (at < end && (c & 0x80u)) {
      c = static_cast<uint8_t>(b[at++]);
      v = (v << 7) | (c & 0x7Fu);
    }
    return static_cast<int>(v);
  };
  // Stops at the end-of-track event, so any bytes after it are never read.
  while (at < end && w.end_tick < 0) {
    tick += varlen();
    uint8_t status = static_cast<uint8_t>(b[at]);
    if (status & 0x80u)
      ++at;
    else
      status = running;
    // A meta event is a type byte, then a variable-length size, then the data. 0x51 holds three
    // bytes of microseconds per quarter note. 0x58 holds the numerator and the power-of-two
    // denominator, so 4 and 2 mean 4/4.
    if (status == 0xFF) {
      const uint8_t type = static_cast<uint8_t>(b[at++]);
      const int length = varlen();
      if (type == 0x2F) w.end_tick = tick;
      if (type == 0x51 && tick == 0) w.tempo = static_cast<int>(BigEndian(b, at, 3));
      if (type == 0x51 && tick > 0) ++w.tempo_changes;
      if (type == 0x58 && tick == 0) w.four_four = b[at] == 4 && b[at + 1] == 2;
      at += static_cast<size_t>(length);
      continue;
    }
    running = status;
    const int kind = status & 0xF0, channel = status & 0x0F;
    const int key = static_cast<uint8_t>(b[at]);
    // Program change and channel pressure carry one data byte; every other channel message carries
    // two.
    const int data2 = kind == 0xC0 || kind == 0xD0 ? -1 : static_cast<uint8_t>(b[at + 1]);
    at += data2 < 0 ? 1 : 2;
    if (kind == 0x90 && data2 > 0) {
      if (sounding.count({channel, key}))
        w.faults.emplace_back("note " + std::to_string(key) + " struck again before its end at " +
                              std::to_string(tick));
      sounding[{channel, key}] = tick;
      ++w.notes;
    } else if (kind == 0x80 || kind == 0x90) {
      if (!sounding.erase({channel, key})) w.faults.emplace_back("note-off without a note at " + std::to_string(tick));
    }
  }
  if (w.end_tick < 0) w.faults.emplace_back("no end of track");
  // Any note still in the map was never ended and would keep sounding across the loop point.
  for (const auto& [note, start] : sounding)
    w.faults.emplace_back("note " + std::to_string(note.second) + " from " + std::to_string(start) + " never ends");
  return w;
}

// The shipped playlist, in a game folder of the built data.
class BundledMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::MakeGameFolder(dir.path());
    std::filesystem::copy_file(std::filesystem::path(CUBRIX_SOURCE_DIR) / "data" / "playlist.ini",
                               dir / "playlist.ini");
    CSoundEngine::SetDeviceFactory(platform::audio::MakeNullDevice);
    // 0.8 is the music factor that MidiMasterVolume maps to 0 centibels, the synthesizer's normal
    // level.
    CSoundEngine::Instance()->volumes[2] = 0.8f;
    manager = CMidiMusicManager::Instance();
  }
  // The manager goes before the engine. Clearing the factory keeps later tests from inheriting the
  // null device.
  void TearDown() override {
    CMidiMusicManager::Delete();
    CSoundEngine::Delete();
    CSoundEngine::SetDeviceFactory(nullptr);
  }

  // The buffer holds interleaved stereo, and Mix takes a count of frames, which is half the
  // samples. Dividing the RMS by 32768 puts full scale near 1.0.
  double Render(double seconds) {
    std::vector<int16_t> buffer(2 * static_cast<size_t>(seconds * platform::audio::kSampleRate));
    manager->Mix(buffer.data(), buffer.size() / 2);
    double sum = 0;
    for (int16_t s : buffer)
      sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(buffer.size())) / 32768.0;
  }

  testing_support::LogWatch log;
  ScratchDir dir;
  // Declared after |dir|, so the folder exists when the guard is built, and the guard is destroyed
  // before the folder is.
  platform::fs::WorkingFolderGuard guard{dir.path()};
  CMidiMusicManager* manager = nullptr;
};

}  // namespace

TEST_F(BundledMusicTest, ThePlaylistNamesBuiltSongsOfBothKindsThatPlay) {
  const Playlist playlist = ReadPlaylist("playlist.ini");
  ASSERT_GE(playlist.songs.size(), 3u);
  EXPECT_EQ(playlist.current, 1);
  // An empty setting selects the default port.
  ASSERT_TRUE(manager->Init(""));
  int midi = 0, ogg = 0;
  for (const std::string& song : playlist.songs) {
    const std::filesystem::path path = platform::fs::ResolvePath(song);
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << song;
    if (path.extension() == ".ogg") {
      ++ogg;
      EXPECT_EQ(ReadFile(path).substr(0, 4), "OggS") << song;
      continue;
    }
    ASSERT_EQ(path.extension(), ".mid") << song;
    ++midi;
    CMidiSegment* segment = manager->Load(song.c_str());
    ASSERT_NE(segment, nullptr) << song << "\n" << log.Lines();
    manager->Play(segment);
    // Two seconds of audio must be louder than faint noise, and the song must still be playing
    // afterwards.
    EXPECT_GT(Render(2.0), 0.005) << song;
    EXPECT_TRUE(manager->IsPlaying(segment)) << song;
  }
  EXPECT_GE(midi, 1);
  EXPECT_GE(ogg, 1);
}

// Every piece the composer wrote loops: whole 4/4 bars at one tempo, 60 to 120 seconds, and
// no note left sounding over the loop point.
TEST_F(BundledMusicTest, EveryPieceIsWholeBarsWithEveryNoteEnded) {
  int pieces = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(CUBRIX_GAME_DIR) / "data" / "music")) {
    if (entry.path().extension() != ".mid") continue;
    ++pieces;
    const std::string name = entry.path().filename().string();
    const Walk w = WalkMidi(ReadFile(entry.path()));
    for (const std::string& fault : w.faults)
      ADD_FAILURE() << name << ": " << fault;
    // Asserted rather than expected, because the bar check and the length below divide by the
    // division.
    ASSERT_GT(w.division, 0) << name;
    EXPECT_TRUE(w.four_four) << name;
    EXPECT_EQ(w.tempo_changes, 0) << name;
    EXPECT_GT(w.notes, 500) << name;
    EXPECT_EQ(w.end_tick % (4 * w.division), 0) << name << " ends inside a bar";
    // This is quarter notes times seconds per quarter. With a division of 480 and a tempo of
    // 500000, an end tick of 115200 is 240 quarters, or 120 s, and 60 whole bars.
    const double seconds = w.end_tick / static_cast<double>(w.division) * w.tempo / 1e6;
    EXPECT_GE(seconds, 60.0) << name;
    EXPECT_LE(seconds, 120.0) << name;
  }
  EXPECT_GE(pieces, 3);
}
