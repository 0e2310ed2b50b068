#pragma once

#include <vector>

#include "score.h"

namespace compose {

// The game's bundled music. Each piece loops: its last bar leads back into its first, in the
// same key and tempo, with every note ended before the loop point.
//   drift   - calm: D minor, 76 beats a minute, pan flute over a warm pad and electric piano
//   circuit - driving: E minor, 116, a sawtooth lead over a synth bass and a four-on-the-floor beat
//   skyline - bright: G major, 128, flute over piano, marimba and a pop beat
std::vector<Score> Pieces();

// The music a bundled theme brings, shipped only as rendered audio in the theme's folder.
//   tidewater - the ocean theme's: D major, 70, ocarina over vibraphone, a sweep pad and a
//               fretless bass, a soft shaker
std::vector<Score> ThemePieces();

}  // namespace compose
