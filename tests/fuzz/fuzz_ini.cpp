// The INI reader and writer behind config.ini and playlist.ini, in memory and through the
// settings functions that read the file: any text parses, a value set reads back, and a text
// written out reads in as the same text.
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/ini_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::EnterScratchFolder();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile ini(text);
  static_cast<void>(ini.Get("graphics", "screen_w"));
  FUZZ_CHECK(IniFile(ini.Text()).Text() == ini.Text());
  if (ini.Set("game", "theme", "Ocean")) FUZZ_CHECK(IniFile(ini.Text()).Get("game", "theme") == "Ocean");
  ini.Remove("graphics", "screen_h");

  fuzz_support::WriteInput("config.ini", data, size);
  FUZZ_CHECK(ReadIniString("config.ini", "preloader", "title").size() <= 254);
  static_cast<void>(ReadIniInt("config.ini", "graphics", "screen_w"));
  static_cast<void>(ReadIniFloat("config.ini", "sound", "music_volume"));
  static_cast<void>(ReadIniIntDirect("config.ini", "menu", "color"));
  if (WriteIniString("config.ini", "game", "theme", "Ocean"))
    FUZZ_CHECK(ReadIniString("config.ini", "game", "theme") == "Ocean");
  fuzz_support::DropLog();
  return 0;
}
