#pragma once

#include <cstdint>
#include <string>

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

// The processor time the calling thread has used so far, in seconds: what a budget of work
// done for others is counted in (a busy machine slows the wall clock, not this).
double ThreadCpuSeconds();

}  // namespace platform
