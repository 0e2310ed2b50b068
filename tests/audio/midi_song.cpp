#include "midi_song.h"

namespace testing_support {
namespace {

void Varlen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  int count = 0;
  do {
    bytes[count++] = value & 0x7Fu;
    value >>= 7;
  } while (value);
  while (count > 1)
    out.push_back(bytes[--count] | 0x80u);
  out.push_back(bytes[0]);
}

void BigEndian(std::vector<uint8_t>& out, uint32_t value, int size) {
  for (int i = size - 1; i >= 0; --i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> MidiSong(int beats) {
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000 us
                                0x00, 0xC0, 0x00};                         // acoustic grand piano
  for (int beat = 0; beat < beats; ++beat) {
    const uint8_t chord[] = {60, 64, 67};
    for (uint8_t key : chord)
      track.insert(track.end(), {0x00, 0x90, key, 100});
    Varlen(track, 480);
    // Running status: the later note-offs leave out their status byte.
    track.insert(track.end(), {0x80, chord[0], 0x40, 0x00, chord[1], 0x40, 0x00, chord[2], 0x40});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  BigEndian(file, static_cast<uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace testing_support
