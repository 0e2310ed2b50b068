/*
 * Tests starting outside programs without a shell. Each test writes a small sh script that records
 * its arguments, then checks what OpenWithDesktop and StartDetached handed it and which errors
 * come back. The child runs detached, so the test polls for the script's output, which is written
 * to a .part file and renamed so it only appears once complete.
 */
#include "platform/system/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "scratch_dir.h"

namespace {

using testing_support::ReadFile;

// A program that writes its arguments, one a line, to |out| once it is done.
void WriteRecorder(const std::filesystem::path& program, const std::filesystem::path& out) {
  testing_support::WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + out.string() +
                                          ".part\nmv " + out.string() + ".part " + out.string() + "\n");
  chmod(program.c_str(), 0755);
}

// Polls every 20 ms for at most 200 tries, about four seconds, then reads the file whether or not
// it appeared.
std::string WaitForFile(const std::filesystem::path& file) {
  for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ReadFile(file);
}

TEST(ShellTest, TargetReachesXdgOpenAsOneArgumentWithoutAShell) {
  testing_support::ScratchDir folder;
  WriteRecorder(folder / "xdg-open", folder / "args");
  const std::string previous = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The scratch folder goes first on PATH so the recording script is the xdg-open found; PATH is
  // put back before any assertion can return early.
  setenv("PATH", (folder.path().string() + ":" + previous).c_str(), 1);
  std::string error;
  // A shell would split this at the space and semicolon and run $(id); the test expects one
  // unchanged argument and no file created by it.
  const bool opened = platform::OpenWithDesktop("data/web page.html; touch hacked $(id)", error);
  setenv("PATH", previous.c_str(), 1);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(WaitForFile(folder / "args"), "data/web page.html; touch hacked $(id)\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "hacked"));
}

TEST(ShellTest, ProgramByPathStartsAndAMissingOneFailsWithItsName) {
  testing_support::ScratchDir folder;
  WriteRecorder(folder / "tell", folder / "args");
  std::string error;
  ASSERT_TRUE(platform::StartDetached({(folder / "tell").string()}, error)) << error;
  EXPECT_EQ(WaitForFile(folder / "args"), "");
  EXPECT_TRUE(std::filesystem::exists(folder / "args"));
  EXPECT_FALSE(platform::StartDetached({(folder / "missing").string()}, error));
  EXPECT_NE(error.find("missing: no such program"), std::string::npos) << error;
  // Found but not a program the system can run: the exec's own failure comes back.
  testing_support::WriteFile(folder / "broken",
                             "\x7f"
                             "ELF nonsense");
  chmod((folder / "broken").c_str(), 0755);
  EXPECT_FALSE(platform::StartDetached({(folder / "broken").string()}, error));
  EXPECT_NE(error.find("broken: "), std::string::npos) << error;
}

}  // namespace
