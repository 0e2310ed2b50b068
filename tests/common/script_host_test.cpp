/*
 * Tests ScriptHost, which runs script files in a bare Lua state and lets the game set numbers,
 * call functions and read globals back as numbers. Each fixture test opens a host and registers
 * the game's vector, colour and scheme types before it runs files written to a scratch folder.
 * DefaultScheme and CurrentScheme are process-wide and are cleared in SetUp, so no test sees
 * another test's colours. The tests cover the operators, the missing standard libraries, the fixed
 * error texts, the per-run instruction budget and memory cap, and how a host that was never
 * opened, or was closed, fails.
 */
#include "common/script_host.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "script_files.h"
#include "test_log.h"

using testing_support::LogWatch;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

class ScriptHostTest : public ::testing::Test {
 protected:
  // Open must succeed before Register can add the types. The schemes are reset here because
  // scripts change them through the registered getters.
  void SetUp() override {
    ASSERT_TRUE(host.Open());
    host.Register();
    DefaultScheme() = {};
    CurrentScheme() = {};
  }

  // Runs |source| as a script file.
  bool Run(const std::string& source) {
    WriteFile(dir / "script.txt", source);
    return host.RunFile((dir / "script.txt").c_str());
  }

  ScratchDir dir;
  ScriptHost host;
};

// Runs |action| and checks that it throws a ScriptError with |text|.
template <typename Action>
void ExpectScriptError(Action action, const char* text) {
  // ADD_FAILURE is reached only when the action returns normally. Only ScriptError is caught, so
  // any other exception ends the test as a failure.
  try {
    action();
    ADD_FAILURE() << "no error for " << text;
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), text);
  }
}

}  // namespace

TEST_F(ScriptHostTest, VectorOperatorsAndColours) {
  // Worked values: (1,2,3)/2 gives (0.5,1,1.5); (1,2,3)*2 gives (2,4,6); (5,5,5)-(1,2,3)+(0,0,1)
  // gives (4,3,3). The colour checks that a field written from the script reads back.
  ASSERT_TRUE(
      Run("local h = D3DXVECTOR3(1, 2, 3) / 2\n"
          "local d = D3DXVECTOR3(1, 2, 3) * 2\n"
          "local s = D3DXVECTOR3(5, 5, 5) - D3DXVECTOR3(1, 2, 3) + D3DXVECTOR3(0, 0, 1)\n"
          "hx, hy, hz = h.x, h.y, h.z\n"
          "dx, dy, dz = d.x, d.y, d.z\n"
          "sx, sy, sz = s.x, s.y, s.z\n"
          "local c = D3DXCOLOR(0.1, 0.2, 0.3, 0.4)\n"
          "c.g = 0.5\n"
          "cg = c.g\n"));
  struct Case {
    const char* name;
    float value;
  };
  for (const Case& c : {Case{"hx", 0.5f},
                        {"hy", 1},
                        {"hz", 1.5f},
                        {"dx", 2},
                        {"dy", 4},
                        {"dz", 6},
                        {"sx", 4},
                        {"sy", 3},
                        {"sz", 3},
                        {"cg", 0.5f}}) {
    EXPECT_FLOAT_EQ(host.GetFloat(c.name), c.value) << c.name;
  }
}

// Each line fails because the state has no string, print or os globals to call.
TEST_F(ScriptHostTest, StateIsBare) {
  EXPECT_FALSE(Run("local n = string.len('x')"));
  EXPECT_FALSE(Run("print('x')"));
  EXPECT_FALSE(Run("os.exit(1)"));
}

// Numbers set from C++ are globals that the called function reads: 2 * 10 + 3 = 23.
TEST_F(ScriptHostTest, NewGameSeesTheTypeItIsCalledFor) {
  ASSERT_TRUE(Run("function game_NewGame() ext_BonusTime = ext_GameType * 10 + ext_GameDifficulty end"));
  host.SetNumber("ext_GameType", 2);
  host.SetNumber("ext_GameDifficulty", 3);
  host.Call("game_NewGame");
  EXPECT_EQ(host.GetInt("ext_BonusTime"), 23);
}

