/*
 * Builds the setup dialog's display-mode list and tests a chosen mode. BuildSetupModes filters,
 * de-duplicates and sorts the display's modes into a 16-bit list and a 32-bit list, and SetupModes
 * maps a box entry to a mode across both lists in that order. QuerySetupModes and RunVideoTest
 * first bring up the video system through StartVideo. RunVideoTest then reads the mode back from
 * config.ini, so whatever the dialog wrote there is what gets tried.
 */
#include "launcher/setup_video.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>

#include "common/config.h"
#include "common/log.h"
#include "platform/window/window.h"
#include "render/graphics_engine_device.h"

namespace gfx = platform::gfx;

namespace {

constexpr const char* kConfig = "config.ini";
// Modes below either bound are never offered, whatever their depth or refresh rate.
constexpr int kMinWidth = 640, kMinHeight = 480;

// Keeps one mode per size, the one of the highest refresh rate; a later mode of an equal rate
// replaces the earlier.
void Offer(const gfx::DisplayMode& mode, std::vector<gfx::DisplayMode>& into) {
  if (mode.width < kMinWidth || mode.height < kMinHeight) return;
  // Sizes are matched by width and height only, so modes that differ only in refresh rate collapse
  // into one entry.
  const auto same = std::find_if(into.begin(), into.end(), [&](const gfx::DisplayMode& kept) {
    return kept.width == mode.width && kept.height == mode.height;
  });
  // For example, 800x600 at 60 Hz and then at 75 Hz keeps the 75 Hz mode; a later 800x600 at 75 Hz
  // replaces that one again.
  if (same == into.end())
    into.push_back(mode);
  else if (mode.refresh_rate >= same->refresh_rate)
    *same = mode;
}

void LogModes(const std::vector<gfx::DisplayMode>& modes, int bits) {
  LogMessage("[SETUP] found %d modes for %d bits", static_cast<int>(modes.size()), bits);
  for (size_t i = 0; i < modes.size(); ++i)
    LogMessage("[SETUP] %d) %dx%dx%d,%d Hz", static_cast<int>(i), modes[i].width, modes[i].height, bits,
               modes[i].refresh_rate);
}

bool StartVideo() {
  LogMessage("[SETUP] Creating Direct3D9 object");
  // Every later step needs the video system, so on failure nothing else is tried.
  if (!platform::InitVideo()) {
    LogMessage("[SETUP] Error: Creating Direct3D9 object FAILED !");
    return false;
  }
  LogMessage("[SETUP] complete");
  return true;
}

// Whether the shaders of |caps| are above version 1.0, as the game's drawing needs.
bool ShadersAboveOne(const gfx::Caps& caps) {
  // The comparison is lexicographic on (major, minor): 1.1 and 2.0 pass, while 1.0 and 0.9 fail.
  // Both the vertex and the pixel version must pass.
  return std::tie(caps.vertex_shader_major, caps.vertex_shader_minor) > std::make_tuple(1, 0) &&
         std::tie(caps.pixel_shader_major, caps.pixel_shader_minor) > std::make_tuple(1, 0);
}

bool TestMode() {
  LogMessage("[SETUP] Creating test window");
  // The mode comes from config.ini rather than from the dialog's controls, so it is tested exactly
  // as it was saved.
  const bool full_screen = ReadIniInt(kConfig, "graphics", "fullscreen") != 0;
  int width = ReadIniInt(kConfig, "graphics", "screen_w");
  int height = ReadIniInt(kConfig, "graphics", "screen_h");
  const int bits = ReadIniInt(kConfig, "graphics", "bits");
  platform::WindowSettings settings;
  settings.caption = "test";
  settings.windowed = !full_screen;
  platform::QueryDesktopSize(settings.desktop_width, settings.desktop_height);
  // A mode the display cannot show is one the game would not get either.
  const bool shown = width > 0 && height > 0 && platform::FitToDisplay(width, height);
  settings.width = width;
  settings.height = height;
  // No window is created when the size is not positive or the display rejects it, and that case
  // takes the same failure path as a failed window.
  std::unique_ptr<platform::Window> window =
      shown ? platform::Window::Create(settings, platform::DefWindowProc) : nullptr;
  if (!window) {
    LogMessage("[SETUP] Error, couldn't create main window !");
    return false;
  }
  LogMessage("[SETUP] Creating device");
  LogMessage("[SETUP] trying create hardware vertex processing device...");
  gfx::PresentParams params;
  params.windowed = !full_screen;
  params.width = width;
  params.height = height;
  params.bits = bits;
  std::string error;
  // The window must outlive the device. Both are unique_ptrs in this scope, declared window first,
  // so the device is destroyed first when the function returns.
  std::unique_ptr<gfx::Device> device = gfx::CreateGlDevice(window.get(), params, error);
  if (!device) {
    LogMessage("[SETUP] failed... code: %s", error.c_str());
    LogMessage("[SETUP] Error: Creating device FAILED ! code:  %s", error.c_str());
    return false;
  }
  // The shader limit is applied before caps() is read, so the check below sees the versions the
  // game would get.
  ApplyShaderVersionLimit(*device);
  const gfx::Caps& caps = device->caps();
  if (!ShadersAboveOne(caps)) {
    LogMessage("[SETUP] NOTE: hardware shaders does not supported , trying software shaders");
    char version[64];
    std::snprintf(version, sizeof(version), "shaders %d.%d / %d.%d", caps.vertex_shader_major, caps.vertex_shader_minor,
                  caps.pixel_shader_major, caps.pixel_shader_minor);
    LogMessage("[SETUP] Error: Creating device FAILED ! code:  %s", version);
    return false;
  }
  LogMessage("[SETUP] ok...");
  return true;
}

}  // namespace

