#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/log.h"
#include "platform/gfx/recording_device.h"
#include "render/mesh_manager.h"
#include "render/render_device.h"
#include "render/texture_manager.h"
#include "scratch_dir.h"

// A recording device as the render device, a scratch folder for data files, and the managers
// deleted after each test.
class RenderFixture : public testing::Test {
 protected:
  void SetUp() override { SetRenderDevice(&device_); }
  void TearDown() override {
    CMeshManager::Delete();
    CTextureManager::Delete();
    SetRenderDevice(nullptr);
  }

  // The log lines written since the test began.
  std::string NewLog() {
    CLog::Instance().Flush();
    return testing_support::ReadFile(CLog::Instance().folder() / "log.txt").substr(log_start_);
  }
  static size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  platform::gfx::RecordingDevice device_;
  testing_support::ScratchDir dir_;

 private:
  size_t log_start_ = [] {
    CLog::Instance().Flush();
    return testing_support::ReadFile(CLog::Instance().folder() / "log.txt").size();
  }();
};
