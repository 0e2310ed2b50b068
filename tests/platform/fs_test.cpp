/*
 * Exercises the platform file-system helpers in scratch folders: turning backslash paths into
 * native ones and resolving each part without regard to case, the working-folder guard, atomic
 * replacement of a file and cleanup of the temporaries it leaves behind, reading regular files
 * only up to a byte limit, and the running program's own path. Each test builds its files in a
 * fresh ScratchDir. Relative paths are resolved from a working folder set by the guard.
 */
#include "platform/fs/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_dir.h"

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;
namespace fs = platform::fs;

TEST(PathTest, BackslashesBecomeSeparators) {
  // Only the separators change, and the parts keep their case.
  EXPECT_EQ(fs::ToNativePath("data\\textures\\font.png"), std::filesystem::path("data/textures/font.png"));
}

TEST(PathTest, ResolvesEveryPartCaseInsensitively) {
  ScratchDir dir;
  WriteFile(dir / "Data/Textures/Font.PNG", "x");
  fs::WorkingFolderGuard guard(dir.path());
  // Each part, folders and file alike, matches whatever case is stored on disk, and the result
  // carries the stored names.
  EXPECT_EQ(fs::ResolvePath("data\\textures\\font.png"), std::filesystem::path("Data/Textures/Font.PNG"));
  EXPECT_EQ(fs::ResolvePath("Data/Textures/Font.PNG"), std::filesystem::path("Data/Textures/Font.PNG"));
  // Nothing to match: the exact name comes back so the caller's open fails.
  EXPECT_EQ(fs::ResolvePath("data\\missing\\font.png"), std::filesystem::path("data/missing/font.png"));
}

TEST(PathTest, ExactMatchWinsOverOtherCases) {
  ScratchDir dir;
  WriteFile(dir / "a.txt", "lower");
  WriteFile(dir / "A.txt", "upper");
  // With both a.txt and A.txt present, the exact spelling is returned rather than some other
  // case-insensitive match.
  EXPECT_EQ(fs::ResolvePath((dir / "A.txt").string()), dir / "A.txt");
}

