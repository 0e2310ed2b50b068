#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

// The figures every scene reports: CPU time of the whole process (all threads, so the
// software renderer's own) and medians, which one slow frame cannot move.

inline double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}
