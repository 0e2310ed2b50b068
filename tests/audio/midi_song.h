#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A one-track standard MIDI file at 480 ticks per quarter note and 120 beats per minute (so
// 960 ticks a second): a piano playing |beats| quarter notes, a C major chord on each.
std::vector<uint8_t> MidiSong(int beats);

}  // namespace testing_support
