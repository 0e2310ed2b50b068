/*
 * Turns text notations for chords, accompaniment patterns, melodies and drum bars into a Score's
 * note list, and then the score into a format-0 MIDI file. Every parse and range error throws
 * std::runtime_error through Refuse. Each bar has sixteen steps. Every note goes through Add,
 * which shortens it and refuses any that overruns the score. Instrument queues the channel setup,
 * which WriteMidi sends at tick 0, before the notes of each pass.
 */
#include "score.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "midi_writer.h"

namespace compose {
namespace {

[[noreturn]] void Refuse(const std::string& what) {
  throw std::runtime_error(what);
}

// Reads a note letter and any sharps or flats at |at|, moves |at| past them and wraps the result
// into 0..11: Bb gives 11 - 1 = 10, and Cb gives -1 + 12 = 11.
int PitchClass(const std::string& text, size_t& at) {
  static constexpr int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  if (at >= text.size()) Refuse("missing note name in \"" + text + "\"");
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
  if (letter < 'A' || letter > 'G') Refuse("bad note name in \"" + text + "\"");
  int pitch = kNatural[letter - 'A'];
  ++at;
  for (; at < text.size() && (text[at] == '#' || text[at] == 'b'); ++at)
    pitch += text[at] == '#' ? 1 : -1;
  return (pitch + 12) % 12;
}

// Louder on the beat, softest on the sixteenths between eighths.
int Accent(int step, int velocity) {
  // Steps 0 and 8 get +8, steps 4 and 12 get +3, other even steps get -4 and odd steps get -10;
  // velocity 84 at step 3 gives 74.
  const int shift = step % 8 == 0 ? 8 : step % 4 == 0 ? 3 : step % 2 == 0 ? -4 : -10;
  return std::clamp(velocity + shift, 1, 127);
}

}  // namespace

Chord ParseChord(const std::string& symbol) {
  size_t at = 0;
  Chord chord;
  chord.root = PitchClass(symbol, at);
  // The rest of the symbol must match one quality exactly, so Bbmaj7 is root 10 with maj7.
  // Intervals are semitones above the root, so the 14 in m9 and add9 is the ninth.
  const std::string quality = symbol.substr(at);
  static const std::pair<const char*, std::vector<int>> kQualities[] = {
      {"", {0, 4, 7}},         {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},    {"m7", {0, 3, 7, 10}},
      {"maj7", {0, 4, 7, 11}}, {"m9", {0, 3, 7, 10, 14}}, {"add9", {0, 4, 7, 14}}, {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},     {"7sus4", {0, 5, 7, 10}},  {"m7b5", {0, 3, 6, 10}}, {"6", {0, 4, 7, 9}},
  };
  for (const auto& [name, intervals] : kQualities)
    if (quality == name) {
      chord.intervals = intervals;
      return chord;
    }
  Refuse("unknown chord \"" + symbol + "\"");
}

Score::Score(std::string name, int beats_per_minute, int bars)
    : name_(std::move(name)), beats_per_minute_(beats_per_minute), bars_(bars) {}

void Score::Instrument(int channel, int program, int volume, int pan, int reverb, int chorus) {
  // A program change has one data byte, marked by -1 so WriteMidi drops the second. Controllers 7,
  // 10, 91 and 93 carry volume, pan, reverb and chorus.
  if (channel != kDrumChannel) setup_.push_back({channel, 0xC0, program, -1});
  setup_.push_back({channel, 0xB0, 7, volume});
  setup_.push_back({channel, 0xB0, 10, pan});
  setup_.push_back({channel, 0xB0, 91, reverb});
  setup_.push_back({channel, 0xB0, 93, chorus});
}

void Score::Add(int tick, int length, int channel, int key, int velocity) {
  if (key < 0 || key > 127) Refuse(name_ + ": key out of range");
  // A hair of air before the next note keeps repeated keys from swallowing each other.
  length = std::max(length - 10, 10);
  // The check uses the shortened length, so a note written to end exactly at the score's end is
  // accepted.
  if (tick + length > length_ticks()) Refuse(name_ + ": a note runs past the end");
  notes_.push_back({tick, length, channel, key, velocity});
}

void Score::Pattern(int channel, int bar, const std::string& symbol, const char* steps, int low, int velocity) {
  if (std::char_traits<char>::length(steps) != kStepsPerBar) Refuse(name_ + ": a pattern is not sixteen steps");
  const Chord chord = ParseChord(symbol);
  std::vector<int> voicing;  // close position: every tone in the octave from |low|
  for (const int interval : chord.intervals)
    voicing.push_back(low + ((chord.root + interval - low) % 12 + 12) % 12);
  std::sort(voicing.begin(), voicing.end());
  const int root = low + ((chord.root - low) % 12 + 12) % 12;

  const int start = bar * kBarTicks;
  for (int step = 0; step < kStepsPerBar; ++step) {
    const char c = steps[step];
    if (c == '-' || c == '.') continue;
    int hold = 1;
    // A step's note lasts through every '-' after it, so "c---" holds for four steps; '.' is
    // silence.
    while (step + hold < kStepsPerBar && steps[step + hold] == '-')
      ++hold;
    std::vector<int> keys;
    if (c == 'c') {
      keys = voicing;
    } else if (c == 'R' || c == 'F' || c == 'O') {
      // R, F and O are the root, the fifth above it and its octave, all taken from the voicing's
      // root.
      keys = {root + (c == 'F' ? 7 : c == 'O' ? 12 : 0)};
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      const int n = c - '0', size = static_cast<int>(voicing.size());
      // Digits index the voicing and move up an octave for each full pass through it: on a triad,
      // 4 is the second tone plus 12.
      keys = {voicing[static_cast<size_t>(n % size)] + 12 * (n / size)};
    } else {
      Refuse(name_ + ": bad pattern step '" + std::string(1, c) + "'");
    }
    for (const int key : keys)
      Add(start + step * kStepTicks, hold * kStepTicks, channel, key, Accent(step, velocity));
  }
}

void Score::Melody(int channel, int bar, const std::string& text, int velocity) {
  int step = 0;  // from the start of |bar|
  size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    if (text[at] == '|') {
      // A bar line must fall on a bar boundary; the error message counts bars from 1.
      if (step % kStepsPerBar != 0)
        Refuse(name_ + ": bar " + std::to_string(bar + step / kStepsPerBar + 1) + " of a melody doesn't add up");
      ++at;
      continue;
    }
    const bool rest = text[at] == 'r';
    int key = 0;
    if (rest) {
      ++at;
    } else {
      const int pitch = PitchClass(text, at);
      if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        Refuse(name_ + ": melody note without an octave");
      // Octaves are numbered so that C4 is key 60: A4 is 12 * 5 + 9 = 69. The octave is a single
      // digit.
      key = 12 * (text[at++] - '0' + 1) + pitch;
    }
    if (at >= text.size() || text[at] != '/') Refuse(name_ + ": melody note without a length");
    // The length is in sixteenth steps and runs up to the first non-digit, or to the end of the
    // text.
    const size_t digits = text.find_first_not_of("0123456789", ++at);
    const int length = std::stoi(text.substr(at, digits - at));
    at = digits == std::string::npos ? text.size() : digits;
    // Rests only advance the step.
    if (!rest) Add(bar * kBarTicks + step * kStepTicks, length * kStepTicks, channel, key, Accent(step, velocity));
    step += length;
  }
  if (step % kStepsPerBar != 0) Refuse(name_ + ": a melody ends inside a bar");
}

