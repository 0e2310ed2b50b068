/*
 * Collects facts about the machine for the log from /proc text, and adds two process-level
 * helpers. QuerySystemInfo reads /proc/cpuinfo and /proc/meminfo whole and hands each text to its
 * parser. The parsers walk ForEachField's trimmed name and value pairs and fill one SystemInfo,
 * and any field they never find keeps its default.
 */
#include "platform/system/system.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// A file that cannot be opened or read gives empty text, and the parsers then see no fields.
std::string ReadWholeFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Trailing carriage returns are cut too, so names and values from CRLF text still compare equal.
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Calls |on_field(name, value)| for each "name : value" line of a /proc text.
template <typename OnField>
void ForEachField(const std::string& text, OnField on_field) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view view(line);
    // A false return from the callback ends the scan early.
    if (!on_field(Trim(view.substr(0, colon)), Trim(view.substr(colon + 1)))) break;
  }
}

}  // namespace

void ParseCpuInfo(const std::string& cpuinfo, SystemInfo& info) {
  bool have_name = false, have_mhz = false;
  ForEachField(cpuinfo, [&](std::string_view name, std::string_view value) {
    if (!have_name && name == "model name") {
      info.cpu_name = std::string(value);
      have_name = true;
    } else if (!have_mhz && name == "cpu MHz") {
      // Rounded to the nearest MHz: "2399.6" becomes 2400.1, which the cast cuts to 2400.
      info.cpu_mhz = static_cast<int>(std::strtod(std::string(value).c_str(), nullptr) + 0.5);
      have_mhz = true;
    }
    // Only the first processor's lines count, and the scan stops as soon as both fields are found.
    return !(have_name && have_mhz);
  });
}

void ParseMemInfo(const std::string& meminfo, SystemInfo& info) {
  uint64_t available = 0, free = 0;
  bool have_available = false;
  ForEachField(meminfo, [&](std::string_view name, std::string_view value) {
    // strtoull stops at the space before "kB", so "MemTotal: 16384 kB" gives 16777216 bytes.
    const uint64_t bytes = std::strtoull(std::string(value).c_str(), nullptr, 10) * 1024;  // values are in kB
    if (name == "MemTotal") info.memory_total_bytes = bytes;
    if (name == "MemFree") free = bytes;
    if (name == "MemAvailable") {
      available = bytes;
      have_available = true;
    }
    return true;
  });
  // MemAvailable wins wherever it appears in the text; MemFree is used only when MemAvailable is
  // missing.
  info.memory_free_bytes = have_available ? available : free;
}

SystemInfo QuerySystemInfo() {
  SystemInfo info;
  ParseCpuInfo(ReadWholeFile("/proc/cpuinfo"), info);
  ParseMemInfo(ReadWholeFile("/proc/meminfo"), info);
  return info;
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  // A pad of 0 keeps no spare memory at the top of the heap; other C libraries get no call at all.
  malloc_trim(0);
#endif
}

double ThreadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // For example, 2 s and 500000000 ns give 2.5.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;  // the whole process's: an upper bound
#endif
}

}  // namespace platform