gfx::DisplayMode SetupModes::At(int index) const {
  const int count16 = static_cast<int>(modes16.size());
  // Entries 0..count16-1 are 16-bit modes and the rest are 32-bit. For example, with three 16-bit
  // modes, index 4 reads modes32[1].
  gfx::DisplayMode mode = index < count16 ? modes16[index] : modes32[index - count16];
  // The bits are set from the list the entry came from, so a 24-bit display mode reads as 32.
  mode.bits = index < count16 ? 16 : 32;
  return mode;
}

std::string SetupModes::Text(int index) const {
  const gfx::DisplayMode mode = At(index);
  char text[48];
  std::snprintf(text, sizeof(text), "%dx%dx%d", mode.width, mode.height, mode.bits);
  return text;
}

int SetupModes::Find(int width, int height, int bits) const {
  const std::vector<gfx::DisplayMode>& list = bits == 32 ? modes32 : modes16;
  if (list.empty()) return -1;
  // The 32-bit entries start after all 16-bit ones. For example, with three 16-bit modes, a match
  // at modes32[2] returns 5, and a missing size returns 3 (that list's first mode).
  const int first = bits == 32 ? static_cast<int>(modes16.size()) : 0;
  const auto found = std::find_if(list.begin(), list.end(), [&](const gfx::DisplayMode& mode) {
    return mode.width == width && mode.height == height;
  });
  return first + (found == list.end() ? 0 : static_cast<int>(found - list.begin()));
}

SetupModes BuildSetupModes(const std::vector<gfx::DisplayMode>& display) {
  SetupModes modes;
  for (const gfx::DisplayMode& mode : display) {
    if (mode.bits == 16) Offer(mode, modes.modes16);
    // 24-bit modes go into the 32-bit list.
    if (mode.bits == 24 || mode.bits == 32) Offer(mode, modes.modes32);
  }
  // The copy is made before sorting, so both lists end up in the same size order.
  if (modes.modes16.empty()) modes.modes16 = modes.modes32;
  const auto by_size = [](const gfx::DisplayMode& a, const gfx::DisplayMode& b) {
    return std::tie(a.width, a.height) < std::tie(b.width, b.height);
  };
  std::stable_sort(modes.modes16.begin(), modes.modes16.end(), by_size);
  std::stable_sort(modes.modes32.begin(), modes.modes32.end(), by_size);
  LogModes(modes.modes16, 16);
  LogModes(modes.modes32, 32);
  return modes;
}

bool QuerySetupModes(SetupModes& out) {
  // Clearing out first means a failed start returns false with no modes.
  out = {};
  if (!StartVideo()) return false;
  std::vector<gfx::DisplayMode> display;
  std::string error;
  const bool listed = gfx::QueryDisplayModes(display, error);
  if (!listed) LogMessage("[SETUP] Error: couldn't list the display modes: %s", error.c_str());
  // Even when listing fails, the lists are built (from whatever was listed, possibly nothing), but
  // the false result is still reported.
  out = BuildSetupModes(display);
  LogMessage("[SETUP] Release Direct3D9 object");
  return listed;
}

bool RunVideoTest() {
  LogMessage("[SETUP] Test mode started");
  bool passed = false;
  // When the video system does not start, the test fails without trying the mode.
  if (StartVideo()) {
    passed = TestMode();
    LogMessage("[SETUP] Release Direct3D9 object");
  }
  LogMessage("[SETUP] Test mode complete");
  return passed;
}