void Score::Drums(int bar, const DrumBar& parts, int velocity) {
  for (const auto& [key, steps] : parts) {
    if (std::char_traits<char>::length(steps) != kStepsPerBar) Refuse(name_ + ": a drum bar is not sixteen steps");
    for (int step = 0; step < kStepsPerBar; ++step) {
      const char c = steps[step];
      if (c == '.') continue;
      // X, x, o and g are accented, normal, soft and ghost hits. The level is worked out before
      // the step is checked, but an invalid step throws before the level is used.
      const int level = c == 'X' ? velocity + 20 : c == 'x' ? velocity : c == 'o' ? velocity - 25 : velocity - 45;
      if (c != 'X' && c != 'x' && c != 'o' && c != 'g') Refuse(name_ + ": bad drum step");
      Add(bar * kBarTicks + step * kStepTicks, kStepTicks, kDrumChannel, key, std::clamp(level, 1, 127));
    }
  }
}

std::vector<uint8_t> WriteMidi(const Score& score, int passes) {
  // (tick, order, bytes): at one tick the setup comes first, then note-offs, then note-ons, so
  // a note that ends where the next starts never cuts it off.
  using Event = std::tuple<int, int, std::vector<uint8_t>>;
  std::vector<Event> events;
  // Microseconds per quarter note: 76 beats a minute gives 789473.
  const int tempo = 60'000'000 / score.beats_per_minute();
  events.push_back({0,
                    0,
                    {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
                     static_cast<uint8_t>(tempo)}});
  events.push_back({0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});  // 4/4
  std::vector<uint8_t> name = {0xFF, 0x03, static_cast<uint8_t>(score.name().size())};
  name.insert(name.end(), score.name().begin(), score.name().end());
  events.emplace_back(0, 0, std::move(name));
  for (const Setup& s : score.setup()) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(s.status | s.channel), static_cast<uint8_t>(s.data1)};
    if (s.data2 >= 0) bytes.push_back(static_cast<uint8_t>(s.data2));
    // Setup messages take order 1, after the tempo, time signature and name at order 0.
    events.emplace_back(0, 1, std::move(bytes));
  }
  // Each pass repeats every note, shifted by the score's length; the setup is sent only once.
  for (int pass = 0; pass < passes; ++pass) {
    const int offset = pass * score.length_ticks();
    for (const Note& n : score.notes()) {
      const auto channel = static_cast<uint8_t>(n.channel), key = static_cast<uint8_t>(n.key);
      events.push_back(
          {offset + n.tick, 3, {static_cast<uint8_t>(0x90 | channel), key, static_cast<uint8_t>(n.velocity)}});
      events.push_back({offset + n.tick + n.length, 2, {static_cast<uint8_t>(0x80 | channel), key, 64}});
    }
  }
  // stable_sort keeps insertion order among events with the same tick and order, so setup messages
  // stay in the order Instrument queued them.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });

  std::vector<uint8_t> track;
  int last = 0;
  for (const auto& [tick, order, bytes] : events) {
    midi_writer::AppendVarlen(track, static_cast<uint32_t>(tick - last));
    track.insert(track.end(), bytes.begin(), bytes.end());
    last = tick;
  }
  // The end-of-track event sits at the end of the last pass even when the final notes stop
  // earlier, so every pass spans the full length.
  midi_writer::AppendVarlen(track, static_cast<uint32_t>(passes * score.length_ticks() - last));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  return midi_writer::SingleTrackFile(kTicksPerQuarter, track);
}

}  // namespace compose
