// The rule scripts: any file is run as the general script is, within the budgets of time and
// memory, and its rule function called as a new game calls it; whatever fails fails as a
// script error.
#include "common/script_host.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::EnterScratchFolder();
  fuzz_support::WriteInput("init.txt", data, size);
  ScriptHost host;
  FUZZ_CHECK(host.Open());
  host.Register();
  if (host.RunFile("init.txt")) {
    host.SetNumber("ext_GameType", 1);
    host.SetNumber("ext_GameDifficulty", 2);
    try {
      host.Call("game_NewGame");
      static_cast<void>(host.GetFloat("ext_BonusTime"));
      static_cast<void>(host.GetInt("ext_LineScore_1"));
    } catch (const ScriptError&) {
    }
  }
  host.Close();
  fuzz_support::DropLog();
  return 0;
}