// A change to the default scheme made while the file runs shows up at once. A change made in
// game_NewGame touches only the current scheme, so copying the default over it again brings
// time_color back to a default D3DXCOLOR.
TEST_F(ScriptHostTest, SchemeChangesReachTheGameAndStayUntilReset) {
  ASSERT_TRUE(
      Run("ext_GetDefaultScheme().score_color = D3DXCOLOR(1, 0, 0, 1)\n"
          "function game_NewGame() ext_GetCurrentScheme().time_color = D3DXCOLOR(0, 1, 0, 1) end\n"));
  EXPECT_EQ(DefaultScheme().score_color, D3DXCOLOR(1, 0, 0, 1));
  CurrentScheme() = DefaultScheme();
  host.Call("game_NewGame");
  EXPECT_EQ(CurrentScheme().time_color, D3DXCOLOR(0, 1, 0, 1));
  EXPECT_EQ(CurrentScheme().score_color, D3DXCOLOR(1, 0, 0, 1));
  CurrentScheme() = DefaultScheme();  // what a theme load does
  EXPECT_EQ(CurrentScheme().time_color, D3DXCOLOR());
}

// Calling a function that is missing and one that raises an error give the same text. Reading a
// global that is missing, a table or a string as a number gives the cast text.
TEST_F(ScriptHostTest, ErrorsThrowTheirFixedTexts) {
  ExpectScriptError([&] { host.Call("game_NewGame"); }, "lua runtime error");  // missing
  ASSERT_TRUE(Run("function game_NewGame() error('broken rules') end\nnot_a_number = {}\ntext = 'abc'"));
  ExpectScriptError([&] { host.Call("game_NewGame"); }, "lua runtime error");
  ExpectScriptError([&] { host.GetFloat("ext_Missing"); }, "unable to make cast");
  ExpectScriptError([&] { host.GetInt("not_a_number"); }, "unable to make cast");
  ExpectScriptError([&] { host.GetFloat("text"); }, "unable to make cast");
}

TEST_F(ScriptHostTest, ScriptThatNeverReturnsIsStoppedAsAFailure) {
  LogWatch log;
  EXPECT_FALSE(Run("while true do end"));
  ASSERT_TRUE(Run("function game_NewGame() while true do end end"));
  ExpectScriptError([&] { host.Call("game_NewGame"); }, "lua runtime error");
  // Where the script was when it was stopped, so that its writer finds the loop.
  const std::string stopped = (dir / "script.txt").string() + ":1: stopped after " +
                              std::to_string(ScriptHost::kInstructionBudget) +
                              " instructions: the script does not finish\n";
  const std::string lines = log.Lines();
  EXPECT_NE(lines.find("Script error (run): " + stopped), std::string::npos) << lines;
  EXPECT_NE(lines.find("Script error (game_NewGame): " + stopped), std::string::npos) << lines;
}

TEST_F(ScriptHostTest, EachRunHasTheWholeBudget) {
  // Two runs of three fifths of the budget each: together they pass it, each alone does not.
  const std::string loop = "for i = 1, " + std::to_string(ScriptHost::kInstructionBudget / 5 * 3) + " do end";
  EXPECT_TRUE(Run(loop));
  EXPECT_TRUE(Run(loop));
  ASSERT_TRUE(Run("function game_NewGame() " + loop + " end"));
  host.Call("game_NewGame");
  host.Call("game_NewGame");
  // After four runs near the budget, a short run still works, so the count starts again for each
  // run and each call.
  EXPECT_TRUE(Run("ok = 1"));
  EXPECT_EQ(host.GetInt("ok"), 1);
}

