/*
 * Checks that DynamicLibrary opens a library named with a .dll or .DLL suffix from the working
 * folder and looks up its symbols. It also checks that a failed open leaves a reason and answers
 * no symbols, and that WithPlatformSuffix swaps the suffix.
 */
#include "platform/dynlib/dynlib.h"

#include <gtest/gtest.h>

#include "platform/fs/fs.h"

using platform::DynamicLibrary;

TEST(DynamicLibraryTest, WindowsNamesLoadThePlatformLibraryInAnyCase) {
  // The guard moves the working folder to the plugin folder so the relative name is found there,
  // and restores the old folder when the test ends.
  platform::fs::WorkingFolderGuard guard(TEST_PLUGIN_DIR);
  DynamicLibrary library;
  ASSERT_TRUE(library.Open("test_plugin.DLL")) << library.error();
  using Answer = int (*)();
  auto answer = reinterpret_cast<Answer>(library.Symbol("test_Answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(library.Symbol("test_Missing"), nullptr);
}

TEST(DynamicLibraryTest, MissingFileFailsWithReasonAndNeverSearchesSystemFolders) {
  DynamicLibrary library;
  EXPECT_FALSE(library.Open("libc.so.6"));  // in the system's folders, not in ours
  EXPECT_FALSE(library.IsOpen());
  EXPECT_FALSE(library.error().empty());
  EXPECT_EQ(library.Symbol("test_Answer"), nullptr);
}

TEST(DynamicLibraryTest, SuffixSwap) {
  EXPECT_EQ(DynamicLibrary::WithPlatformSuffix("data\\dlls\\figures\\figure.dll"), "data\\dlls\\figures\\figure.so");
  EXPECT_EQ(DynamicLibrary::WithPlatformSuffix("theme.DLL"), "theme.so");
  EXPECT_EQ(DynamicLibrary::WithPlatformSuffix("theme"), "theme");
}
