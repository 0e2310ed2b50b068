/*
 * Checks platform::midi's reader on songs built by MidiSong, where a count of beats makes a
 * one-track song at a division of 480. A good song parses to its division, last tick and bytes,
 * and chunks of other kinds are skipped. Each kind of damage is refused with a message and leaves
 * the Song as it was. Loading from disk works, and a missing file is reported.
 */
#include <gtest/gtest.h>

#include "midi_song.h"
#include "platform/midi/midi.h"
#include "scratch_dir.h"

using platform::midi::ParseSong;
using platform::midi::Song;

TEST(MidiFileTest, ReadsAWholeSongAndItsLength) {
  Song song;
  std::string error;
  ASSERT_TRUE(ParseSong(testing_support::MidiSong(4), song, error)) << error;
  EXPECT_EQ(song.division, 480);
  EXPECT_EQ(song.last_tick, 4 * 480);  // the end-of-track follows the last note-off at once
  EXPECT_EQ(song.bytes, testing_support::MidiSong(4));
}

TEST(MidiFileTest, SkipsChunksOfOtherKinds) {
  std::vector<uint8_t> bytes = testing_support::MidiSong(1);
  // A chunk of type XFIH with a length of 3 and three body bytes. Inserted at 14, it falls between
  // the header and the track.
  const std::vector<uint8_t> alien = {'X', 'F', 'I', 'H', 0, 0, 0, 3, 1, 2, 3};
  bytes.insert(bytes.begin() + 14, alien.begin(), alien.end());
  Song song;
  std::string error;
  EXPECT_TRUE(ParseSong(bytes, song, error)) << error;
  EXPECT_EQ(song.last_tick, 480);
}

// Every way a file can be damaged is refused with a reason, and the song is left untouched.
TEST(MidiFileTest, RefusesDamagedFiles) {
  const std::vector<uint8_t> good = testing_support::MidiSong(2);
  const size_t track = 22;  // first event of the track
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not MIDI", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}});
  cases.push_back({"header cut", {good.begin(), good.begin() + 12}});
  cases.push_back({"cut one byte before the end", {good.begin(), good.end() - 1}});
  auto no_tracks = good;
  // Byte 11 is the low byte of the header's track count.
  no_tracks[11] = 0;
  cases.push_back({"no tracks", no_tracks});
  auto two_tracks = good;
  two_tracks[11] = 2;
  cases.push_back({"a promised track missing", two_tracks});
  auto smpte = good;
  // A set top bit in the division's high byte marks SMPTE timing, which the reader refuses.
  smpte[12] = 0xE7;
  cases.push_back({"SMPTE division", smpte});
  auto long_chunk = good;
  // Byte 21 is the low byte of the track's length field.
  long_chunk[21] += 1;  // the track claims one byte more than the file holds
  cases.push_back({"track longer than the file", long_chunk});
  auto no_end = good;
  // Cuts the last four bytes and shrinks the length to match, so the track stays consistent but
  // has no end event.
  no_end.erase(no_end.end() - 4, no_end.end());
  no_end[21] -= 4;
  cases.push_back({"track without end-of-track", no_end});
  auto no_status = good;
  no_status[track + 8] = 0x40;  // the program change's status becomes a data byte
  cases.push_back({"data before any status", no_status});
  auto varlen = good;
  // Four continuation bytes before the first delta make it five bytes long.
  varlen.insert(varlen.begin() + track, {0x80, 0x80, 0x80, 0x80});
  varlen[21] += 4;
  cases.push_back({"five-byte delta time", varlen});
  auto high_data = good;
  high_data[track + 12] = 0xE4;  // the first note's key has its top bit set
  cases.push_back({"data byte with its top bit set", high_data});

  for (const Case& c : cases) {
    Song song;
    // A sentinel value: if it is still -1 afterwards, a failed parse wrote nothing into |song|.
    song.division = -1;
    std::string error;
    EXPECT_FALSE(ParseSong(c.bytes, song, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(song.division, -1) << c.what;
  }
}

TEST(MidiFileTest, LoadsFromDiskAndReportsAMissingFile) {
  testing_support::ScratchDir dir;
  const std::vector<uint8_t> bytes = testing_support::MidiSong(1);
  testing_support::WriteFile(dir / "song.mid", std::string(bytes.begin(), bytes.end()));
  Song song;
  std::string error;
  EXPECT_TRUE(platform::midi::LoadSong((dir / "song.mid").string(), song, error)) << error;
  EXPECT_EQ(song.bytes, bytes);
  EXPECT_FALSE(platform::midi::LoadSong((dir / "none.mid").string(), song, error));
  EXPECT_EQ(error, "file not found");
}
