// A theme's info.ini, as the theme scan reads it: a theme folder is found by the name in
// [general] name, read through the game's file layer (backslashes, any letter case).
#include <string>

#include "common/config.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::EnterScratchFolder();
  fuzz_support::WriteInput("themes/ocean/Info.ini", data, size);
  const std::string name = ReadIniString("themes\\ocean\\info.ini", "general", "name");
  FUZZ_CHECK(name.size() <= 254);
  static_cast<void>(ReadIniString("themes\\ocean\\info.ini", "general", "description"));
  fuzz_support::DropLog();
  return 0;
}
