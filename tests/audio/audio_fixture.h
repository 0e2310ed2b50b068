#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/sound_engine.h"
#include "recording_device.h"
#include "scratch_dir.h"
#include "test_log.h"

namespace testing_support {

// A scratch working folder with a config.ini of its own, and a sound engine on the recording
// output; the engine is deleted (writing its volumes) when the test ends.
class AudioFixture : public ::testing::Test {
 public:
  AudioFixture() : previous_(std::filesystem::current_path()) {
    TestLogText();
    std::filesystem::current_path(dir_.path());
  }
  ~AudioFixture() override {
    CSoundEngine::Delete();
    CSoundEngine::SetDeviceFactory(nullptr);
    std::filesystem::current_path(previous_);
  }

 protected:
  // The engine on the recording output, with |config| as config.ini.
  CSoundEngine& MakeEngine(
      const std::string& config = "[sound]\nbackground_volume=1\ngame_volume=1\nmusic_volume=1\n") {
    WriteFile(dir_ / "config.ini", config);
    CSoundEngine::SetDeviceFactory([this] {
      auto device = std::make_unique<RecordingDevice>();
      device_ = device.get();
      return device;
    });
    return *CSoundEngine::Instance();
  }
  RecordingDevice& device() { return *device_; }
  const std::filesystem::path& folder() const { return dir_.path(); }

 private:
  ScratchDir dir_;
  std::filesystem::path previous_;
  RecordingDevice* device_ = nullptr;
};

}  // namespace testing_support
