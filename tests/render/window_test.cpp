#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_harness.h"
#include "platform/fs/fs.h"
#include "platform/window/window.h"
#include "render/graphics_engine.h"
#include "render/keyboard.h"
#include "render/texture_manager.h"
#include "render_fixture.h"

namespace {

// The engine's window side on SDL's offscreen driver (which has no window frame, so whether a
// re-applied window keeps its sizing frame is not seen here).
class EngineWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    log_start_ = Log().size();
    ReleaseProcess();
    params_.caption = "cubrix";
    params_.window_proc = platform::DefWindowProc;
    params_.windowed = true;
    params_.width = 800;
    params_.height = 600;
  }
  void TearDown() override { ReleaseProcess(); }

  static std::string Log() { return testing_support::TestLogText(); }
  std::string NewLog() const { return Log().substr(log_start_); }

  size_t log_start_ = 0;
  GeneralParams params_;
};

// A size no display gives (a hand-edited config.ini) falls back to the nearest display mode;
// the largest size the display gives is kept as asked.
TEST_F(EngineWindowTest, SizeBeyondTheDisplayFallsBackToTheNearestMode) {
  int desktop_width = 0, desktop_height = 0;
  ASSERT_TRUE(platform::QueryDesktopSize(desktop_width, desktop_height));
  const struct {
    int width, height;
    bool kept;
  } cases[] = {
      {desktop_width, desktop_height, true},
      {desktop_width + 1, desktop_height, false},
      {800, 1215752191, false},  // screen_h=99999999999 as the settings read it
      {-800, 600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ReleaseProcess();
    log_start_ = Log().size();
    params_.width = c.width;
    params_.height = c.height;
    CGraphicsEngine* engine = CGraphicsEngine::Instance();
    ASSERT_TRUE(engine->Init(&params_)) << NewLog();
    int x = 0, y = 0, width = 0, height = 0;
    engine->params().window->GetRect(x, y, width, height);
    EXPECT_EQ(width, c.kept ? c.width : desktop_width);
    EXPECT_EQ(height, c.kept ? c.height : desktop_height);
    const std::string fell_back = "Window size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  " does not fit the display, using ";
    EXPECT_EQ(NewLog().find(fell_back) == std::string::npos, c.kept) << NewLog();
  }
}

TEST_F(EngineWindowTest, FirstInitCentresTheWindowThenReapplyChangesItsStyle) {
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  ASSERT_TRUE(engine->Init(&params_)) << NewLog();
  const GeneralParams& kept = engine->params();
  ASSERT_NE(kept.window, nullptr);
  ASSERT_GT(kept.desktop_width, 0);
  ASSERT_NE(engine->messages(), nullptr);
  ASSERT_NE(CKeyboard::Existing(), nullptr);
  int x = 0, y = 0, width = 0, height = 0;
  kept.window->GetRect(x, y, width, height);
  EXPECT_EQ(x, (kept.desktop_width - 800) / 2);
  EXPECT_EQ(y, (kept.desktop_height - 600) / 2);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_TRUE(kept.window->resizable());
  EXPECT_FALSE(kept.window->full_screen());
  const std::string first = NewLog();
  EXPECT_NE(first.find("Setting general parameters:\n   caption = cubrix\n   width = 800\n   height = 600\n"
                       "  bits = 32\nwindowed = yes\nauto-detection parameters:\n  desktop width = " +
                       std::to_string(kept.desktop_width)),
            std::string::npos)
      << first;
  // The window, then the device with the render managers, then the input devices (which the
  // offscreen driver refuses, as it gives no window the input focus).
  const size_t window_made = first.find("Creating DirectInput8 object\nComplete\nCreating window\ncomplete\n");
  const size_t device = first.find("Creating Direct3D9 object\n");
  const size_t input = first.find("Creating keyboard device\n");
  EXPECT_LT(input, first.find("Creating mouse device\n")) << first;
  EXPECT_LT(window_made, device) << first;
  EXPECT_LT(device, input) << first;
  EXPECT_NE(input, std::string::npos) << first;

  GeneralParams full_screen = kept;
  full_screen.windowed = false;
  ASSERT_TRUE(engine->Init(&full_screen));
  EXPECT_TRUE(kept.window->full_screen());
  EXPECT_NE(NewLog().find("Changing window style\n   windowed =  no\ncomplete\n"), std::string::npos);

  GeneralParams smaller = engine->params();
  smaller.windowed = true;
  smaller.width = 640;
  smaller.height = 480;
  smaller.desktop_width = 0;  // a re-apply keeps the desktop size found first
  const int desktop_width = kept.desktop_width;
  ASSERT_TRUE(engine->Init(&smaller));
  EXPECT_EQ(engine->params().desktop_width, desktop_width);
  kept.window->GetRect(x, y, width, height);
  EXPECT_FALSE(kept.window->full_screen());
  EXPECT_EQ(x, (desktop_width - 640) / 2);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  const platform::WindowHandle window = engine->window();
  EXPECT_FALSE(engine->Init(nullptr));
  EXPECT_EQ(engine->window(), window);
  EXPECT_NE(NewLog().find("Setting general parameters:\nError, parameters is empty !\n"), std::string::npos);

  ReleaseProcess();
  EXPECT_NE(NewLog().find("Release mouse device\nComplete\nRelease DirectInput8 object\nComplete\n"
                          "Release Direct3D9 device\n"),
            std::string::npos)
      << NewLog();
}

// The player drags the window's frame: the window takes another size without the engine asking
// (here through the window layer's own resize). The next frame fills the new size and the 2D
// layout follows it: a centred 256 x 256 sprite covers the same fraction of the smaller window.
// Smaller, as the offscreen driver keeps the surface a window was made with: pixels beyond it
// cannot be read back.
TEST_F(EngineWindowTest, AResizedWindowGetsAFullPictureOfItsNewSize) {
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  ASSERT_TRUE(engine->Init(&params_)) << NewLog();
  const GeneralParams& kept = engine->params();
  ASSERT_TRUE(kept.window->ChangeStyle({"cubrix", 640, 480, true, kept.desktop_width, kept.desktop_height}));
  platform::Message message;
  while (engine->messages()->Peek(message)) {
  }
  testing_support::ScratchDir dir;
  WriteWhitePng(dir / "white.png", 256);
  ASSERT_TRUE(CTextureManager::Instance()->SetPath(dir.path().c_str()));
  CTexture* texture = nullptr;
  ASSERT_TRUE(CTextureManager::Instance()->Load("white.png", texture));

  ASSERT_TRUE(engine->StartRender(true));
  EXPECT_EQ(engine->width(), 640);
  EXPECT_EQ(engine->height(), 480);
  SpriteDesc desc;
  desc.x = desc.y = 0.5f;
  desc.centred = true;
  engine->DrawSprite(desc, texture);
  platform::image::Image shot;
  ASSERT_TRUE(engine->device()->ReadBackBuffer(shot));
  engine->EndRender();
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
  // 256 pixels of the reference screen are 160 here, in both directions.
  EXPECT_EQ(Extent(shot), glm::ivec4(240, 160, 400, 320));
}

// The window takes the icon start-up asks for (resource 113) from the game folder: the icon the
// build generates is taken without a word; a broken or missing file is logged, and the window
// is made all the same.
TEST_F(EngineWindowTest, TheWindowTakesItsIconFromTheGameFolder) {
  const char* game = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game, nullptr);
  const std::string shipped = testing_support::ReadFile(std::filesystem::path(game) / "data" / "icons" / "113.png");
  ASSERT_FALSE(shipped.empty());
  struct Case {
    const char* what;
    std::string contents;  // empty: no file
    bool logged;
  };
  for (const Case& c : {Case{"the generated icon", shipped, false}, Case{"a cut file", shipped.substr(0, 100), true},
                        Case{"no file", "", true}}) {
    testing_support::ScratchDir dir;
    platform::fs::WorkingFolderGuard folder(dir.path());
    ASSERT_TRUE(folder.ok());
    if (!c.contents.empty()) {
      std::filesystem::create_directories(dir / "data" / "icons");
      testing_support::WriteFile(dir / "data" / "icons" / "113.png", c.contents);
    }
    ReleaseProcess();
    log_start_ = Log().size();
    params_.icon_id = 113;
    ASSERT_TRUE(CGraphicsEngine::Instance()->Init(&params_)) << c.what;
    const std::string log = NewLog();
    const size_t window = log.find("Creating window\n");
    ASSERT_NE(window, std::string::npos) << log;
    const std::string error = "Error, couldn't load window icon: (data/icons/113.png: ";
    EXPECT_EQ(log.find("Creating window\n" + error, window) == window, c.logged) << c.what << "\n" << log;
    EXPECT_EQ(log.find("Creating window\ncomplete\n", window) == window, !c.logged) << c.what << "\n" << log;
  }
}

}  // namespace
