#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "common/loading_progress.h"
#include "game_harness.h"
#include "mesh_files.h"
#include "platform/gfx/recording_device.h"
#include "platform/image/image.h"
#include "render/mesh_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"
#include "scratch_dir.h"

// The bounding box (left, top, right, bottom; right and bottom exclusive) of the pixels that
// differ from the top-left one.
inline glm::ivec4 Extent(const platform::image::Image& shot) {
  glm::ivec4 box(shot.width, shot.height, -1, -1);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (std::memcmp(shot.Pixel(x, y), shot.Pixel(0, 0), 4) == 0) continue;
      box = glm::ivec4(std::min(box.x, x), std::min(box.y, y), std::max(box.z, x + 1), std::max(box.w, y + 1));
    }
  }
  return box;
}

// A |size| x |size| opaque white PNG file.
inline void WriteWhitePng(const std::filesystem::path& path, int size) {
  platform::image::Image white;
  white.width = white.height = size;
  white.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
  const auto png = platform::image::EncodePng(white);
  testing_support::WriteFile(path, std::string(png.begin(), png.end()));
}

// A recording device as the render device, a scratch folder for data files, and the managers
// deleted after each test. The loading screen's count starts at none in every test and is put
// back as it was after it, so no test sees what the ones before it loaded.
class RenderFixture : public testing::Test {
 protected:
  void SetUp() override { SetRenderDevice(&device_); }
  void TearDown() override {
    CMeshManager::Delete();
    CTextureManager::Delete();
    CShaderManager::Delete();
    SetRenderDevice(nullptr);
  }

  // The log lines written since the test began.
  std::string NewLog() { return testing_support::TestLogText().substr(log_start_); }
  static size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  platform::gfx::RecordingDevice device_;
  testing_support::ScratchDir dir_;

 private:
  struct LoadingCount {
    LoadingProgress found = std::exchange(g_loading, {});
    ~LoadingCount() { g_loading = found; }
  };

  size_t log_start_ = testing_support::TestLogText().size();
  LoadingCount loading_count_;
};
