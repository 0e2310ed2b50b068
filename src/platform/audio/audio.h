#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform::audio {

// A loaded sound or a playing channel: 0 is none. Samples, streams, songs and the
// playbacks of samples share one space of handles, so a channel call takes any of them.
using Handle = uint32_t;

// Volumes run 0..kMaxVolume (whole numbers); values outside are clamped.
inline constexpr int kMaxVolume = 100;

// The output's format, which an extra mixer receives: interleaved signed 16-bit stereo in the
// machine's byte order at kSampleRate frames a second.
inline constexpr int kSampleRate = 44100;
inline constexpr int kOutputChannels = 2;

// Called on the audio thread with |frame_count| frames of silence in the format above, to fill
// with its own sound; it must not block. Its sound is mixed with the rest like any other.
using ExtraMixer = std::function<void(int16_t* frames, int frame_count)>;
// Called on the audio thread each time a looped stream has played to its end and starts again;
// returns the volume of the next pass. It must not block or call the device.
using LoopVolume = std::function<int()>;

// The sound output: samples that play several times at once, streams (OGG, MP3, WAV, FLAC),
// songs (those formats and tracker modules: MOD, XM, S3M, IT), channel volumes, and pause and
// resume of the whole output. Whatever plays together is summed without loss and kept inside
// the 16-bit range by a limiter, so no overlap of sounds clips. Every call is made on one thread (the game's). Loads
// return 0 on failure; a call with handle 0 or a freed handle does nothing.
class Device {
 public:
  virtual ~Device() = default;

  // False when this is the silent twin.
  virtual bool audible() const = 0;

  // Resume and pause everything the output plays, the extra mixer included.
  virtual bool Start() = 0;
  virtual bool Pause() = 0;

  // A sample of which at most |max_playbacks| play at once; a play beyond that fails.
  virtual Handle LoadSample(const std::filesystem::path& path, int max_playbacks) = 0;
  // A new playback of |sample| from its start; returns the playback's handle, 0 when none
  // is free.
  virtual Handle PlaySample(Handle sample, int volume, bool loop) = 0;
  virtual void StopSample(Handle sample) = 0;  // every playback of it
  virtual void FreeSample(Handle sample) = 0;

  // A stream is decoded whole at load, so that several play at once and loop without a gap.
  virtual Handle LoadStream(const std::filesystem::path& path) = 0;
  // Plays |stream| from its start at the volume SetVolume gave it (kMaxVolume before that),
  // restarting it if it plays. A looped stream asks |at_loop_end| (when given) for its volume
  // at the end of each pass, so the next pass plays at it from its first frame.
  virtual void PlayStream(Handle stream, bool loop, LoopVolume at_loop_end) = 0;
  virtual void FreeStream(Handle stream) = 0;

  // A song: a tracker module, or a stream read from its file while it plays, which loads at
  // once and holds little memory however long the song is. Songs play one at a time: playing
  // one stops the one before. Its volume changes at once, while it plays.
  virtual Handle LoadSong(const std::filesystem::path& path) = 0;
  virtual void PlaySong(Handle song) = 0;  // from its start, once
  virtual void FreeSong(Handle song) = 0;

  // Channel calls take a stream, a song or a sample playback.
  virtual void SetVolume(Handle channel, int volume) = 0;
  virtual void Stop(Handle channel) = 0;
  virtual bool IsActive(Handle channel) const = 0;

  // Another producer's sound (the MIDI synthesizer) mixed into the output after everything
  // above; replaces the one before, an empty function removes it. Once this returns, the old
  // mixer is no longer running or called.
  virtual void SetExtraMixer(ExtraMixer mixer) = 0;
};

// The system's audio output through SDL_mixer. Returns nullptr and sets |error| when no
// output can be opened (no device, SDL_AUDIODRIVER naming none that works).
std::unique_ptr<Device> OpenDevice(std::string& error);

// The silent twin: loads succeed for files that exist and can be read, nothing ever plays.
std::unique_ptr<Device> MakeNullDevice();

}  // namespace platform::audio
