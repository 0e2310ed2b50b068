/*
 * Tests the start-up helpers one by one, outside the running program: the loading dial's frame,
 * the shader check, reading control and game settings from config.ini, Main_Exit's report when the
 * settings cannot be saved, the main font and the shader folders. The settings tests run in a
 * scratch folder made the working folder. Those readers fill the globals g_controls, g_details and
 * g_game_settings, so each test sets them back to {} when it is done and the next test starts
 * clean. The font and shader tests put a RecordingDevice in as the render device, and take it out
 * again after deleting the managers they used.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/loading_screen.h"
#include "app/main_font_glyphs.h"
#include "common/config.h"
#include "game/game_settings.h"
#include "game_harness.h"
#include "platform/fs/fs.h"
#include "platform/gfx/recording_device.h"
#include "render/font_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"
#include "scratch_dir.h"

namespace {

using testing_support::ScratchDir;
using testing_support::WriteFile;

// The dial shows the share of what the last start loaded, the last frame once that is reached
// (or when nothing was recorded), never beyond it.
TEST(StartupTest, LoadingDialFrameFollowsTheShareOfTheExpectedResources) {
  // The cases fit loaded × 70 / expected, rounded down and capped at 70: 1 of 3 gives 23.3, so 23;
  // 99 of 100 gives 69; 150 of 100 gives 70; an expected count of 0 gives 70 whatever was loaded.
  struct Case {
    int loaded, expected, frame;
  } cases[] = {{0, 0, 70},    {5, 0, 70},    {0, 100, 0},    {1, 3, 23},
               {50, 100, 35}, {99, 100, 69}, {100, 100, 70}, {150, 100, 70}};
  for (const Case& c : cases)
    EXPECT_EQ(LoadingDialFrame(c.loaded, c.expected), c.frame) << c.loaded << " of " << c.expected;
}

TEST(StartupTest, ShadersCapableNeedsBothWithinOneOneOrBothTwoAndUp) {
  // Both shader versions must be at least 1.1 in the 1.x line, or both 2.0 and up; a 2.0 vertex
  // shader with a 1.4 pixel shader fails, and so does the reverse.
  struct Case {
    int vs_major, vs_minor, ps_major, ps_minor;
    bool capable;
  } cases[] = {
      {1, 1, 1, 1, true},  {1, 4, 1, 4, true},  {2, 0, 2, 0, true},  {3, 0, 3, 0, true},
      {1, 0, 1, 0, false}, {1, 1, 1, 0, false}, {1, 0, 1, 1, false}, {2, 0, 1, 4, false},
      {1, 1, 2, 0, false}, {0, 0, 0, 0, false}, {2, 0, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShadersCapable(c.vs_major, c.vs_minor, c.ps_major, c.ps_minor), c.capable)
        << c.vs_major << "." << c.vs_minor << " / " << c.ps_major << "." << c.ps_minor;
}

class ControlSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The stored values differ from the default_ ones, so each test can tell which set the reader
    // took.
    WriteFile(dir_ / "config.ini",
              "[general]\nfirst_run=1\n"
              "[game]\nlines_destruction=0\n"
              "[graphics]\ntext_details=0\n"
              "[controls]\ncontrol_device=0\nkeyboard_sen=0.10000\nmouse_sen=0.20000\n"
              "default_control_device=1\ndefault_keyboard_sen=0.75000\ndefault_mouse_sen=0.25000\n");
    // The reader writes into globals shared by every test, so they start and end empty.
    g_controls = {};
    g_details = {};
    g_game_settings = {};
  }
  void TearDown() override {
    g_controls = {};
    g_details = {};
    g_game_settings = {};
  }

  ScratchDir dir_;
  // Declared after dir_, so it is made once the folder exists and is undone before the folder is
  // removed.
  platform::fs::WorkingFolderGuard in_folder_{dir_.path()};
};

TEST_F(ControlSettingsTest, FirstStartTakesTheDefaultsAndChoosesDetailsByTheShaders) {
  for (const bool capable : {true, false}) {
    SCOPED_TRACE(capable ? "capable" : "not capable");
    // The first pass sets first_run to 0, so it is set back to 1 for the second pass to be a first
    // start again.
    WriteIniInt("config.ini", "general", "first_run", 1);
    // On a first start the defaults are copied into the stored keys and written back, and the
    // details follow |capable|.
    ReadControlSettings(capable);
    EXPECT_EQ(g_details.text_details, capable);
    EXPECT_EQ(g_game_settings.lines_destruction, capable);
    EXPECT_EQ(g_controls.control_device, 1);
    EXPECT_FLOAT_EQ(g_controls.keyboard_sen, 0.75f);
    EXPECT_FLOAT_EQ(g_controls.mouse_sen, 0.25f);
    EXPECT_EQ(ReadIniString("config.ini", "general", "first_run"), "0");
    EXPECT_EQ(ReadIniString("config.ini", "controls", "control_device"), "1");
    EXPECT_EQ(ReadIniString("config.ini", "controls", "keyboard_sen"), "0.75000");
    EXPECT_EQ(ReadIniString("config.ini", "controls", "mouse_sen"), "0.25000");
  }
}

TEST_F(ControlSettingsTest, LaterStartsReadTheStoredValues) {
  WriteIniInt("config.ini", "general", "first_run", 0);
  // |capable| is true here, yet text_details stays 0 because the stored values win once first_run
  // is 0.
  ReadControlSettings(true);
  EXPECT_FALSE(g_details.text_details);
  EXPECT_FALSE(g_game_settings.lines_destruction);
  EXPECT_EQ(g_controls.control_device, 0);
  EXPECT_FLOAT_EQ(g_controls.keyboard_sen, 0.1f);
  EXPECT_FLOAT_EQ(g_controls.mouse_sen, 0.2f);
  EXPECT_EQ(ReadIniString("config.ini", "general", "first_run"), "0");
  EXPECT_EQ(ReadIniString("config.ini", "controls", "keyboard_sen"), "0.10000");
}

}  // namespace

namespace {

TEST(StartupSettingsTest, GameTypeAndDifficultyOutOfRangeAreClampedWhenRead) {
  ScratchDir dir;
  const platform::fs::WorkingFolderGuard in_folder(dir.path());
  const struct {
    const char* type;
    const char* difficulty;
    int game_type, game_difficulty;
  } cases[] = {{"3", "4", 2, 3}, {"-1", "-1", 0, 0}, {"2", "3", 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + c.difficulty);
    WriteFile(dir / "config.ini", std::string("[game]\ngame_type=") + c.type + "\ndifficulty=" + c.difficulty + "\n");
    ReadGameSettings();
    EXPECT_EQ(g_game_settings.game_type, c.game_type);
    EXPECT_EQ(g_game_settings.difficulty, c.game_difficulty);
  }
  // ReadGameSettings leaves its values in the global; they are cleared for later tests.
  g_game_settings = {};
}

// Floats of config.ini stay in their ranges; one that is not a number reads as missing: the
// frame's opacity then falls back to the shipped one, since none would hide the well's frame.
TEST(StartupSettingsTest, FloatSettingsAreKeptInTheirRangesWhenRead) {
  ScratchDir dir;
  const platform::fs::WorkingFolderGuard in_folder(dir.path());
  const struct {
    const char* text;
    float opacity, sensitivity;
  } cases[] = {{"0.65", 0.65f, 0.65f}, {"1", 1.0f, 1.0f},   {"1e30", 1.0f, 1.0f},
               {"-0.5", 0.0f, 0.0f},   {"nan", 0.6f, 0.0f}, {"", 0.6f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(dir / "config.ini", std::string("[general]\nfirst_run=0\n[game]\nframe_opacity=") + c.text +
                                      "\n[controls]\nkeyboard_sen=" + c.text + "\nmouse_sen=" + c.text + "\n");
    ReadGameSettings();
    ReadControlSettings(true);
    EXPECT_FLOAT_EQ(g_game_settings.frame_opacity, c.opacity);
    EXPECT_FLOAT_EQ(g_controls.keyboard_sen, c.sensitivity);
    EXPECT_FLOAT_EQ(g_controls.mouse_sen, c.sensitivity);
  }
  // On a first start the defaults are held to the range as well: 7 becomes 1 and -inf becomes 0.
  WriteFile(dir / "config.ini", "[general]\nfirst_run=1\n[controls]\ndefault_keyboard_sen=7\ndefault_mouse_sen=-inf\n");
  ReadControlSettings(true);
  EXPECT_FLOAT_EQ(g_controls.keyboard_sen, 1.0f);
  EXPECT_FLOAT_EQ(g_controls.mouse_sen, 0.0f);
  g_game_settings = {};
  g_controls = {};
  g_details = {};
}

TEST(StartupExitTest, MainExitSaysWhenTheSettingsCouldNotBeSaved) {
  testing_support::GameHarness game;
  // One frame brings the game up, so Main_Exit has settings to save.
  game.Frame(0.01);
  // Whatever took the file's place, its settings are not written over.
  std::filesystem::remove(game.folder() / "config.ini");
  // A folder under the file's name makes both reading and writing fail.
  std::filesystem::create_directory(game.folder() / "config.ini");
  Main_Exit();
  const std::string log = game.Log();
  EXPECT_NE(log.find("Main: Main_Exit\n"
                     "Error, couldn't read config.ini: it is not a regular file\n"
                     "Error, couldn't write [game] frame_type in config.ini: the file cannot be read\n"),
            std::string::npos)
      << log;
  // After the failed writes, Main_Exit adds one line of its own saying the save did not happen.
  EXPECT_NE(log.find("the file cannot be read\nMain: couldn't save the settings in config.ini\n"), std::string::npos)
      << log;
  // Nothing was written over the folder or removed in its place.
  EXPECT_TRUE(std::filesystem::is_directory(game.folder() / "config.ini"));
}

// Start-up's font: "font.png" from the texture folder, with every glyph of the table added as
// the table gives it; without the image start-up's font step fails after the log says why.
class MainFontTest : public testing::Test {
 protected:
  void SetUp() override { SetRenderDevice(&device_); }
  // The singletons are deleted so the next test builds them again. The device pointer is cleared
  // before device_ goes away.
  void TearDown() override {
    CFontManager::Delete();
    CTextureManager::Delete();
    SetRenderDevice(nullptr);
  }
  std::string NewLog() const { return testing_support::TestLogText().substr(log_start_); }

  platform::gfx::RecordingDevice device_;
  // Taken when the test object is made, so NewLog returns only what this test logged.
  size_t log_start_ = testing_support::TestLogText().size();
};

TEST_F(MainFontTest, LoadsTheGameFontWithEveryGlyphOfTheTable) {
  // The shipped textures of the built game, where font.png is found.
  CTextureManager::Instance()->SetPath((std::string(std::getenv("CUBRIX_GAME_DIR")) + "/data/textures").c_str());
  ASSERT_TRUE(LoadMainFont());
  ASSERT_NE(main_font, nullptr);
  EXPECT_EQ(main_font->name, "font.png");
  for (const MainFontGlyph& g : kMainFontGlyphs) {
    // Each table entry must come out present at its own place and size, with no x offset.
    const Glyph& glyph = main_font->glyphs[g.code];
    EXPECT_TRUE(glyph.present && glyph.x == g.x && glyph.y == g.y && glyph.width == g.width &&
                glyph.height == g.height && glyph.x_offset == 0 && glyph.y_offset == g.y_offset)
        << static_cast<int>(g.code);
  }
  // The count proves no glyph beyond the table was added; the space is one of the codes it leaves
  // out.
  EXPECT_EQ(std::count_if(main_font->glyphs.begin(), main_font->glyphs.end(), [](const Glyph& g) { return g.present; }),
            kMainFontGlyphCount);
  EXPECT_FALSE(main_font->glyphs[' '].present);
  const std::string log = NewLog();
  const size_t complete = log.find("loading font complete");
  // The font is reported complete before any symbol is added, and the symbols are added in table
  // order.
  EXPECT_LT(log.find("loading font\n"), complete);
  EXPECT_LT(complete, log.find("adding symbol '0'"));
  EXPECT_LT(log.find("adding symbol '0'"), log.find("adding symbol '\xAE'"));
}

TEST_F(MainFontTest, MissingFontImageFailsTheFontStep) {
  testing_support::ScratchDir empty;
  // An empty folder, so font.png is not there.
  CTextureManager::Instance()->SetPath(empty.path().c_str());
  EXPECT_FALSE(LoadMainFont());
  EXPECT_EQ(main_font, nullptr);
  const std::string log = NewLog();
  EXPECT_NE(log.find("loading font"), std::string::npos);
  EXPECT_NE(log.find("Error, couldn't load textured-font: (font.png)"), std::string::npos);
  EXPECT_EQ(log.find("loading font complete"), std::string::npos);
  // The step stops at the missing image, so no symbol is added.
  EXPECT_EQ(log.find("adding symbol"), std::string::npos);
}

// The two folders, each announced before the manager's own lines; the game's shaders load
// from them in the game folder.
TEST(StartupShaderTest, ShaderFoldersAreTheGamesDataFolders) {
  platform::gfx::RecordingDevice device;
  SetRenderDevice(&device);
  const platform::fs::WorkingFolderGuard in_game(std::getenv("CUBRIX_GAME_DIR"));
  ASSERT_TRUE(in_game.ok());
  // Made before the LogWatch starts, so the manager's own creation lines stay out of the watched
  // log.
  CShaderManager::Instance();  // made with the engine, before start-up reaches its folders
  const testing_support::LogWatch log;
  SetShaderFolders();
  EXPECT_NE(log.Lines().find("setting vspath\nSetting vertex shaders path:\npath = data\\vertex_shaders\nComplete\n"
                             "setting pspath\nSetting pixel shaders path:\npath = data\\pixel_shaders\nComplete\n"),
            std::string::npos)
      << log.Lines();
  // Both shaders load by file name alone, so the folders set above must resolve against the game
  // folder.
  EXPECT_NE(CShaderManager::Instance()->LoadVertexShader("point_sprites.cg", ""), nullptr);
  EXPECT_NE(CShaderManager::Instance()->LoadPixelShader("pp_phong_ps.cg", "ps_2_0"), nullptr);
  CShaderManager::Delete();
  SetRenderDevice(nullptr);
}

}  // namespace
