#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/replay.h"

// Checks replays that come from elsewhere (a score server's submissions, a file handed to
// `sim --replay`) by playing them headless in the game of the working folder, which must be a
// game folder: its rule script, well and figure plug-in decide them. The game's play lives in
// process-wide objects, so a process checks one replay at a time.
class CReplayCheck {
 public:
  // How much one replay may ask of the checker; past any of them it is refused unplayed or
  // given up on.
  struct Budget {
    size_t max_bytes = CReplay::kMaxFileSize;
    uint64_t max_steps = CReplay::kMaxSteps;
    double max_cpu_seconds = 60.0;
  };

  struct Verdict {
    // Empty when the replay played to the result it records; otherwise why not, in one line.
    std::string refusal;
    CReplay::Header header;    // as the replay gives it (when it could be read)
    CReplay::Result recorded;  // the result the replay claims
    CReplay::Result played;    // what playing it came to, when |played_through|
    bool played_through = false;
    uint64_t steps = 0;

    bool verified() const { return refusal.empty(); }
  };

  CReplayCheck() = default;
  ~CReplayCheck();
  CReplayCheck(const CReplayCheck&) = delete;
  CReplayCheck& operator=(const CReplayCheck&) = delete;

  // Runs the working folder's rule script, which every check reads its rules from. False, with
  // a log line, when it does not run.
  bool Open();

  // Reads the replay in |bytes| (|source| names it in log lines) and plays it within |budget|.
  // Call after a successful Open, from one thread at a time.
  Verdict Check(std::string_view bytes, const char* source, const Budget& budget);

 private:
  bool open_ = false;
};
