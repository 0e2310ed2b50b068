#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/midi_player.h"
#include "common/singleton.h"
#include "platform/midi/midi.h"

// One loaded MIDI file, shared by everyone who loads the same file text.
class CMidiSegment {
 public:
  std::string file;  // as the caller gave it
  platform::midi::Song song;
  int reference_count = 0;
};

// One entry of the port list the Setup dialog shows.
struct MidiPortInfo {
  std::string description;
  std::string id;  // what config.ini [sound] midi_port stores
  int index = 0;   // position in the enumeration
};

// The master volume, in hundredths of a decibel, that a music volume factor gives:
// 50 x factor - 40 dB, truncated toward zero (0.5 -> -1500, 0.8 -> 0, 1.0 -> +1000); a factor
// of 0 (or less) gives platform::midi::kMuted, silence.
int MidiMasterVolume(float factor);

// Plays standard MIDI files for the music box on the chosen output port: the software
// synthesizer (its sound goes out through Mix) or an ALSA sequencer port. Main thread only,
// except Mix.
class CMidiMusicManager : public Singleton<CMidiMusicManager>, public MidiPlayer {
 public:
  ~CMidiMusicManager() override;

  // Lists the output ports, the software synthesizer first; |default_index| is its position.
  void EnumPorts(std::vector<MidiPortInfo>& ports, int& default_index);
  // Opens the port whose identifier is |port_text|, or the default port when the text is empty,
  // not an identifier, or names a port that cannot be opened. The software synthesizer renders
  // at |sample_rate|, the rate of the sound output it is mixed into. False (logged) when even
  // the default port fails; playing does nothing then.
  bool Init(const char* port_text, int sample_rate);
  // As above at the sound output's rate.
  bool Init(const char* port_text) override;
  // Loads |file| (relative to the working folder), or takes another reference to the segment
  // already loaded with exactly this text. Null, logged, for a missing or damaged file.
  CMidiSegment* Load(const char* file) override;
  // Stops what plays and plays |segment| from its start at the sound engine's music volume.
  void Play(CMidiSegment* segment) override;
  // Remembers where |segment| has got to and stops it; Resume goes on from there.
  void Pause(CMidiSegment* segment) override;
  void Resume(CMidiSegment* segment) override;
  // True while |segment| is the one playing and has not reached its end.
  bool IsPlaying(CMidiSegment* segment) override;
  // Sets the master volume from a music volume factor (see MidiMasterVolume).
  void SetVolume(float factor) override;
  void StopAll() override;

  // Adds the software synthesizer's next |frames| stereo frames to |stereo|; called by the
  // sound output's mixer on its own thread. Nothing is added for other ports or without one.
  void Mix(int16_t* stereo, size_t frames) override;

  // Where the last Pause stopped, in ticks of the paused song.
  int pause_position() const { return pause_position_; }

 private:
  friend class Singleton<CMidiMusicManager>;
  CMidiMusicManager();
  bool Start(CMidiSegment* segment, int start_tick);

  std::mutex port_mutex_;  // the output thread mixes while the main thread plays, stops and replaces the port
  std::unique_ptr<platform::midi::Output> port_;
  std::vector<std::unique_ptr<CMidiSegment>> segments_;
  CMidiSegment* current_ = nullptr;
  int pause_position_ = 0;
};
