/*
 * Builds standard MIDI file bytes: variable-length numbers, and the format-0 header and track
 * chunk that wrap an event stream.
 */
#include "midi_writer.h"

namespace midi_writer {

void AppendVarlen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[5];
  int count = 0;
  do {
    bytes[count++] = value & 0x7Fu;
    value >>= 7;
  } while (value);
  // Groups were stored lowest first; they go out highest first, with bit 7 set on all but the
  // last, so 200 becomes 0x81 0x48.
  while (count > 1)
    out.push_back(bytes[--count] | 0x80u);
  out.push_back(bytes[0]);
}

std::vector<uint8_t> SingleTrackFile(int ticks_per_quarter, const std::vector<uint8_t>& track) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  file.push_back(static_cast<uint8_t>(ticks_per_quarter >> 8));
  file.push_back(static_cast<uint8_t>(ticks_per_quarter));
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  const auto size = static_cast<uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    file.push_back(static_cast<uint8_t>(size >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace midi_writer
