#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/music_box.h"
#include "common/singleton.h"
#include "platform/audio/audio.h"

// Sound effects, streams and tracker music, played through the system's audio output. Owns the
// three volume settings (config.ini [sound]), the folder sound files are read from, and the
// current music box. When no output can be opened the engine logs it and goes on silent.
// Main thread only, except the volume read at the end of each pass of a looped stream.
class CSoundEngine : public Singleton<CSoundEngine> {
 public:
  using Sample = platform::audio::Handle;  // 0 = failure; the caller keeps what it loaded

  // Volume indices.
  enum : int { kBackground = 0, kGame = 1, kMusic = 2 };
  // Tracker music takes volumes out of 100 whatever the output's maximum.
  static constexpr int kModuleMaxVolume = 100;

  ~CSoundEngine();

  // Writes "path = %s" and keeps |folder| + "\\" for the loads below.
  void SetAudioPath(const char* folder);
  const std::string& audio_path() const { return audio_path_; }

  // Start or pause the whole output (application activation); false and a log line on failure.
  bool Start();
  bool Pause();

  // Counts a resource and redraws the loading screen, as LoadMusic and LoadStream do too.
  // Returns 0 and logs when the file cannot be loaded.
  Sample LoadSample(const char* file);
  // A new playback at volumes[volume_index] (times |factor|) of the output's maximum.
  void PlaySample(Sample sample, int volume_index);
  void PlaySampleScaled(Sample sample, float factor, int volume_index);
  void PlaySampleLooped(Sample sample, int volume_index);
  // The sample of |file|, loaded (as LoadSample does) on the first call and shared after;
  // a file that failed gives 0 and is not tried again.
  Sample NamedSample(const std::string& file);
  void StopSample(Sample sample);
  void FreeSample(Sample sample);

  // A tracker module; 0 on failure, nothing logged (the music box logs).
  Sample LoadMusic(const char* file);
  // A tracker module or a song of LoadStream(kSong), from its start at volumes[volume_index]
  // out of kModuleMaxVolume.
  void PlayMusic(int volume_index, Sample music);

  // How a stream is held: kDecoded whole in memory, for short sounds that loop without a gap
  // and play several at once (PlayStream); kSong read from its file while it plays, for long
  // music that plays one song at a time with tracker music (PlayMusic).
  enum class StreamKind { kDecoded, kSong };
  // A stream; logs "loading stream (%s) complete" whatever the result, 0 on failure.
  Sample LoadStream(const char* file, StreamKind kind = StreamKind::kDecoded);
  // From its start at volumes[volume_index]; a looped one takes up a changed volume setting
  // at the start of each pass.
  void PlayStream(Sample stream, int volume_index, bool loop);
  void FreeStream(Sample stream);

  // |factor| already holds the volume setting.
  void SetChannelVolume(Sample channel, float factor);
  void StopChannel(Sample channel);
  bool IsChannelActive(Sample channel) const;

  // Whole-number volume: factor x volumes[index] x the output's maximum, toward zero.
  int Volume(float factor, int volume_index) const;

  void MusicBoxUpdate();
  CMusicBox* music_box() const { return music_box_.get(); }
  // Replaces the current music box (deleting it, which stores its position); nullptr removes it.
  void SetMusicBox(std::unique_ptr<CMusicBox> box);

  // The output, for another producer's sound (SetExtraMixer) and for tests.
  platform::audio::Device& device() { return *device_; }

  // Another maker of the output than the system's (tests: a recording twin), used by the
  // next construction; an empty function returns to the system's.
  using DeviceFactory = std::function<std::unique_ptr<platform::audio::Device>()>;
  static void SetDeviceFactory(DeviceFactory factory);

  // Read and changed directly by the menu and the Setup dialog; a change applies to sounds
  // started afterwards and to a looped stream at its next pass, whose end reads it on the
  // audio thread.
  std::atomic<float> volumes[3] = {1.0f, 1.0f, 1.0f};

 private:
  friend class Singleton<CSoundEngine>;
  CSoundEngine();

  std::string FullPath(const char* file) const;

  std::unique_ptr<platform::audio::Device> device_;
  std::string audio_path_ = ".\\";
  std::unique_ptr<CMusicBox> music_box_;
  std::map<std::string, Sample, std::less<>> named_samples_;
};
