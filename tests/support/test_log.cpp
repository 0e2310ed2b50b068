#include "test_log.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/log.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"

namespace testing_support {

std::string TestLogText() {
  static ScratchDir folder;
  static CLog& log = [] {
    const platform::fs::WorkingFolderGuard in_folder(folder.path());
    CLog& made = CLog::Instance();
    made.SetBuffered(false);
    return std::ref(made);
  }();
  // A log made before this call lives in the shared working folder, where parallel tests rotate it.
  EXPECT_EQ(log.folder(), folder.path()) << "the test logged before asking for its own log folder";
  log.Flush();
  return ReadFile(log.folder() / "log.txt");
}

// Made before main, so that whatever a test logs first lands in the process's own folder.
const bool kLogInItsOwnFolder = (TestLogText(), true);

}  // namespace testing_support
