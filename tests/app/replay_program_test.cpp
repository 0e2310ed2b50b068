// A game played on a private X display with real key presses (turned, paused, left for the
// menu and back, then dropped to its end) is recorded; the recording comes to the same result
// when the headless game plays it, and when the program plays it back on screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "child_process.h"
#include "game/replay.h"
#include "program_fixture.h"
#include "x_key_press.h"

namespace {

class ReplayProgramTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // The game writes its score tables: copies of its own, not links into the build's folder.
    for (const char* name : {"local_scores.dat", "global_scores.dat"}) {
      const std::filesystem::path table = folder_ / "data" / name;
      const std::filesystem::path shipped = std::filesystem::read_symlink(table);
      std::filesystem::remove(table);
      std::filesystem::copy_file(shipped, table);
    }
  }
  std::filesystem::path Replays() const { return folder_ / "data" / "replays"; }
};

TEST_F(ReplayProgramTest, AGamePlayedWithRealKeysIsRecordedAndComesToItsResultHeadlessAndOnScreen) {
  auto game = StartPlaying();
  usleep(1500 * 1000);
  Press({"Left", "Up", "Right", "Right"});
  Press({"Pause"});
  ASSERT_TRUE(WaitForLog("Main: DoPause ... paused")) << Log();
  usleep(500 * 1000);
  Press({"Pause"});
  ASSERT_TRUE(WaitForLog("Main: DoPause ... resume")) << Log();
  Press({"Escape"});
  ASSERT_TRUE(WaitForLog("Main: Activate menu\nMain: Pause\n")) << Log();
  usleep(800 * 1000);
  Press({"Escape"});  // "return to game"
  ASSERT_TRUE(WaitForLog("Main: Resume, 1\n")) << Log();
  // Figures dropped one on another soon reach the top.
  for (int i = 0; i < 60 && !WaitForLog("Main: Main_GameOver1", 0.3); ++i)
    Press({"space"});
  ASSERT_TRUE(WaitForLog("Main: Main_GameOver1")) << Log();
  usleep(500 * 1000);
  Press({"t", "e", "s", "s", "Return"});
  ASSERT_TRUE(WaitForLog("Main: EndEditHS")) << Log();
  Press({"F12"});
  ASSERT_EQ(game->Wait(30), std::optional<int>(0)) << Log();

  // The last game, and the same game kept with its row of the table.
  const std::optional<CReplay> last = CReplay::Load(Replays() / "last.cbr");
  ASSERT_TRUE(last) << Log();
  EXPECT_GT(last->result.score, 0);
  std::optional<CReplay> kept;
  for (const auto& entry : std::filesystem::directory_iterator(Replays())) {
    if (entry.path().filename() != "last.cbr") kept = CReplay::Load(entry.path());
  }
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->header.player, "tess");
  EXPECT_EQ(kept->result, last->result);
  EXPECT_EQ(kept->step_count(), last->step_count());
  // The pause and the menu are in the recording.
  bool paused = false, menu = false;
  last->ForEachStep([&](const ReplayStep& step) {
    paused = paused || (step.input.keys & ReplayInput::kPaused) != 0;
    menu = menu || (step.input.keys & ReplayInput::kMenuOpen) != 0;
  });
  EXPECT_TRUE(paused);
  EXPECT_TRUE(menu);

  // Headless, as a server would check it.
  const std::filesystem::path output = folder_ / "sim.txt";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  testing_support::Process sim({CUBRIX_SIM_PATH, "--replay", (Replays() / "last.cbr").string()}, folder_.path(), {},
                               &files);
  posix_spawn_file_actions_destroy(&files);
  EXPECT_EQ(sim.Wait(60), std::optional<int>(0)) << testing_support::ReadFile(output);

  // On screen, four times as fast; the table is left as it was.
  const std::string table_before = testing_support::ReadFile(folder_ / "data" / "local_scores.dat");
  auto playback = StartGame({}, {}, {"--replay", (Replays() / "last.cbr").string(), "--speed", "4"});
  const std::string result = "score " + std::to_string(last->result.score) + ", lines " +
                             std::to_string(last->result.lines) + ", level " + std::to_string(last->result.level);
  ASSERT_TRUE(WaitForLog("Replay: played back to " + result + ", as recorded", 60)) << Log();
  ASSERT_TRUE(WaitForLog("Main: Main_GameOver1")) << Log();
  Press({"F12"});
  ASSERT_EQ(playback->Wait(30), std::optional<int>(0)) << Log();
  EXPECT_EQ(testing_support::ReadFile(folder_ / "data" / "local_scores.dat"), table_before);
}

}  // namespace
