#pragma once

#include <filesystem>
#include <string>

#include "common/log.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"

namespace testing_support {

// The lines the process-wide log takes while the watch lives. The first watch of a process
// settles the log in a folder of that process's own, unless something logged before it: test
// processes that run side by side in one working folder would otherwise rotate and cut each
// other's log.txt.
class LogWatch {
 public:
  LogWatch() {
    static const bool settled = [] {
      static ScratchDir folder;
      platform::fs::WorkingFolderGuard in_folder(folder.path());
      CLog::Instance();
      return true;
    }();
    (void)settled;
    start_ = Text().size();
  }

  std::string Lines() const { return Text().substr(start_); }

 private:
  static std::string Text() {
    CLog& log = CLog::Instance();
    log.Flush();
    return ReadFile(log.folder() / "log.txt");
  }

  size_t start_ = 0;
};

}  // namespace testing_support
