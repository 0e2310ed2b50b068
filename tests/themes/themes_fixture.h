#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/sound_engine.h"
#include "game/themes_port.h"
#include "game_harness.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/sprite.h"
#include "platform/image/image.h"
#include "recording_device.h"
#include "render/graphics_engine.h"
#include "render/render_device.h"
#include "render/texture_manager.h"
#include "scratch_dir.h"
#include "test_log.h"
#include "themes/themes_manager.h"

// A game folder in a scratch folder, made the working folder, with a recording render device
// and sound output, the texture and sound folders set as start-up sets them, and helpers that
// install themes. Everything made is deleted after each test.
class ThemesFixture : public testing::Test {
 protected:
  // How a theme folder's plug-in is made.
  enum class Library { kWhole, kNoRelease, kInitFails, kNone, kNotALibrary };

  void SetUp() override {
    previous_folder_ = std::filesystem::current_path();
    engine_ = testing_support::MakeHeadlessEngine();
    std::filesystem::current_path(game_.path());
    SetRenderDevice(&device_);
    std::string error;
    sprite_ = platform::gfx::Sprite::Create(device_, error);
    ASSERT_TRUE(sprite_) << error;
    SetRenderSprite(sprite_.get());
    CTextureManager::Instance()->SetPath("data\\textures");
    CSoundEngine::SetDeviceFactory([this] {
      auto device = std::make_unique<testing_support::RecordingDevice>();
      audio_ = device.get();
      return device;
    });
    CSoundEngine::Instance()->SetAudioPath("data\\audio");
  }
  void TearDown() override {
    CThemesManager::Delete();
    CThemesManager::SetRandomPick(false);
    CurrentThemeName().clear();
    CSoundEngine::Delete();
    CSoundEngine::SetDeviceFactory(nullptr);
    CTextureManager::Delete();
    CGraphicsEngine::Delete();
    SetRenderSprite(nullptr);
    SetRenderDevice(nullptr);
    std::filesystem::current_path(previous_folder_);
  }

  // themes/|folder| (below |themes| when given) with an info.ini naming it |name| (none when
  // null), a logo, a star picture and the plug-in |library|.
  void AddTheme(const std::string& folder, const char* name, Library library = Library::kWhole,
                const std::filesystem::path& themes = {}) {
    const std::filesystem::path dir = (themes.empty() ? game_.path() / "themes" : themes) / folder;
    std::filesystem::create_directories(dir);
    testing_support::WriteFile(dir / "info.ini", name ? std::string("[general]\nname=") + name + "\n" : "[general]\n");
    WritePng(dir / "logo.png", 8);
    WritePng(dir / "star.png", 4);
    const char* built = library == Library::kWhole       ? "whole"
                        : library == Library::kNoRelease ? "no_release"
                                                         : "init_fails";
    if (library == Library::kNotALibrary) testing_support::WriteFile(dir / "theme.so", "not a library\n");
    if (library != Library::kNone && library != Library::kNotALibrary)
      std::filesystem::copy_file(std::string(TEST_THEME_DIR) + "/test_theme_" + built + ".so", dir / "theme.so");
  }
  static void WritePng(const std::filesystem::path& path, int size) {
    platform::image::Image image;
    image.width = image.height = size;
    image.rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    const auto png = platform::image::EncodePng(image);
    testing_support::WriteFile(path, std::string(png.begin(), png.end()));
  }

  testing_support::ScratchDir game_;
  platform::gfx::RecordingDevice device_;
  std::unique_ptr<platform::gfx::Sprite> sprite_;
  testing_support::HeadlessEngine engine_{};
  testing_support::RecordingDevice* audio_ = nullptr;

 private:
  std::filesystem::path previous_folder_;
};
