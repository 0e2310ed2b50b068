#pragma once

#include <fcntl.h>
#include <spawn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/config.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "x_key_press.h"

// A game folder with the shipped settings, marked as a run not yet ended cleanly (as the
// launcher marks it), its own runtime folder and its own X server, so that no other test takes
// the focus away.
class ProgramFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The shipped settings and the assembled game data.
    testing_support::MakeGameFolder(folder_.path());
    InFolder([] { WriteIniInt("config.ini", "general", "was_error", 1); });

    const std::filesystem::path number_file = folder_ / "display";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 3, number_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    xvfb_.emplace(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        folder_.path(), std::vector<std::string>{}, &files);
    posix_spawn_file_actions_destroy(&files);
    ASSERT_TRUE(xvfb_->started()) << "Xvfb is missing";
    ASSERT_TRUE(testing_support::WaitForText(number_file, "\n", 20)) << "Xvfb did not start";
    std::string number = testing_support::ReadFile(number_file);
    display_ = ":" + number.substr(0, number.find('\n'));
  }

  void InFolder(void (*action)()) {
    const platform::fs::WorkingFolderGuard in_folder(folder_.path());
    action();
  }

  // Starts the game on the test's display with |extra| in its environment and |arguments| on
  // its command line; with |errors|, its standard error goes to that file. Its standard output
  // goes to stdout.txt of the folder.
  std::unique_ptr<testing_support::Process> StartGame(const std::filesystem::path& errors = {},
                                                      const std::vector<std::string>& extra = {},
                                                      const std::vector<std::string>& arguments = {}) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::filesystem::path output = folder_ / "stdout.txt";
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!errors.empty())
      posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment{"DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + runtime_.path().string()};
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<std::string> command{(std::filesystem::path(std::getenv("CUBRIX_GAME_DIR")) / "cubrix")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto game = std::make_unique<testing_support::Process>(command, folder_.path(), environment, &files);
    posix_spawn_file_actions_destroy(&files);
    return game;
  }

  std::string Log() const { return testing_support::ReadFile(folder_ / "log.txt"); }
  bool WaitForLog(const std::string& text, double seconds = 30) const {
    return testing_support::WaitForText(folder_ / "log.txt", text, seconds);
  }
  // Presses the keys of |keys| one after another.
  void Press(std::initializer_list<const char*> keys) const {
    for (const char* key : keys)
      ASSERT_TRUE(PressXKey(display_, key)) << key;
  }
  // Starts the game and a game in it from the menu with the keys.
  std::unique_ptr<testing_support::Process> StartPlaying() {
    auto game = StartGame();
    EXPECT_TRUE(WaitForLog("Main: reached first update...")) << Log();
    Press({"Return"});  // "new game"
    EXPECT_TRUE(WaitForLog("Menu: SetupValuesForNewGame:")) << Log();
    Press({"Return"});  // "start"
    EXPECT_TRUE(WaitForLog("Main: Main_NewGame1")) << Log();
    return game;
  }

  // The end of a clean run: Main_Exit with the engine's release lines, was_error back to 0.
  void ExpectCleanEnd() {
    const std::string text = Log();
    // The game objects go first (the bonus dial gives back its picture), then the MIDI music
    // with the sound engine, then the graphics engine.
    const size_t exit = text.find("Main: Main_Exit\n");
    ASSERT_NE(exit, std::string::npos) << text;
    EXPECT_NE(text.find("removing texture: (data\\textures\\time_rule.dds) - complete.\n"
                        "CMidiMusicManager: destroying\nCMidiMusicManager: complete\n"
                        "--------------------------------\n            Exiting             \n",
                        exit),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Release keyboard device\nComplete\nRelease mouse device\nComplete\n"), std::string::npos);
    EXPECT_NE(text.find("Graphics engine ended !\n"), std::string::npos);
    InFolder([] {
      EXPECT_EQ(ReadIniString("config.ini", "general", "was_error"), "0");
      EXPECT_EQ(ReadIniString("config.ini", "game", "frame_opacity"), "0.60000");
    });
  }

  testing_support::ScratchDir folder_, runtime_;
  std::optional<testing_support::Process> xvfb_;
  std::string display_;
};
