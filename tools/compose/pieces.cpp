/*
 * Defines each piece as a list of sections, each with one chord per bar and an optional melody.
 * Arrange lays the sections end to end and calls a per-piece lambda for every bar, which writes
 * that bar's accompaniment and drums from its chord, its section index and its place in the
 * section. Each builder then sets up its channels' instruments, and Pieces and ThemePieces collect
 * the finished scores.
 */
#include "pieces.h"

#include <string>

namespace compose {
namespace {

// General MIDI drum keys.
enum Drum : int {
  kKick = 36,
  kRim = 37,
  kSnare = 38,
  kClap = 39,
  kClosedHat = 42,
  kLowTom = 45,
  kOpenHat = 46,
  kMidTom = 47,
  kHighTom = 50,
  kCrash = 49,
  kRide = 51,
  kShaker = 70,
};

// A stretch of the form: its chords bar by bar and its melody (empty: none).
struct Section {
  // One chord symbol per bar, so the number of symbols sets the section's length in bars.
  std::vector<std::string> chords;
  // Melody text in Score::Melody's notation, starting at the section's first bar; it must fill
  // whole bars.
  std::string melody;
};

// Lays the sections one after another; |bar_of| gets each bar's number, its chord, the bar's
// place in its section and whether it is the section's last, and writes the accompaniment.
template <class Accompany>
Score Arrange(const char* name, int tempo, const std::vector<Section>& form, int melody_channel, int melody_velocity,
              Accompany accompany) {
  // Bars are counted first because the Score takes its length at construction, and Add refuses any
  // note that runs past it.
  int bars = 0;
  for (const Section& s : form)
    bars += static_cast<int>(s.chords.size());
  Score score(name, tempo, bars);
  int bar = 0;
  for (size_t i = 0; i < form.size(); ++i) {
    const Section& s = form[i];
    // The melody goes in once per section at its first bar. Accompany then gets the absolute bar,
    // the section index, the bar's place within the section and whether it is the last. In drift,
    // section 1 starts at bar 4, after the four-bar intro.
    if (!s.melody.empty()) score.Melody(melody_channel, bar, s.melody, melody_velocity);
    for (size_t b = 0; b < s.chords.size(); ++b)
      accompany(score, bar + static_cast<int>(b), s.chords[b], static_cast<int>(i), static_cast<int>(b),
                b + 1 == s.chords.size());
    bar += static_cast<int>(s.chords.size());
  }
  return score;
}

Score Drift() {
  // Channels 0 to 3, one per part; drums go on kDrumChannel.
  enum { kPad, kKeys, kBass, kFlute };
  const std::vector<std::string> verse = {"Dm7", "Bbmaj7", "Fmaj7", "C", "Dm7", "Bbmaj7", "Gm7", "A7"};
  // Twenty-eight bars in all: a four-bar intro and three eight-bar sections.
  const std::vector<Section> form = {
      {{"Dm7", "Bbmaj7", "Fmaj7", "C"}, ""},  // the pad and keys alone
      {verse,
       "A4/6 F4/2 E4/4 D4/4 | D4/4 F4/4 A4/8 | C5/6 A4/2 G4/4 F4/4 | E4/12 r/4 |"
       "A4/6 C5/2 D5/4 C5/4 | A4/4 F4/4 D4/8 | Bb4/4 A4/4 G4/4 F4/4 | E4/4 A4/4 C#5/8"},
      {{"Gm7", "Dm7", "Bbmaj7", "Fmaj7", "Gm7", "Dm7", "Ebmaj7", "A7"},
       "D5/8 F5/4 D5/4 | C5/8 A4/8 | Bb4/4 D5/4 F5/4 A5/4 | G5/6 F5/2 E5/8 |"
       "D5/8 Bb4/4 C5/4 | A4/12 r/4 | G4/4 Bb4/4 D5/8 | C#5/6 E5/2 A4/8"},
      {{"Dm7", "Bbmaj7", "Fmaj7", "C", "Gm7", "Bbmaj7", "Asus4", "A7"},
       "D5/6 C5/2 A4/4 F4/4 | G4/4 A4/4 F4/8 | C5/6 A4/2 G4/4 F4/4 | E4/8 G4/4 A4/4 |"
       "Bb4/6 A4/2 G4/4 D5/4 | D5/8 F4/8 | E4/12 D4/4 | C#4/4 E4/4 A4/8"},
  };
  Score score = Arrange(
      "drift", 76, form, kFlute, 84,
      [](Score& s, int bar, const std::string& chord, int section, int place, bool last) {
        // The pad holds the whole chord for all sixteen steps, voiced in the octave from key 55.
        s.Pattern(kPad, bar, chord, "c---------------", 55, 62);
        // Odd and even bars of a section alternate two arpeggios. On a four-note chord like Dm7,
        // digit 4 wraps to the lowest tone an octave up.
        s.Pattern(kKeys, bar, chord, place % 2 ? "0-2-1-3-2-4-3-1-" : "0-1-2-3-4-3-2-1-", 57, 58);
        // The intro gets only a held bass root and no drums.
        if (section == 0) {
          s.Pattern(kBass, bar, chord, "R---------------", 38, 80);
          return;
        }
        // A section's last bar ends on the octave instead of the root.
        s.Pattern(kBass, bar, chord, last ? "R-------F---O---" : "R-------F---R---", 38, 84);
        DrumBar drums = {{kKick, "x.........o....."}, {kRim, "....o.......o..."}, {kShaker, "o.g.o.g.o.g.o.g."}};
        if (section == 2) drums.push_back({kRide, "o...o...o...o..."});
        // The tom fill sounds only in the last bar of the final section, just before the loop
        // point.
        if (last && section == 3) drums.push_back({kHighTom, "........g.g.o.o."});
        s.Drums(bar, drums, 70);
      });
  // The arguments after the channel are the program, then the volume, pan, reverb and chorus
  // controller values; pan 64 is centre.
  score.Instrument(kPad, 89, 80, 64, 100, 60);    // warm pad
  score.Instrument(kKeys, 4, 72, 40, 90, 40);     // electric piano
  score.Instrument(kBass, 35, 96, 64, 40, 0);     // fretless bass
  score.Instrument(kFlute, 75, 96, 80, 100, 20);  // pan flute
  // Instrument sends no program change on the drum channel, so the 0 here has no effect.
  score.Instrument(kDrumChannel, 0, 80, 64, 70, 0);
  return score;
}

Score Circuit() {
  enum { kPad, kArp, kBass, kLead };
  const std::vector<std::string> verse = {"Em", "C", "G", "D", "Em", "C", "Am", "B7"};
  // It begins and ends with a bar line, so it splices between the two halves of a verse melody
  // without breaking the bar check.
  const std::string hook_end = "| E5/3 E5/3 G5/2 r/2 B4/2 E5/4 | G5/3 A5/3 G5/2 r/2 E5/2 C5/4 | A4/4 C5/4 E5/4 A5/4 |";
  const std::vector<Section> form = {
      {{"Em", "Em", "C", "D"}, ""},  // the beat and the bass come in
      {verse,
       "E5/3 E5/3 G5/2 r/2 B4/2 E5/4 | G5/3 E5/3 C5/2 r/2 E5/2 G5/4 | D5/3 B4/3 G4/2 r/2 B4/2 D5/4 |"
       "F#5/6 E5/2 D5/4 A4/4" +
           hook_end + "F#5/6 D#5/2 B4/8"},
      {{"Am", "Em", "C", "G", "Am", "Em", "C", "B7"},
       "C6/8 B5/4 A5/4 | G5/12 E5/4 | E5/4 G5/4 C6/4 B5/4 | D6/8 B5/8 |"
       "A5/4 C6/4 B5/4 A5/4 | G5/6 F#5/2 E5/8 | E5/4 G5/4 E5/4 C5/4 | D#5/8 F#5/8"},
      {verse,
       "B5/3 B5/3 G5/2 r/2 E5/2 G5/4 | C6/3 G5/3 E5/2 r/2 G5/2 C6/4 | B5/3 G5/3 D5/2 r/2 G5/2 B5/4 |"
       "A5/6 F#5/2 D5/4 F#5/4" +
           hook_end + "F#5/4 A5/4 B5/8"},
      {{"C", "D", "Em", "Em", "C", "D", "B7", "B7"},
       "G5/8 E5/8 | F#5/8 A5/8 | B5/16 | r/16 | G5/8 E5/8 | F#5/8 D5/8 | D#5/16 | r/16"},
  };
  Score score =
      Arrange("circuit", 116, form, kLead, 92,
              [](Score& s, int bar, const std::string& chord, int section, int place, bool last) {
                s.Pattern(kPad, bar, chord, "c---------------", 59, 54);
                // Every fourth bar of a section (places 3 and 7) switches to a variant bass line
                // that ends on the fifth.
                s.Pattern(kBass, bar, chord, place % 4 == 3 ? "R.R.O.R.R.R.O.F." : "R.RRR.R.R.RRO.R.", 28, 96);
                // The arpeggio enters at the intro's third bar and plays through every later
                // section. On a triad, its digit 3 is the lowest tone an octave up.
                if (section > 0 || place >= 2) s.Pattern(kArp, bar, chord, "0120312031201203", 64, 62);
                DrumBar drums = {{kKick, "x...x...x...x..."}, {kClosedHat, "x.o.x.o.x.o.x.og"}};
                if (section > 0 || place >= 2) drums.push_back({kSnare, "....x.......x..."});
                // Claps double the snare in sections 2 and 4, but not in the verses.
                if (section == 2 || section == 4) drums.push_back({kClap, "....x.......x..."});
                // A crash marks the first bar of every section except the intro.
                if (place == 0 && section > 0) drums.push_back({kCrash, "x..............."});
                if (!last) drums.push_back({kOpenHat, "..............o."});
                // A section's last bar trades the open hat for a fill: mid tom in sections 1 and
                // 3, snare in sections 0, 2 and 4.
                if (last) drums.push_back({section % 2 ? kMidTom : kSnare, "........x.x..xxx"});
                s.Drums(bar, drums, 92);
              });
  score.Instrument(kPad, 50, 64, 64, 90, 50);   // synth strings
  score.Instrument(kArp, 5, 70, 90, 70, 30);    // electric piano 2, bright and plucked
  score.Instrument(kBass, 38, 100, 64, 20, 0);  // synth bass
  score.Instrument(kLead, 81, 84, 40, 80, 30);  // sawtooth lead
  score.Instrument(kDrumChannel, 0, 96, 64, 40, 0);
  return score;
}

Score Skyline() {
  enum { kPiano, kMarimba, kBass, kFlute };
  const std::vector<std::string> verse = {"G", "D", "Em", "C", "G", "D", "C", "D"};
  // The first four bars, shared by both verse melodies; each verse appends its own last four.
  const std::string verse_start =
      "B4/2 D5/2 G5/4 F#5/2 G5/2 A5/4 | F#5/6 E5/2 D5/8 | E5/2 G5/2 B5/4 A5/2 G5/2 E5/4 | E5/6 D5/2 C5/4 E5/4 |";
  const std::vector<Section> form = {
      {{"G", "D", "Em", "C"}, ""},
      {verse, verse_start + "B4/2 D5/2 G5/4 F#5/2 G5/2 A5/4 | A5/6 F#5/2 D5/8 | E5/4 G5/4 C5/4 E5/4 | D5/12 r/4"},
      {{"Em", "C", "G", "D", "Em", "C", "Am", "D"},
       "B5/6 A5/2 G5/4 E5/4 | G5/4 E5/4 C5/8 | D5/2 G5/2 B5/4 A5/4 G5/4 | F#5/12 r/4 |"
       "B5/6 A5/2 G5/4 B5/4 | C6/6 B5/2 G5/8 | A5/4 C6/4 E5/4 A5/4 | F#5/8 A5/4 F#5/4"},
      {verse, verse_start + "G5/2 B5/2 D6/4 C6/2 B5/2 A5/4 | A5/6 F#5/2 D5/8 | C5/4 E5/4 G5/4 E5/4 | D5/8 r/8"},
      {{"C", "D", "Bm", "Em", "Am", "D", "G", "D"},
       "E5/4 G5/4 C6/8 | D6/6 C6/2 A5/8 | B5/4 F#5/4 D5/8 | E5/4 G5/4 B5/8 |"
       "C6/6 B5/2 A5/4 E5/4 | F#5/4 A5/4 D6/8 | B5/16 | A5/4 F#5/4 D5/8"},
  };
  Score score = Arrange(
      "skyline", 128, form, kFlute, 94,
      [](Score& s, int bar, const std::string& chord, int section, int place, bool last) {
        // In section 2 the piano strikes the chord on every beat and once more before the bar
        // ends; elsewhere it plays three sparser hits.
        s.Pattern(kPiano, bar, chord, section == 2 ? "c---c---c---c-c-" : "c-----c-----c---", 55, 70);
        // Even bars use digit 5, which on these triads is voicing index 5 % 3 = 2 raised 5 / 3 = 1
        // octave: the top tone an octave up.
        s.Pattern(kMarimba, bar, chord, place % 2 ? "0.1.2.3.4.3.2.1." : "0.2.1.3.2.4.3.5.", 67, 66);
        s.Pattern(kBass, bar, chord, last ? "R-----F-----O-F-" : "R-----R-F---R---", 36, 92);
        // The first two intro bars have no drums.
        if (section == 0 && place < 2) return;
        DrumBar drums = {{kKick, "x.....x...x....."}, {kSnare, "....x.......x..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}};
        if (place == 0) drums.push_back({kCrash, "x..............."});
        // The intro's other two bars swap the whole kit for a lighter beat; the tom fill below
        // still lands on the intro's last bar.
        if (section == 0) drums = {{kKick, "x.......x......."}, {kClosedHat, "o.o.o.o.o.o.o.o."}};
        // The comma operator adds both toms to the fill.
        if (last) drums.push_back({kHighTom, "............xx.."}), drums.push_back({kLowTom, "..............xx"});
        s.Drums(bar, drums, 88);
      });
  score.Instrument(kPiano, 0, 78, 50, 60, 20);    // acoustic grand piano
  score.Instrument(kMarimba, 12, 68, 90, 60, 0);  // marimba
  score.Instrument(kBass, 33, 100, 64, 20, 0);    // fingered bass
  score.Instrument(kFlute, 73, 100, 64, 80, 20);  // flute
  score.Instrument(kDrumChannel, 0, 90, 64, 50, 0);
  return score;
}

Score Tidewater() {
  enum { kPad, kVibes, kBass, kOcarina };
  const std::vector<std::string> theme = {"Dmaj7", "Bm7", "Gmaj7", "A", "Dmaj7", "F#m7", "Gmaj7", "Asus4"};
  const std::vector<Section> form = {
      {{"Dmaj7", "Bm7", "Gmaj7", "Asus4"}, ""},  // the pad and the vibraphone alone
      {theme,
       "F#5/6 E5/2 D5/4 A4/4 | B4/8 D5/4 F#5/4 | G5/6 F#5/2 D5/4 B4/4 | C#5/12 r/4 |"
       "F#5/6 A5/2 B5/4 A5/4 | A5/4 F#5/4 C#5/8 | D5/4 E5/4 F#5/4 B4/4 | A4/12 r/4"},
      {{"Em7", "F#m7", "Gmaj7", "Dmaj7", "Em7", "F#m7", "Gmaj7", "A7"},
       "B4/4 E5/4 G5/4 F#5/4 | E5/8 C#5/8 | D5/4 F#5/4 B5/8 | A5/12 r/4 |"
       "G5/6 F#5/2 E5/4 B4/4 | C#5/6 E5/2 A5/8 | B5/4 A5/4 F#5/4 D5/4 | E5/8 C#5/4 A4/4"},
      {{"Dmaj7", "Bm7", "Gmaj7", "A", "Dmaj7", "F#m7", "Gmaj7", "A7"},
       "A5/6 F#5/2 E5/4 D5/4 | D5/8 F#5/4 B5/4 | B5/6 A5/2 G5/4 D5/4 | E5/12 r/4 |"
       "F#5/4 A5/4 D6/4 C#6/4 | C#6/8 A5/8 | B5/4 A5/4 G5/4 E5/4 | C#5/8 r/8"},
  };
  Score score = Arrange("tidewater", 70, form, kOcarina, 80,
                        [](Score& s, int bar, const std::string& chord, int section, int place, bool last) {
                          s.Pattern(kPad, bar, chord, "c---------------", 50, 56);
                          s.Pattern(kVibes, bar, chord, place % 2 ? "0.2.1.3.2.4.3.1." : "0.1.2.3.4.3.2.1.", 62, 52);
                          // As in drift, the intro has only a held bass root and no drums.
                          if (section == 0) {
                            s.Pattern(kBass, bar, chord, "R---------------", 38, 70);
                            return;
                          }
                          s.Pattern(kBass, bar, chord, last ? "R-------F---O---" : "R-------F-------", 38, 76);
                          // Every bar after the intro has the same soft kick and shaker, with no
                          // fills.
                          s.Drums(bar, {{kKick, "o..............."}, {kShaker, "g.o.g.o.g.o.g.o."}}, 52);
                        });
  score.Instrument(kPad, 95, 80, 64, 110, 70);      // sweep pad
  score.Instrument(kVibes, 11, 70, 84, 100, 40);    // vibraphone
  score.Instrument(kBass, 35, 90, 64, 50, 0);       // fretless bass
  score.Instrument(kOcarina, 79, 92, 50, 110, 20);  // ocarina
  score.Instrument(kDrumChannel, 0, 64, 64, 80, 0);
  return score;
}

}  // namespace

// cubrix_compose writes .mid files from this list only, while --render also searches ThemePieces.
std::vector<Score> Pieces() {
  return {Drift(), Circuit(), Skyline()};
}

std::vector<Score> ThemePieces() {
  return {Tidewater()};
}

}  // namespace compose
