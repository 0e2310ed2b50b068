#include <fstream>

#include "platform/audio/audio.h"

namespace platform::audio {

namespace {

// Plays nothing. Loads still look at the file, so that a missing sound is reported the same
// way with and without an output.
class NullDevice final : public Device {
 public:
  bool audible() const override { return false; }
  bool Start() override { return true; }
  bool Pause() override { return true; }

  Handle LoadSample(const std::filesystem::path& path, int /*max_playbacks*/) override { return Load(path); }
  Handle PlaySample(Handle /*sample*/, int /*volume*/, bool /*loop*/) override { return 0; }
  void StopSample(Handle /*sample*/) override {}
  void FreeSample(Handle /*sample*/) override {}

  Handle LoadStream(const std::filesystem::path& path) override { return Load(path); }
  void PlayStream(Handle /*stream*/, bool /*loop*/, LoopVolume /*at_loop_end*/) override {}
  void FreeStream(Handle /*stream*/) override {}

  Handle LoadSong(const std::filesystem::path& path) override { return Load(path); }
  void PlaySong(Handle /*song*/) override {}
  void FreeSong(Handle /*song*/) override {}

  void SetVolume(Handle /*channel*/, int /*volume*/) override {}
  void Stop(Handle /*channel*/) override {}
  bool IsActive(Handle /*channel*/) const override { return false; }
  void SetExtraMixer(ExtraMixer /*mixer*/) override {}

 private:
  Handle Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return file && file.peek() != std::ifstream::traits_type::eof() ? ++last_handle_ : 0;
  }

  Handle last_handle_ = 0;
};

}  // namespace

std::unique_ptr<Device> MakeNullDevice() {
  return std::make_unique<NullDevice>();
}

}  // namespace platform::audio
