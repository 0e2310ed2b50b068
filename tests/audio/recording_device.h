#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace testing_support {

// An output that plays nothing and remembers every call. Loads succeed for files that exist;
// a channel is active from its play until the test ends it.
class RecordingDevice final : public platform::audio::Device {
 public:
  using Handle = platform::audio::Handle;
  struct Play {
    Handle handle;
    int volume;
    bool loop;
  };

  bool audible() const override { return false; }
  bool Start() override {
    started = true;
    return true;
  }
  bool Pause() override {
    started = false;
    return true;
  }

  Handle LoadSample(const std::filesystem::path& path, int /*max_playbacks*/) override { return Load(path); }
  Handle PlaySample(Handle sample, int volume, bool loop) override {
    plays.push_back({sample, volume, loop});
    return 0;
  }
  void StopSample(Handle /*sample*/) override {}
  void FreeSample(Handle /*sample*/) override {}

  Handle LoadStream(const std::filesystem::path& path) override { return Load(path); }
  void PlayStream(Handle stream, bool loop, platform::audio::LoopVolume at_loop_end) override {
    plays.push_back({stream, volume_of[stream], loop});
    loop_volume = std::move(at_loop_end);
    active.insert(stream);
  }
  void FreeStream(Handle /*stream*/) override {}

  Handle LoadSong(const std::filesystem::path& path) override {
    const Handle song = Load(path);
    if (song) songs.insert(song);
    return song;
  }
  void PlaySong(Handle song) override {
    plays.push_back({song, volume_of[song], false});
    active.insert(song);
  }
  void FreeSong(Handle /*song*/) override {}

  void SetVolume(Handle channel, int volume) override { volume_of[channel] = volume; }
  void Stop(Handle channel) override { active.erase(channel); }
  bool IsActive(Handle channel) const override { return active.count(channel) != 0; }
  void SetExtraMixer(platform::audio::ExtraMixer /*mixer*/) override {}

  std::vector<std::filesystem::path> loaded;      // every path asked for, loaded or not
  std::map<Handle, std::filesystem::path> files;  // absolute, as found at the load
  std::vector<Play> plays;
  std::map<Handle, int> volume_of;
  std::set<Handle> active;
  std::set<Handle> songs;  // handles LoadSong gave
  platform::audio::LoopVolume loop_volume;
  bool started = false;
  bool every_file_exists = false;  // loads succeed for missing files too

 private:
  Handle Load(const std::filesystem::path& path) {
    loaded.push_back(path);
    if (!every_file_exists && !std::filesystem::is_regular_file(path)) return 0;
    files[++last_] = std::filesystem::absolute(path).lexically_normal();
    return last_;
  }
  Handle last_ = 0;
};

}  // namespace testing_support
