#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/sound_engine.h"
#include "game_harness.h"
#include "platform/fs/fs.h"
#include "platform/gfx/sprite.h"
#include "platform/image/image.h"
#include "recording_device.h"
#include "render/graphics_engine.h"
#include "render/graphics_engine_device.h"
#include "render/render_device.h"
#include "render/texture_manager.h"
#include "test_log.h"
#include "themes/game_services.h"
#include "themes/theme_plugin.h"

// The bundled themes on the engine's real device (SDL's offscreen driver, the software
// renderer): a theme that keeps its still layers in a backdrop shows the picture it shows when
// it draws every layer each frame.
namespace {

namespace fs = std::filesystem;

constexpr double kStep = 1.0 / 64.0;  // a frame, exact in binary

struct Difference {
  int largest = 0;       // the largest difference of one channel of one pixel
  double mean = 0;       // of all channels of all pixels
  double off_share = 0;  // the share of pixels with a channel more than 8 levels off
};

Difference Compare(const platform::image::Image& a, const platform::image::Image& b) {
  Difference d;
  long long sum = 0, off = 0;
  for (size_t pixel = 0; pixel + 3 < a.rgba.size(); pixel += 4) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(static_cast<int>(a.rgba[pixel + c]) - static_cast<int>(b.rgba[pixel + c])));
    for (size_t c = 0; c < 3; ++c)
      sum += std::abs(static_cast<int>(a.rgba[pixel + c]) - static_cast<int>(b.rgba[pixel + c]));
    d.largest = std::max(d.largest, worst);
    off += worst > 8 ? 1 : 0;
  }
  const double pixels = static_cast<double>(a.rgba.size()) / 4;
  d.mean = static_cast<double>(sum) / (pixels * 3);
  d.off_share = static_cast<double>(off) / pixels;
  return d;
}

// The engine on the real device at 1024 x 768, on a clock the test sets.
class GlDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    CGraphicsEngine* engine = CGraphicsEngine::Instance();
    // The tests set the game clock themselves.
    engine->SetClock(std::make_unique<testing_support::ManualClock>());
    engine->SetUpdateDriver(nullptr, 1000.0f);
    CSoundEngine::SetDeviceFactory([] { return std::make_unique<testing_support::RecordingDevice>(); });
    platform::gfx::PresentParams params{false, 1024, 768, false, 32};
    ASSERT_TRUE(device_.Init(nullptr, params));
  }
  void TearDown() override {
    CSoundEngine::Delete();
    CSoundEngine::SetDeviceFactory(nullptr);
    device_.ReleaseManagers();
    device_.ReleaseDevice();
    CGraphicsEngine::Delete();
  }
  // Sets the game clock to |time|, forward or back.
  void SetTime(double time) {
    CGraphicsEngine* engine = CGraphicsEngine::Instance();
    engine->SetGameClock(static_cast<float>(time), static_cast<float>(time) - engine->game_time());
  }

  CGraphicsDevice device_;
};

// The layers of a world whose slow layers are one colour that the test changes, drawn as a
// theme draws them: a grey backdrop, then the slow layers over it.
class SlowLayersGlTest : public GlDeviceTest {
 protected:
  // The frame at game time |time| with the slow layers in |colour| (0xRRGGBB), read back.
  platform::image::Image Frame(double time, uint32_t colour) {
    SetTime(time);
    platform::image::Image shot;
    if (!device_.StartRender(true)) return shot;
    platform::gfx::Device* device = device_.device();
    device->Clear(platform::gfx::kClearTarget, 0, 1.0f, 0);
    GetRenderSprite()->Begin();
    if (game_.BeginBackdrop()) {
      device->Clear(platform::gfx::kClearTarget, 0xFF808080, 1.0f, 0);
      game_.EndBackdrop();
    }
    if (game_.BeginSlowLayers(kPace)) {
      device->Clear(platform::gfx::kClearTarget, 0xFF000000 | colour, 1.0f, 0);  // the band only
      game_.EndSlowLayers();
    }
    game_.DrawBackdrop();
    GetRenderSprite()->End();
    device->ReadBackBuffer(shot);
    device_.EndRender();
    return shot;
  }
  // The colour of row |y| at the left edge, as 0xRRGGBB.
  static uint32_t Row(const platform::image::Image& shot, int y) {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(shot.width) * 4;
    return static_cast<uint32_t>(shot.rgba[at]) << 16 | static_cast<uint32_t>(shot.rgba[at + 1]) << 8 |
           shot.rgba[at + 2];
  }

