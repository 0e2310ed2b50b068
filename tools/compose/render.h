#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "score.h"

namespace compose {

// One pass of |score| as the game's software synthesizer plays it (General MIDI SoundFont,
// 44.1 kHz, interleaved 16-bit stereo), taken from the second of two passes played in a row:
// the notes still ringing at the loop point sound over its start, so the audio loops without
// a seam. Empty with |error| set when the synthesizer cannot be opened.
std::vector<int16_t> RenderLoop(const Score& score, std::string& error);

// A WAV file of |frames| (interleaved 16-bit stereo at 44.1 kHz).
std::string WavFile(const std::vector<int16_t>& frames);

}  // namespace compose
