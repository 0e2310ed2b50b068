#pragma once

#include <cstddef>
#include <stdexcept>

#include "common/script_types.h"
#include "common/singleton.h"

struct lua_State;

// A failure of the rule script that the game cannot go on from: "lua runtime error" when a
// script function fails or is missing, "unable to make cast" when a global the game needs is
// missing or not a number. Only start-up's outermost handler catches it.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one Lua state of the game: a bare state (no standard library) that sees the colour
// schemes and the D3DX value types, runs the general script once and the rule function at each
// new game. Main thread only.
class ScriptHost : public Singleton<ScriptHost> {
 public:
  ScriptHost() = default;
  ~ScriptHost() { Close(); }
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Creates the state and readies the binding layer on it. False, with a log line and no state,
  // when either fails. Every later call on a host without a state fails as its own comment says,
  // with a log line.
  bool Open();
  // Makes ext_GetCurrentScheme, ext_GetDefaultScheme, CColorScheme, D3DXCOLOR, D3DVECTOR and
  // D3DXVECTOR3 known to scripts. False, with a log line, when there is no state.
  bool Register();
  // Runs a script file (a game file name, found case-insensitively). Only source text is run: a
  // precompiled chunk is refused unread. A file that fails to load or run, runs longer than
  // kInstructionBudget or needs more than kMemoryCap, is logged and returns false; the game
  // goes on.
  bool RunFile(const char* path);
  // A global as a number; throws ScriptError("unable to make cast") when missing or not a number.
  float GetFloat(const char* name) const;
  int GetInt(const char* name) const;
  // False, with a log line, when there is no state.
  bool SetNumber(const char* name, double value);
  // Calls the global function |name| with no arguments, protected. Throws
  // ScriptError("lua runtime error") when it is missing, fails, runs longer than
  // kInstructionBudget or needs more than kMemoryCap; Lua's message is logged.
  void Call(const char* name);
  void Close();
  bool IsOpen() const { return state_ != nullptr; }

  // Lua instructions one run of a script may take before it is stopped as a script that never
  // returns. The general script and the rule function take a few hundred; the budget is kept
  // near a thousand times that, since an instruction that calls into the game (a colour scheme
  // wrapped for the script) costs far more than a Lua one, and a looping script must still end
  // within a moment.
  static constexpr int kInstructionBudget = 1'000'000;
  // The most memory the state may hold while a script runs or loads; the rules need a few
  // hundred kilobytes. The budget of instructions alone would let a loop take gigabytes.
  static constexpr size_t kMemoryCap = 4u << 20;

  // What the state's allocator keeps count of. Outside script runs it allocates freely: the
  // game's own calls (setting and reading globals) must not fail where no error can be caught.
  struct Memory {
    size_t used = 0;
    bool capped = false;
  };

 private:
  lua_State* state_ = nullptr;
  Memory memory_;
};

// The process-wide colour schemes. Scripts change them through ext_GetDefaultScheme() and
// ext_GetCurrentScheme(); start-up and every theme load make the current one a copy of the default.
CColorScheme& DefaultScheme();
CColorScheme& CurrentScheme();