  static constexpr float kPace = 1.0f;  // seconds for the whole screen
  CGameServices game_;
};

// A quarter of the pace paints a quarter of the rows, from where the last band ended; the band
// that reaches the bottom stops there, and the next starts at the top again.
TEST_F(SlowLayersGlTest, EachFramePaintsTheBandItsPaceOwesTopToBottomAndRoundAgain) {
  constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
  platform::image::Image shot = Frame(1.0, kRed);
  ASSERT_EQ(shot.height, 768);
  EXPECT_EQ(Row(shot, 0), kRed) << "the first band is the whole screen";
  EXPECT_EQ(Row(shot, 767), kRed);
  shot = Frame(1.5, kGreen);
  EXPECT_EQ(Row(shot, 383), kGreen);
  EXPECT_EQ(Row(shot, 384), kRed) << "half the pace, half the rows";
  shot = Frame(1.5, kBlue);
  EXPECT_EQ(Row(shot, 384), kRed) << "no game time passed: no band";
  shot = Frame(2.25, kBlue);
  EXPECT_EQ(Row(shot, 383), kGreen);
  EXPECT_EQ(Row(shot, 384), kBlue);
  EXPECT_EQ(Row(shot, 767), kBlue) << "three quarters owed, the quarter to the bottom painted";
  shot = Frame(2.25, kRed);
  EXPECT_EQ(Row(shot, 0), kRed) << "and the rest from the top, without more time";
  EXPECT_EQ(Row(shot, 191), kRed);
  EXPECT_EQ(Row(shot, 192), kGreen);
  EXPECT_EQ(Row(shot, 384), kBlue);
}

// A new screen size paints the backdrop and then the slow layers whole again, at that size.
TEST_F(SlowLayersGlTest, ANewScreenSizePaintsThemWholeAtThatSize) {
  Frame(1.0, 0xFF0000);
  const platform::gfx::PresentParams params{false, 800, 600, false, 32};
  ASSERT_TRUE(device_.Restart(&params));
  const platform::image::Image shot = Frame(1.0, 0x00FF00);
  ASSERT_NE(game_.slow_layers(), nullptr);
  EXPECT_EQ(game_.slow_layers()->width(), 800);
  EXPECT_EQ(game_.slow_layers()->height(), 600);
  EXPECT_EQ(Row(shot, 0), 0x00FF00u);
  EXPECT_EQ(Row(shot, 599), 0x00FF00u);
}

class BackdropGlTest : public GlDeviceTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    folder_ = fs::path(std::getenv("CUBRIX_GAME_DIR")) / "themes" / GetParam();
  }
  void TearDown() override {
    Stop();
    GlDeviceTest::TearDown();
  }

  // Starts the theme with a CGame that keeps a backdrop or not, as the themes manager does: in
  // the theme's own folder.
  void Start(bool keep_backdrop) {
    Stop();
    platform::fs::WorkingFolderGuard inside(folder_);
    CTextureManager::Instance()->SetPath(folder_.string().c_str());
    CSoundEngine::Instance()->SetAudioPath(folder_.string().c_str());
    ASSERT_TRUE(plugin_.Load((folder_ / "theme.dll").string()));
    game_ = std::make_unique<CGameServices>(keep_backdrop);
    ASSERT_TRUE(plugin_.Init(game_.get()));
  }
  void Stop() {
    if (!game_) return;
    plugin_.Release();
    game_.reset();
    plugin_.Close();
  }
  // One turn at game time |time|: the update step, then the frame as the themes manager draws
  // it, read back.
  platform::image::Image Frame(double time) {
    SetTime(time);
    plugin_.Update();
    platform::image::Image shot;
    if (!device_.StartRender(true)) return shot;
    device_.device()->Clear(platform::gfx::kClearTarget, 0, 1.0f, 0);
    platform::gfx::Sprite* sprite = GetRenderSprite();
    sprite->Begin();
    plugin_.Draw();
    sprite->End();
    device_.device()->ReadBackBuffer(shot);
    device_.EndRender();
    return shot;
  }

  fs::path folder_;
  CThemePlugin plugin_;
  std::unique_ptr<CGameServices> game_;
};

