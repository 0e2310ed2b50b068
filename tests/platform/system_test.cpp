#include "platform/system/system.h"

#include <gtest/gtest.h>

// The parsers take text in the /proc/cpuinfo and /proc/meminfo layouts and fill the given
// SystemInfo.
TEST(SystemInfoTest, ReadsFirstProcessorAndAvailableMemory) {
  platform::SystemInfo info;
  platform::ParseCpuInfo(
      "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Example CPU @ 2.40GHz\ncpu MHz\t\t: 2399.6\n\n"
      "processor\t: 1\nmodel name\t: Other\ncpu MHz\t\t: 800.0\n",
      info);
  EXPECT_EQ(info.cpu_name, "Example CPU @ 2.40GHz");
  // 2399.6 MHz rounds to 2400, and only the first processor's lines count.
  EXPECT_EQ(info.cpu_mhz, 2400);

  platform::ParseMemInfo("MemTotal:       2048000 kB\nMemFree:         100000 kB\nMemAvailable:   1024000 kB\n", info);
  EXPECT_EQ(info.memory_total_bytes >> 20, 2000u);
  // kB values become bytes, so 1024000 kB shifted right by 20 is 1000; free memory comes from
  // MemAvailable, not MemFree.
  EXPECT_EQ(info.memory_free_bytes >> 20, 1000u);
}

TEST(SystemInfoTest, OlderKernelsWithoutAvailableUseFree) {
  platform::SystemInfo info;
  platform::ParseMemInfo("MemTotal: 4096 kB\nMemFree: 2048 kB\n", info);
  EXPECT_EQ(info.memory_free_bytes, 2048u * 1024);
}
