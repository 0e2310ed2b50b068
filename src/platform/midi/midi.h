#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// MIDI output: the built-in software synthesizer (a General MIDI SoundFont rendered into the
// game's own audio output) and the ALSA sequencer's output ports. A port is named by an
// identifier in the braced GUID text form, stable across runs, which the settings store.
namespace platform::midi {

enum class PortKind { kSynth, kAlsa };

struct PortDesc {
  PortKind kind = PortKind::kSynth;
  std::string id;           // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::string description;  // what the Setup dialog lists
  int alsa_client = -1, alsa_port = -1;
};

// The software synthesizer's port, the default one.
PortDesc SynthPort();
// The ALSA sequencer's ports that take MIDI from others; empty when the system has no sequencer.
std::vector<PortDesc> AlsaOutputPorts();
// The software synthesizer first, then |alsa| in order.
std::vector<PortDesc> PortList(const std::vector<PortDesc>& alsa);
// True when |text| has the braced GUID form (any letter case).
bool IsPortId(std::string_view text);
// The identifier of the ALSA port with these names: the same text on every run and machine.
std::string AlsaPortId(std::string_view client_name, std::string_view port_name);
// The entry of |ports| whose identifier equals |id| ignoring case, or null.
const PortDesc* FindPort(const std::vector<PortDesc>& ports, std::string_view id);

// A standard MIDI file checked to its last event and kept in memory.
struct Song {
  std::vector<uint8_t> bytes;
  int division = 0;   // ticks per quarter note
  int last_tick = 0;  // tick of the last event of the longest track
};

// Reads and checks |path|. False with |error| set for a missing or unreadable file, or one that
// is not a standard MIDI file down to its last event; |out| is untouched then.
bool LoadSong(const std::string& path, Song& out, std::string& error);
// The same check on bytes already in memory.
bool ParseSong(std::vector<uint8_t> bytes, Song& out, std::string& error);

struct SynthOptions {
  std::string soundfont;  // empty: the General MIDI SoundFont the game ships with
  int sample_rate = 44100;
};

// A master volume that stands for no sound at all rather than a level.
inline constexpr int kMuted = -10000;

// One open port and the player that feeds it. Not copyable. Play, Stop, the queries and the
// volume are called from the main thread; Mix from the audio output's thread.
class Output {
 public:
  // Opens |port|. Null with |error| set when the SoundFont is missing or not one, or the ALSA
  // port cannot be reached. The SoundFont's samples are loaded by the first Play.
  static std::unique_ptr<Output> Open(const PortDesc& port, const SynthOptions& options, std::string& error);
  virtual ~Output() = default;

  // Stops whatever plays and plays |song| from |start_tick|. |song| must outlive the playback.
  virtual bool Play(const Song& song, int start_tick, std::string& error) = 0;
  // Stops playing and silences every sounding note.
  virtual void Stop() = 0;
  // Whether the software synthesizer's SoundFont is still to be loaded: the first Play loads it.
  virtual bool SoundFontPending() const = 0;
  // The tick the playback has reached; 0 before the first Play.
  virtual int Tick() = 0;
  // True from Play until the song's end or Stop.
  virtual bool IsPlaying() = 0;
  // Master volume in hundredths of a decibel relative to the port's normal level; kMuted or
  // less silences the port.
  virtual void SetMasterVolume(int centibels) = 0;
  // Renders |frames| stereo frames of the port's sound and adds them to |stereo| (interleaved,
  // saturating). Advances the playback of the software synthesizer; ports that sound
  // elsewhere add nothing.
  virtual void Mix(int16_t* stereo, size_t frames) = 0;
};

}  // namespace platform::midi
