#include "common/script_host.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "common/log.h"
#include "platform/fs/fs.h"

namespace {

constexpr const char* kRuntimeError = "lua runtime error";
constexpr const char* kCastError = "unable to make cast";

// Pops the error value Lua left on the stack and logs it.
void LogLuaError(lua_State* state, const char* what) {
  const char* message = lua_tostring(state, -1);
  LogMessage("Script error (%s): %s", what, message ? message : "no message");
  lua_pop(state, 1);
}

// True when there is a state; otherwise logs that |what| cannot be done without one.
bool HasState(lua_State* state, const char* what) {
  if (!state) LogMessage("Script error: no script state for %s", what);
  return state != nullptr;
}

// Raised through the count hook: a script that has used up its budget never returns on its own.
// The message names the line of the running function (level 0: a hook has no level of its own).
void StopRunawayScript(lua_State* state, lua_Debug*) {
  luaL_where(state, 0);
  lua_pushfstring(state, "stopped after %d instructions: the script does not finish", ScriptHost::kInstructionBudget);
  lua_concat(state, 2);
  lua_error(state);
}

// The state's allocator: a request that would take the state past the cap while scripts are
// capped fails, which Lua raises as a "not enough memory" error in the running script (after
// collecting its garbage once).
void* Allocate(void* context, void* block, size_t old_size, size_t new_size) {
  auto& memory = *static_cast<ScriptHost::Memory*>(context);
  if (!block) old_size = 0;  // then it names the kind of object to come
  if (new_size == 0) {
    std::free(block);
    memory.used -= old_size;
    return nullptr;
  }
  if (memory.capped && new_size > old_size && memory.used - old_size + new_size > ScriptHost::kMemoryCap)
    return nullptr;
  void* resized = std::realloc(block, new_size);
  if (resized) memory.used = memory.used - old_size + new_size;
  return resized;
}

int Panic(lua_State* state) {
  const char* message = lua_tostring(state, -1);
  LogMessage("Script error: unprotected error: %s", message ? message : "no message");
  return 0;  // Lua aborts the process
}

// Caps the state's memory for as long as it lives.
class MemoryCap {
 public:
  explicit MemoryCap(ScriptHost::Memory& memory) : memory_(memory) { memory_.capped = true; }
  ~MemoryCap() { memory_.capped = false; }
  MemoryCap(const MemoryCap&) = delete;
  MemoryCap& operator=(const MemoryCap&) = delete;

 private:
  ScriptHost::Memory& memory_;
};

// Calls the function on top of the stack with no arguments, protected, within the budgets.
// Returns lua_pcall's status; an error message is left on the stack then.
int CallWithinBudget(lua_State* state, ScriptHost::Memory& memory) {
  lua_sethook(state, StopRunawayScript, LUA_MASKCOUNT, ScriptHost::kInstructionBudget);
  int status;
  {
    const MemoryCap cap(memory);
    status = lua_pcall(state, 0, 0, 0);
  }
  lua_sethook(state, nullptr, 0, 0);
  return status;
}

template <typename T>
T GetGlobal(lua_State* state, const char* name) {
  if (!HasState(state, name)) throw ScriptError(kCastError);
  try {
    return luabind::object_cast<T>(luabind::globals(state)[name]);
  } catch (const luabind::cast_failed&) {
    LogMessage("Script error: global %s is missing or not a number", name);
    throw ScriptError(kCastError);
  }
}

}  // namespace

CColorScheme& DefaultScheme() {
  static CColorScheme scheme;
  return scheme;
}

CColorScheme& CurrentScheme() {
  static CColorScheme scheme;
  return scheme;
}

bool ScriptHost::Open() {
  Close();
  memory_ = {};
  lua_State* state = lua_newstate(Allocate, &memory_);
  if (!state) {
    LogMessage("Script error: cannot create the script state");
    return false;
  }
  lua_atpanic(state, Panic);
  try {
    luabind::open(state);
  } catch (const std::exception& error) {
    LogMessage("Script error: cannot ready the script state: %s", error.what());
    lua_close(state);
    return false;
  }
  state_ = state;
  return true;
}