// The same moment drawn layer by layer and over the kept backdrop: the first frame paints the
// backdrop, the next ones only draw it, and both look as the layers drawn each frame.
// Both runs start the theme at the same moment, so its animations are at the same frames.
TEST_P(BackdropGlTest, AKeptBackdropShowsThePictureTheLayersDraw) {
  const double start = 90.0, at = 95.0;
  SetTime(start);
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const platform::image::Image layers = Frame(at);
  EXPECT_EQ(game_->backdrop(), nullptr);
  SetTime(start);
  ASSERT_NO_FATAL_FAILURE(Start(true));
  Frame(at - kStep);
  ASSERT_NE(game_->backdrop(), nullptr);
  const platform::image::Image kept = Frame(at);
  ASSERT_EQ(kept.width, layers.width);
  ASSERT_EQ(kept.height, layers.height);
  const Difference d = Compare(layers, kept);
  EXPECT_LT(d.mean, 0.5) << GetParam();
  EXPECT_LT(d.off_share, 0.002) << GetParam() << ", largest " << d.largest;
  if (const char* keep = std::getenv("CUBRIX_BACKDROP_SHOTS")) {
    platform::image::SavePng((fs::path(keep) / (std::string(GetParam()) + "_layers.png")).string(), layers);
    platform::image::SavePng((fs::path(keep) / (std::string(GetParam()) + "_kept.png")).string(), kept);
  }
}

// A new display mode: the next frame paints the backdrop again, at the new size.
TEST_P(BackdropGlTest, AModeChangePaintsTheBackdropAgainAtTheNewSize) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  Frame(1.0);
  ASSERT_NE(game_->backdrop(), nullptr);
  const platform::gfx::Texture* first = game_->backdrop();
  EXPECT_EQ(first->width(), 1024);
  Frame(1.0 + kStep);
  EXPECT_EQ(game_->backdrop(), first) << "kept while the screen keeps its size";
  const platform::gfx::PresentParams params{false, 800, 600, false, 32};
  ASSERT_TRUE(device_.Restart(&params));
  const platform::image::Image shot = Frame(1.0 + 2 * kStep);
  ASSERT_NE(game_->backdrop(), nullptr);
  EXPECT_EQ(game_->backdrop()->width(), 800);
  EXPECT_EQ(game_->backdrop()->height(), 600);
  EXPECT_EQ(shot.width, 800);
}

// The pictures painted into the backdrop are given back once it holds them, and taken again
// when a new display mode needs it painted again: the new backdrop shows what the layers
// drawn each frame show at that size.
TEST_P(BackdropGlTest, ThePicturesOfTheBackdropAreGivenBackAndTakenAgainForANewMode) {
  const double start = 90.0, at = 95.0;
  SetTime(start);
  ASSERT_NO_FATAL_FAILURE(Start(true));
  const size_t loaded = CTextureManager::Instance()->size();
  Frame(at - 2 * kStep);
  ASSERT_NE(game_->backdrop(), nullptr);
  EXPECT_LT(CTextureManager::Instance()->size(), loaded) << "the backdrop's own pictures are given back";
  const platform::gfx::PresentParams params{false, 800, 600, false, 32};
  ASSERT_TRUE(device_.Restart(&params));
  Frame(at - kStep);
  ASSERT_NE(game_->backdrop(), nullptr);
  ASSERT_EQ(game_->backdrop()->width(), 800);
  const platform::image::Image kept = Frame(at);
  SetTime(start);
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const platform::image::Image layers = Frame(at);
  ASSERT_EQ(layers.width, 800);
  ASSERT_EQ(kept.width, 800);
  const Difference d = Compare(layers, kept);
  EXPECT_LT(d.mean, 0.5) << GetParam();
  EXPECT_LT(d.off_share, 0.002) << GetParam() << ", largest " << d.largest;
}

INSTANTIATE_TEST_SUITE_P(Themes, BackdropGlTest, testing::Values("default", "deepspace", "ocean"));

}  // namespace
