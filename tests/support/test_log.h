#pragma once

#include <string>

namespace testing_support {

// The process's log, unbuffered, in a folder of its own: tests of one suite run side by side
// in the same folder and would rotate each other's log.txt. Its whole text so far:
std::string TestLogText();

// The lines the log takes while the watch lives.
class LogWatch {
 public:
  LogWatch() : start_(TestLogText().size()) {}
  std::string Lines() const { return TestLogText().substr(start_); }

 private:
  size_t start_;
};

}  // namespace testing_support
