/*
 * Writes the process-wide log. Lines gather in a pending string, and Flush appends them to
 * log.txt, opening and closing the file on each flush. The constructor rotates the earlier logs
 * and writes a system-information header, unless the run continues an earlier image. One mutex
 * guards the pending text because the score exchange logs from its own thread. MessageV releases
 * that mutex before it flushes, since Flush takes the same lock.
 */
#include "common/log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

#include "common/player_folders.h"
#include "platform/fs/fs.h"
#include "platform/system/system.h"

namespace stdfs = std::filesystem;

namespace {

constexpr const char* kLogFile = "log.txt";
// Reserved once, so the first 10000 characters of buffered lines need no reallocation.
constexpr size_t kPendingCapacity = 10000;

// The online score exchange logs from a thread of its own while the main thread may log too.
std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

void CopyOver(const stdfs::path& from, const stdfs::path& to) {
  std::error_code ec;
  stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing, ec);  // a missing source is fine
}

std::string Header() {
  const platform::SystemInfo info = platform::QuerySystemInfo();
  char system[CLog::kLineBufferSize];
  std::snprintf(system, sizeof(system),
                "cpu name: %s (%d Mhz)\nsystem memory free/total: %dMB/%dMB\nvideo memory free/total:\t %dMB/%dMB\n",
                info.cpu_name.c_str(), info.cpu_mhz, static_cast<int>(info.memory_free_bytes >> 20),
                static_cast<int>(info.memory_total_bytes >> 20), 0, 0);
  const std::string long_rule(72, '-'), rule(71, '-');
  return long_rule + "\nSystem info: \n\n" + rule + "\n" + system + rule + "\n";
}

bool& ContinuesEarlierImage() {
  static bool continued = false;
  return continued;
}

}  // namespace

CLog& CLog::Instance() {
  // Never destroyed: a library may end the process with exit() (Xlib does when the display
  // goes away), and the objects that static destruction then deletes still log on their way.
  static CLog& log = *new CLog(
      [] {
        // When the player's files are in the game folder, logs() is empty, so the log goes to the
        // working folder as it is at first use.
        if (const stdfs::path& logs = PlayerFolders::Current().logs(); !logs.empty()) return logs;
        std::error_code ec;
        return stdfs::current_path(ec);
      }(),
      ContinuesEarlierImage());
  return log;
}

void CLog::ContinueEarlierImage() {
  ContinuesEarlierImage() = true;
}

CLog::CLog(stdfs::path folder, bool continued) : folder_(std::move(folder)) {
  pending_.reserve(kPendingCapacity);
  if (continued) return;
  // The oldest copy moves first: copying log.txt over log1.txt before this step would lose the
  // previous log1.txt.
  CopyOver(folder_ / "log1.txt", folder_ / "log2.txt");
  CopyOver(folder_ / kLogFile, folder_ / "log1.txt");
  if (std::FILE* file = platform::fs::OpenFile(folder_ / kLogFile, "w")) std::fclose(file);
  pending_ = Header();
  Flush();
}

bool CLog::Flush() {
  const std::lock_guard<std::mutex> hold(LogLock());
  if (pending_.empty()) return true;
  if (std::FILE* file = platform::fs::OpenFile(folder_ / kLogFile, "a")) {
    std::fwrite(pending_.data(), 1, pending_.size(), file);
    std::fclose(file);
  }
  pending_.clear();
  return true;
}

void CLog::MessageV(const char* format, va_list args) {
  char line[kLineBufferSize];
  std::vsnprintf(line, sizeof(line), format, args);
  bool buffered = true;
  {
    const std::lock_guard<std::mutex> hold(LogLock());
    pending_ += line;
    pending_ += '\n';
    buffered = buffered_;
  }
  // Flushed only after the lock is released, because Flush takes the same non-recursive mutex.
  if (!buffered) Flush();
}

void CLog::Message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  MessageV(format, args);
  va_end(args);
}

void LogMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CLog::Instance().MessageV(format, args);
  va_end(args);
}
