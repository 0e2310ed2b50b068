#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// A precompiled chunk for the interpreter of this build: "LOADK 0, 262143" (a constant far past
// the chunk's none) and "RETURN". Run, it reads memory that is not its own.
inline std::string ChunkWithABadConstant() {
  std::string chunk("\x1bLua\x52\x00\x01\x04\x08\x04\x08\x00\x19\x93\r\n\x1a\n", 18);
  const auto put32 = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i)
      chunk += static_cast<char>(value >> (8 * i));
  };
  put32(0);                           // line defined
  put32(0);                           // last line defined
  chunk += std::string("\0\x01\x02", 3);  // parameters, vararg, stack size
  put32(2);                           // instructions
  put32(1u | 262143u << 14);          // LOADK A=0, Bx=262143
  put32(31u | 1u << 23);              // RETURN A=0, B=1
  put32(0);                           // constants
  put32(0);                           // functions
  put32(1);                           // upvalues: the environment
  chunk += std::string("\x01\x00", 2);
  chunk += std::string(8, '\0');      // no source name
  put32(0);                           // line info
  put32(0);                           // locals
  put32(0);                           // upvalue names
  return chunk;
}

// A general script that sets the well's tilt values the game needs, then builds a string far
// past any memory a script may take.
inline constexpr const char* kMemoryHungryScript = R"(feedback_rotate_speed = 1
feedback_down_speed = 1
feedback_rotate_store = 1
feedback_down_store = 1
feedback_rotate_angle = 1
feedback_down_angle = 1
local s = "x" for i = 1, 40 do s = s .. s end
)";

}  // namespace testing_support