// Both hosts have no state: the calls that return bool return false, while Call and GetInt throw
// the usual texts. Register, SetNumber and Call each log a message that names what was asked for.
TEST(ScriptHostWithoutStateTest, EveryCallFailsThroughItsErrorPath) {
  ScratchDir dir;
  WriteFile(dir / "script.txt", "ok = 1");
  ScriptHost never_opened, closed;
  ASSERT_TRUE(closed.Open());
  closed.Close();
  for (ScriptHost* host : {&never_opened, &closed}) {
    LogWatch log;
    EXPECT_FALSE(host->IsOpen());
    EXPECT_FALSE(host->Register());
    EXPECT_FALSE(host->RunFile((dir / "script.txt").c_str()));
    EXPECT_FALSE(host->SetNumber("ext_GameType", 1));
    ExpectScriptError([&] { host->Call("game_NewGame"); }, "lua runtime error");
    ExpectScriptError([&] { host->GetInt("ok"); }, "unable to make cast");
    const std::string lines = log.Lines();
    EXPECT_NE(lines.find("Script error: no script state for the game's types\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Script error: no script state for ext_GameType\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Script error: no script state for game_NewGame\n"), std::string::npos) << lines;
  }
}

// A syntax error and a missing file both return false without spoiling the state for the next run.
TEST_F(ScriptHostTest, BrokenOrMissingFileIsRefusedAndStateStaysUsable) {
  EXPECT_FALSE(Run("this is not lua ("));
  EXPECT_FALSE(host.RunFile("no/such/file.txt"));
  EXPECT_TRUE(Run("ok = 1"));
  EXPECT_EQ(host.GetInt("ok"), 1);
}

namespace {

// The search starts again one past each match, so matches that overlap are counted: "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

}  // namespace

// Scripts are text: a precompiled chunk is refused before it runs, whatever it holds.
TEST_F(ScriptHostTest, PrecompiledChunksAreRefused) {
  LogWatch log;
  // The chunk is refused while it loads, with a message that names the binary chunk, and a text
  // script still runs afterwards.
  EXPECT_FALSE(Run(testing_support::ChunkWithABadConstant()));
  const std::string lines = log.Lines();
  EXPECT_NE(lines.find("Script error (load): "), std::string::npos) << lines;
  EXPECT_NE(lines.find("binary chunk"), std::string::npos) << lines;
  EXPECT_TRUE(Run("ok = 1"));
  EXPECT_EQ(host.GetInt("ok"), 1);
}

// A script's memory is capped as its instructions are: a string doubled past the cap and a
// table filled past it fail as script errors (long before the instruction budget), and the
// state stays usable for scripts that keep within it.
TEST_F(ScriptHostTest, ScriptsOverTheMemoryCapFail) {
  LogWatch log;
  // Forty doublings ask for 2^40 bytes and the loop asks for ten million table slots, so each run
  // logs one memory error, two in all.
  EXPECT_FALSE(Run("local s = 'x' for i = 1, 40 do s = s .. s end"));
  EXPECT_FALSE(Run("t = {} for i = 1, 10000000 do t[i] = i end"));
  ASSERT_TRUE(Run("function game_NewGame() local s = 'x' for i = 1, 40 do s = s .. s end end"));
  ExpectScriptError([&] { host.Call("game_NewGame"); }, "lua runtime error");
  const std::string lines = log.Lines();
  EXPECT_EQ(CountOf(lines, "Script error (run): not enough memory\n"), 2u) << lines;
  EXPECT_NE(lines.find("Script error (game_NewGame): not enough memory\n"), std::string::npos) << lines;
  // A quarter of the cap in one string still fits (doubling it holds the old string, the
  // concatenation's buffer and the new string at once).
  const std::string doublings = std::to_string(std::bit_width(ScriptHost::kMemoryCap / 4) - 1);
  EXPECT_TRUE(Run("t = nil local s = 'x' for i = 1, " + doublings + " do s = s .. s end ok = #s"));
  EXPECT_EQ(host.GetInt("ok"), static_cast<int>(ScriptHost::kMemoryCap / 4));
}
