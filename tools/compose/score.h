#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A piece of music as the composer builds it: 4/4 bars of sixteen steps at 480 ticks a quarter
// note, one tempo throughout, General MIDI instruments on fixed channels. Everything the
// pieces write goes through the helpers below, which refuse (by throwing) a bar that does not
// add up, so a slip in the note data stops the build instead of shipping a lame bar.
namespace compose {

inline constexpr int kTicksPerQuarter = 480;
inline constexpr int kStepTicks = kTicksPerQuarter / 4;  // a sixteenth
inline constexpr int kStepsPerBar = 16;
inline constexpr int kBarTicks = kStepTicks * kStepsPerBar;
inline constexpr int kDrumChannel = 9;  // General MIDI's channel 10

struct Note {
  int tick, length, channel, key, velocity;
};

// A channel event at tick 0: program, volume, pan and effect sends.
struct Setup {
  int channel, status, data1, data2;
};

// A chord symbol: root pitch class and the intervals above it ("Am7", "Bbmaj7", "F#m7b5",
// "Csus4", "D7", "Gadd9").
struct Chord {
  int root = 0;
  std::vector<int> intervals;
};
Chord ParseChord(const std::string& symbol);

// Drum parts of one bar: a General MIDI drum key and its sixteen steps ('X' accent, 'x' hit,
// 'o' soft, 'g' ghost, '.' nothing).
using DrumBar = std::vector<std::pair<int, const char*>>;

class Score {
 public:
  Score(std::string name, int beats_per_minute, int bars);

  const std::string& name() const { return name_; }
  int beats_per_minute() const { return beats_per_minute_; }
  int bars() const { return bars_; }
  int length_ticks() const { return bars_ * kBarTicks; }
  double seconds() const { return bars_ * 4 * 60.0 / beats_per_minute_; }
  const std::vector<Note>& notes() const { return notes_; }
  const std::vector<Setup>& setup() const { return setup_; }

  // Program and mix of |channel|; reverb and chorus are the General MIDI send levels.
  void Instrument(int channel, int program, int volume, int pan, int reverb, int chorus);

  // One bar of |chord| on |channel| by a pattern of sixteen steps: a digit plays that chord
  // tone of a close voicing from |low| upwards (past the last tone it goes on an octave up),
  // 'c' the whole voicing, 'R' the root, 'F' its fifth and 'O' its octave in root position
  // from |low|, '-' holds what sounds, '.' is silence. Velocities follow the beat: strongest
  // on the downbeat, softest on the off sixteenths.
  void Pattern(int channel, int bar, const std::string& chord, const char* steps, int low, int velocity);
  // A melody from the start of |bar|: notes "E5/4" (name, octave, length in sixteenths) and
  // rests "r/2"; '|' marks a bar line and must fall on one.
  void Melody(int channel, int bar, const std::string& text, int velocity);
  void Drums(int bar, const DrumBar& parts, int velocity);

 private:
  void Add(int tick, int length, int channel, int key, int velocity);

  std::string name_;
  int beats_per_minute_;
  int bars_;
  std::vector<Note> notes_;
  std::vector<Setup> setup_;
};

// The standard MIDI file (format 0) of |score| played |passes| times in a row: the tempo,
// the channel setup, the notes, and the end of the track exactly at the end of the last bar.
std::vector<uint8_t> WriteMidi(const Score& score, int passes = 1);

}  // namespace compose
