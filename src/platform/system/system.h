#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What the log header tells about the machine.
struct SystemInfo {
  std::string cpu_name;  // processor model name, empty when unknown
  int cpu_mhz = 0;       // nominal clock in MHz, 0 when unknown
  uint64_t memory_free_bytes = 0;
  uint64_t memory_total_bytes = 0;
};

SystemInfo QuerySystemInfo();

// Parses the text of /proc/cpuinfo (first processor's model name and clock). Public for tests.
void ParseCpuInfo(const std::string& cpuinfo, SystemInfo& info);

// Parses the text of /proc/meminfo (MemAvailable, else MemFree; MemTotal). Public for tests.
void ParseMemInfo(const std::string& meminfo, SystemInfo& info);

// Gives the memory the process has freed back to the system, where the allocator keeps it
// otherwise (after start-up has decoded its pictures and dropped the scratch copies).
void ReturnFreedMemory();

// Runs the program |argv|[0] (found on the PATH) with |argv| as its arguments, never through a
// shell, its output going where ours goes, and waits for it. Returns its exit status; -1 when it
// could not be started or did not end by itself.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace platform
