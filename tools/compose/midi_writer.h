#pragma once

#include <cstdint>
#include <vector>

// The bytes of standard MIDI files, for the composer and for the tests that need a song.
namespace midi_writer {

// Appends |value| as a variable-length quantity (delta times, lengths of meta events).
void AppendVarlen(std::vector<uint8_t>& out, uint32_t value);

// A standard MIDI file of format 0: the header with |ticks_per_quarter| and one track chunk
// holding |track|, its events with their delta times up to and with the end-of-track event.
std::vector<uint8_t> SingleTrackFile(int ticks_per_quarter, const std::vector<uint8_t>& track);

}  // namespace midi_writer
