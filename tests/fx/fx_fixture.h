#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fx/animated_objects_manager.h"
#include "game_harness.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/sprite.h"
#include "platform/image/image.h"
#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"
#include "render/texture_manager.h"
#include "scratch_dir.h"

// A recording device with the engine's sprite, textures from a scratch folder, and the engine's
// game time moved by hand in single steps. Everything made is deleted after each test.
class FxFixture : public testing::Test {
 protected:
  void SetUp() override {
    engine_ = testing_support::MakeHeadlessEngine();
    // One step per advance, whatever its length, so game time moves by exactly what a test says.
    CGraphicsEngine::Instance()->SetUpdateDriver(nullptr, 1000.0f);
    SetRenderDevice(&device_);
    std::string error;
    sprite_ = platform::gfx::Sprite::Create(device_, error);
    ASSERT_TRUE(sprite_) << error;
    SetRenderSprite(sprite_.get());
    CTextureManager::Instance()->SetPath(dir_.path().c_str());
  }
  void TearDown() override {
    CAnimatedObjectsManager::Delete();
    CParticleSystemManager::Delete();
    CFontManager::Delete();
    CTextureManager::Delete();
    CGraphicsEngine::Delete();
    SetRenderSprite(nullptr);
    SetRenderDevice(nullptr);
  }

  // Moves game time on by |seconds| (exact for binary fractions).
  void Advance(double seconds) {
    const auto step = static_cast<float>(seconds);
    CGraphicsEngine::Instance()->SetGameClock(Now() + step, step);
  }
  static float Now() { return CGraphicsEngine::Instance()->game_time(); }

  void WritePng(const std::string& name, int width, int height) {
    platform::image::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    const auto png = platform::image::EncodePng(image);
    testing_support::WriteFile(dir_ / name, std::string(png.begin(), png.end()));
  }
  int DrawCalls() const {
    int count = 0;
    for (const std::string& call : device_.calls())
      count += call.rfind("DrawIndexedPrimitive", 0) == 0;
    return count;
  }
  std::string NewLog() { return testing_support::TestLogText().substr(log_start_); }

  platform::gfx::RecordingDevice device_;
  testing_support::ScratchDir dir_;
  std::unique_ptr<platform::gfx::Sprite> sprite_;
  testing_support::HeadlessEngine engine_{};

 private:
  size_t log_start_ = testing_support::TestLogText().size();
};
