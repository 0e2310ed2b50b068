#pragma once

#include <cstddef>
#include <cstdint>

// A loaded MIDI song of the MIDI music manager (which defines it).
class CMidiSegment;

// What the sound engine and the music box need of the MIDI music manager. The manager
// implements it and is installed with SetMidiPlayer before the sound engine is created; without
// one, MIDI songs fail to load and are left out of the playlist. Main thread only.
class MidiPlayer {
 public:
  virtual ~MidiPlayer() = default;

  // Opens the output port named by config.ini [sound] midi_port (empty: the default port),
  // rendering at the sound output's rate when the port is the software synthesizer.
  virtual bool Init(const char* port_text) = 0;
  // The song of |file| (a name relative to the working folder); nullptr and a log line on failure.
  // Loading a file twice gives the same song.
  virtual CMidiSegment* Load(const char* file) = 0;
  // Plays |segment| from its start at the sound engine's music volume, stopping any other song.
  virtual void Play(CMidiSegment* segment) = 0;
  // Stops |segment| where it is, and goes on from there.
  virtual void Pause(CMidiSegment* segment) = 0;
  virtual void Resume(CMidiSegment* segment) = 0;
  virtual bool IsPlaying(CMidiSegment* segment) = 0;
  // Master volume from a volume factor (0 = silence, 0.5 = -15 dB, 0.8 = 0 dB, 1 = +10 dB).
  virtual void SetVolume(float factor) = 0;
  virtual void StopAll() = 0;
  // Adds the next |frames| stereo frames of synthesized music to |stereo|; the sound output
  // calls it on its own thread.
  virtual void Mix(int16_t* stereo, size_t frames) = 0;
};

// The installed MIDI player (not owned), or nullptr when there is none.
MidiPlayer* GetMidiPlayer();
void SetMidiPlayer(MidiPlayer* player);
