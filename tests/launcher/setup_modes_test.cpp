// The setup dialog's mode list from the display's modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/setup_video.h"
#include "test_log.h"

namespace {

using platform::gfx::DisplayMode;

std::vector<std::string> Sizes(const std::vector<DisplayMode>& modes) {
  std::vector<std::string> sizes;
  for (const DisplayMode& mode : modes)
    sizes.push_back(std::to_string(mode.width) + "x" + std::to_string(mode.height) + "@" +
                    std::to_string(mode.refresh_rate));
  return sizes;
}

TEST(SetupModesTest, EachSizeOnceAtItsHighestRateFromSixFortyByFourEighty) {
  const testing_support::LogWatch log;
  const SetupModes modes = BuildSetupModes({
      {1024, 768, 60, 32},
      {800, 600, 60, 32},
      {800, 600, 85, 32},
      {800, 600, 70, 32},  // lower than the 85 already kept
      {639, 480, 60, 32},  // one pixel too narrow
      {640, 479, 60, 32},  // one line too low
      {600, 400, 60, 32},
      {640, 480, 60, 24},   // X11's 32-bit modes
      {1024, 600, 60, 32},  // same width: the lower one first
      {1024, 768, 75, 32},
      {1024, 768, 75, 24},  // an equal rate replaces the earlier mode
  });
  EXPECT_EQ(Sizes(modes.modes32), (std::vector<std::string>{"640x480@60", "800x600@85", "1024x600@60", "1024x768@75"}));
  EXPECT_EQ(modes.modes32[3].bits, 24);
  // No 16-bit modes on the display: its sizes are offered at 16 bits too, first in the box.
  EXPECT_EQ(Sizes(modes.modes16), Sizes(modes.modes32));
  ASSERT_EQ(modes.count(), 8);
  EXPECT_EQ(modes.Text(0), "640x480x16");
  EXPECT_EQ(modes.Text(3), "1024x768x16");
  EXPECT_EQ(modes.Text(4), "640x480x32");
  EXPECT_EQ(modes.Text(7), "1024x768x32");
  const std::string lines = log.Lines();
  EXPECT_NE(lines.find("[SETUP] found 4 modes for 16 bits"), std::string::npos) << lines;
  EXPECT_NE(lines.find("[SETUP] found 4 modes for 32 bits"), std::string::npos) << lines;
  EXPECT_NE(lines.find("[SETUP] 1) 800x600x32,85 Hz"), std::string::npos) << lines;
  EXPECT_NE(lines.find("[SETUP] 3) 1024x768x16,75 Hz"), std::string::npos) << lines;
}

TEST(SetupModesTest, TheConfiguredModeOrTheFirstOfItsDepthIsChosen) {
  const SetupModes modes = BuildSetupModes({{1024, 768, 60, 16}, {800, 600, 60, 32}, {640, 480, 60, 32}});
  ASSERT_EQ(modes.modes16.size(), 1u);  // the display's own 16-bit modes only
  struct Case {
    int width, height, bits;
    int entry;
  };
  for (const Case& c : {
           Case{1024, 768, 16, 0}, Case{800, 600, 32, 2}, Case{640, 480, 32, 1},
           Case{1280, 1024, 32, 1},  // not listed: the first 32-bit mode
           Case{800, 600, 16, 0},    // listed at 32 bits only: the first 16-bit mode
           Case{800, 600, 24, 0},    // depths other than 32 are read as 16
       }) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
    EXPECT_EQ(modes.Find(c.width, c.height, c.bits), c.entry);
  }
  EXPECT_EQ(modes.At(2).bits, 32);
  EXPECT_EQ(modes.At(0).bits, 16);
  // A display that lists nothing offers nothing to choose.
  EXPECT_EQ(BuildSetupModes({}).Find(640, 480, 32), -1);
  EXPECT_EQ(BuildSetupModes({{600, 400, 60, 32}}).count(), 0);
}

}  // namespace
