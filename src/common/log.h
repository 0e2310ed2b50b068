#pragma once

#include <cstdarg>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/printf_format.h"

// The game's one diagnostic: plain text lines in log.txt, the two runs before kept as log1.txt
// and log2.txt. The process-wide log is created during static start-up (so static objects may
// log) and stays in the folder that was current then, whatever the working folder becomes.
class CLog {
 public:
  // The process-wide log, created on first use in the player's log folder (PlayerFolders), which
  // is the working folder unless the game is installed.
  static CLog& Instance();
  // Makes the process-wide log a continued one (see the constructor); before its first line.
  static void ContinueEarlierImage();

  // Rotates log1.txt to log2.txt and log.txt to log1.txt in |folder|, starts an empty log.txt
  // there and writes the system-information header. Starts buffered. |continued|: the run's
  // log.txt was begun by the image of this process that this one replaced, and lines go on at
  // its end, with no rotation and no header.
  explicit CLog(std::filesystem::path folder, bool continued = false);
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // Appends the pending lines to log.txt and empties them. Always true: a log that cannot be
  // written loses its lines silently and never stops the game.
  bool Flush();

  // While buffered, lines are collected in memory; otherwise every line reaches the file
  // before the call returns.
  void SetBuffered(bool buffered) { buffered_ = buffered; }

  // Formats one line (cut at 1023 characters) and logs it.
  void Message(const char* format, ...) CUBRIX_PRINTF(2, 3);
  void MessageV(const char* format, va_list args) CUBRIX_PRINTF(2, 0);

  const std::filesystem::path& folder() const { return folder_; }

  static constexpr size_t kLineBufferSize = 1024;

 private:
  std::filesystem::path folder_;
  std::string pending_;
  bool buffered_ = true;
};

// Logs one printf-style line through the process-wide log.
void LogMessage(const char* format, ...) CUBRIX_PRINTF(1, 2);