TEST(WorkingFolderGuardTest, RestoresOnScopeExit) {
  ScratchDir dir;
  const auto before = std::filesystem::current_path();
  {
    fs::WorkingFolderGuard guard(dir.path());
    EXPECT_TRUE(guard.ok());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path()));
  }
  EXPECT_EQ(std::filesystem::current_path(), before);

  // A guard on a folder that does not exist reports failure through ok() and leaves the working
  // folder where it was.
  fs::WorkingFolderGuard missing(dir / "nowhere");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(ReplaceFileAtomicallyTest, ReplacesContentsKeepsModeAndLeavesNoTemporary) {
  ScratchDir dir;
  const auto target = dir / "scores.dat";
  WriteFile(target, "old contents that are longer");
  // Mode 0640 is set first so the test can see that the replaced file keeps the old file's
  // permission bits.
  chmod(target.c_str(), 0640);
  ASSERT_TRUE(fs::ReplaceFileAtomically(target, "new"));
  EXPECT_EQ(ReadFile(target), "new");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The folder holds exactly one entry, the target itself, so no temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Players keep their settings under version control or in a shared folder through a link: the
// file the link names is replaced, and the link stays a link.
TEST(ReplaceFileAtomicallyTest, ALinkedFileIsReplacedThroughItsLink) {
  ScratchDir dir;
  WriteFile(dir / "kept/config.ini", "old");
  std::filesystem::create_symlink("kept/config.ini", dir / "config.ini");
  ASSERT_TRUE(fs::ReplaceFileAtomically(dir / "config.ini", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "config.ini"));
  EXPECT_EQ(ReadFile(dir / "kept/config.ini"), "new");
  // The folder of the linked file ends with that file alone, with no temporary left in it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "kept"), {}), 1);
}

TEST(ReplaceFileAtomicallyTest, FailureLeavesTargetAndFolderUntouched) {
  ScratchDir dir;
  const auto target = dir / "busy";  // a folder in the way makes the final rename fail
  WriteFile(target / "inside.txt", "keep");
  EXPECT_FALSE(fs::ReplaceFileAtomically(target, "lost"));
  EXPECT_EQ(ReadFile(target / "inside.txt"), "keep");
  // Only busy remains in the scratch folder, so the failed attempt left nothing behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  // A target whose folder does not exist fails as well.
  EXPECT_FALSE(fs::ReplaceFileAtomically(dir / "missing/config.ini", "x"));
}

TEST(ReadRegularFileTest, ReadsOnlyRegularFilesUpToTheLimit) {
  ScratchDir dir;
  namespace stdfs = std::filesystem;
  WriteFile(dir / "eight", "12345678");
  WriteFile(dir / "nine", "123456789");
  WriteFile(dir / "empty", "");
  stdfs::create_directory(dir / "folder");
  stdfs::create_symlink("/dev/zero", dir / "zero");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  stdfs::create_symlink(dir / "eight", dir / "link");
  stdfs::create_symlink(dir / "gone", dir / "dangling");
  // A link to itself can never be resolved, and it is expected to give kFailed rather than
  // kMissing.
  stdfs::create_symlink(dir / "loop", dir / "loop");
  struct Case {
    stdfs::path path;
    fs::ReadStatus status;
    const char* text;
  };
  const Case cases[] = {
      {dir / "eight", fs::ReadStatus::kRead, "12345678"},
      {dir / "link", fs::ReadStatus::kRead, "12345678"},
      {dir / "empty", fs::ReadStatus::kRead, ""},
      {dir / "nine", fs::ReadStatus::kTooLarge, ""},
      // Its size says 0; the limit holds for what is read, not for what the size says.
      {"/proc/self/status", fs::ReadStatus::kTooLarge, ""},
      {dir / "folder", fs::ReadStatus::kNotRegular, ""},
      {dir / "zero", fs::ReadStatus::kNotRegular, ""},
      {dir / "pipe", fs::ReadStatus::kNotRegular, ""},  // opening it must not wait for a writer
      {dir / "missing", fs::ReadStatus::kMissing, ""},
      {dir / "dangling", fs::ReadStatus::kMissing, ""},
      {dir / "eight" / "below", fs::ReadStatus::kMissing, ""},
      {dir / "loop", fs::ReadStatus::kFailed, ""},
  };
  for (const Case& c : cases) {
    // text starts non-empty, so each case shows that a read replaces it and every other outcome
    // leaves it empty.
    std::string text = "before";
    // 8 is the byte limit: the eight-byte file fits, and the nine-byte one is kTooLarge.
    EXPECT_EQ(fs::ReadRegularFile(c.path, 8, text), c.status) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
  }
}

TEST(RemoveInterruptedReplacementsTest, RemovesOnlyTheTemporariesOfReplacements) {
  ScratchDir dir;
  // Each name is a file name, then .tmp-, then exactly six letters or digits; these two files are
  // the ones to be removed.
  for (const char* name : {"config.ini.tmp-Ab12Cd", "scores.dat.tmp-000000"})
    WriteFile(dir / name, "half");
  // Near misses that must survive: no .tmp- marker, five or seven characters after it, an
  // underscore among them, or nothing before the marker.
  const char* kept[] = {"config.ini",           "config.ini.backup",      "config.ini.Ab12Cd",
                        "config.ini.tmp-Ab12C", "config.ini.tmp-Ab12Cde", "config.ini.tmp-Ab_2Cd",
                        ".tmp-Ab12Cd"};
  for (const char* name : kept)
    WriteFile(dir / name, "mine");
  std::filesystem::create_directory(dir / "folder.tmp-Ab12Cd");
  const auto removed = fs::RemoveInterruptedReplacements(dir.path());
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "config.ini.tmp-Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(dir / "scores.dat.tmp-000000"));
  for (const char* name : kept)
    EXPECT_EQ(ReadFile(dir / name), "mine") << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.tmp-Ab12Cd"));
  // A missing folder gives an empty list rather than a failure.
  EXPECT_TRUE(fs::RemoveInterruptedReplacements(dir / "missing").empty());
}

// The game finds programs installed beside it (tell) by its own path, whatever the working
// folder is.
TEST(RunningProgramTest, IsThisTestProgramWhereverTheWorkingFolderIs) {
  ScratchDir dir;
  const fs::WorkingFolderGuard elsewhere(dir.path());
  const std::filesystem::path program = fs::RunningProgram();
  EXPECT_TRUE(program.is_absolute()) << program;
  // tests_platform is the name of this test executable, so the path points at the running binary
  // itself.
  EXPECT_EQ(program.filename(), "tests_platform");
  EXPECT_TRUE(std::filesystem::is_regular_file(program)) << program;
}