bool ScriptHost::Register() {
  if (!HasState(state_, "the game's types")) return false;
  using luabind::class_;
  using luabind::constructor;
  using luabind::def;
  using luabind::other;
  using luabind::self;
  luabind::module(state_)[(def("ext_GetCurrentScheme", &CurrentScheme), def("ext_GetDefaultScheme", &DefaultScheme),
                           class_<D3DXCOLOR>("D3DXCOLOR")
                               .def(constructor<float, float, float, float>())
                               .def_readwrite("r", &D3DXCOLOR::r)
                               .def_readwrite("g", &D3DXCOLOR::g)
                               .def_readwrite("b", &D3DXCOLOR::b)
                               .def_readwrite("a", &D3DXCOLOR::a),
                           class_<D3DVECTOR>("D3DVECTOR")
                               .def_readwrite("x", &D3DVECTOR::x)
                               .def_readwrite("y", &D3DVECTOR::y)
                               .def_readwrite("z", &D3DVECTOR::z),
                           class_<D3DXVECTOR3, D3DVECTOR>("D3DXVECTOR3")
                               .def(constructor<float, float, float>())
                               .def(self + other<const D3DXVECTOR3&>())
                               .def(self - other<const D3DXVECTOR3&>())
                               .def(self * float())
                               .def(self / float()),
                           class_<CColorScheme>("CColorScheme")
                               .def_readwrite("next_color", &CColorScheme::next_color)
                               .def_readwrite("score_color", &CColorScheme::score_color)
                               .def_readwrite("score_value_color", &CColorScheme::score_value_color)
                               .def_readwrite("lines_color", &CColorScheme::lines_color)
                               .def_readwrite("lines_value_color", &CColorScheme::lines_value_color)
                               .def_readwrite("level_color", &CColorScheme::level_color)
                               .def_readwrite("level_value_color", &CColorScheme::level_value_color)
                               .def_readwrite("game_type_color", &CColorScheme::game_type_color)
                               .def_readwrite("game_type_value_color", &CColorScheme::game_type_value_color)
                               .def_readwrite("difficulty_color", &CColorScheme::difficulty_color)
                               .def_readwrite("difficulty_value_color", &CColorScheme::difficulty_value_color)
                               .def_readwrite("time_color", &CColorScheme::time_color)
                               .def_readwrite("fps_color", &CColorScheme::fps_color))];
  return true;
}

bool ScriptHost::RunFile(const char* path) {
  if (!HasState(state_, path)) return false;
  const auto file = platform::fs::ResolvePath(path);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogMessage("Script error: cannot open %s", path);
    return false;
  }
  const std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string chunk_name = std::string("@") + path;
  // "t": text only. Precompiled chunks are not checked by the interpreter; a damaged one
  // reads and writes memory that is not its own.
  int status;
  {
    const MemoryCap cap(memory_);
    status = luaL_loadbufferx(state_, chunk.data(), chunk.size(), chunk_name.c_str(), "t");
  }
  if (status != 0) {
    LogLuaError(state_, "load");
    return false;
  }
  if (CallWithinBudget(state_, memory_) != 0) {
    LogLuaError(state_, "run");
    return false;
  }
  return true;
}

float ScriptHost::GetFloat(const char* name) const {
  return GetGlobal<float>(state_, name);
}

int ScriptHost::GetInt(const char* name) const {
  return GetGlobal<int>(state_, name);
}

bool ScriptHost::SetNumber(const char* name, double value) {
  if (!HasState(state_, name)) return false;
  lua_pushnumber(state_, value);
  lua_setglobal(state_, name);
  return true;
}

void ScriptHost::Call(const char* name) {
  if (!HasState(state_, name)) throw ScriptError(kRuntimeError);
  lua_getglobal(state_, name);
  if (CallWithinBudget(state_, memory_) != 0) {
    LogLuaError(state_, name);
    throw ScriptError(kRuntimeError);
  }
}

void ScriptHost::Close() {
  if (state_) {
    lua_close(state_);
    state_ = nullptr;
  }
}
