#include "midi_song.h"

#include "midi_writer.h"

namespace testing_support {

std::vector<uint8_t> MidiSong(int beats) {
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000 us
                                0x00, 0xC0, 0x00};                         // acoustic grand piano
  for (int beat = 0; beat < beats; ++beat) {
    const uint8_t chord[] = {60, 64, 67};
    for (uint8_t key : chord)
      track.insert(track.end(), {0x00, 0x90, key, 100});
    midi_writer::AppendVarlen(track, 480);
    // Running status: the later note-offs leave out their status byte.
    track.insert(track.end(), {0x80, chord[0], 0x40, 0x00, chord[1], 0x40, 0x00, chord[2], 0x40});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  return midi_writer::SingleTrackFile(480, track);
}

}  // namespace testing_support
