/*
 * Checks a replay submitted from outside by refusing it on cheap grounds first, then playing it
 * headless and comparing results. Open must succeed first, because it loads the rule script into
 * the shared script host that every Check reads its rules from. Each refusal stops the check and
 * leaves one line in Verdict::refusal.
 */
#include "game/replay_check.h"

#include <cassert>
#include <cstdio>
#include <optional>

#include "common/script_host.h"
#include "game/game_rules.h"
#include "game/replay_game.h"

CReplayCheck::~CReplayCheck() {
  // The script host is closed only if this checker opened it successfully.
  if (open_) ScriptHost::Instance()->Close();
}

bool CReplayCheck::Open() {
  ScriptHost& script = *ScriptHost::Instance();
  open_ = script.Open() && script.Register() && script.RunFile(CReplay::kRuleScript);
  // A partly completed open (for example, the script failing to run) is undone so the host is not
  // left half set up.
  if (!open_ && script.IsOpen()) script.Close();
  return open_;
}

CReplayCheck::Verdict CReplayCheck::Check(std::string_view bytes, const char* source, const Budget& budget) {
  assert(open_ && "replay checked before Open()");
  Verdict verdict;
  // The size is checked before decoding, so an oversized input is never unpacked.
  if (bytes.size() > budget.max_bytes) {
    verdict.refusal = "the replay is larger than " + std::to_string(budget.max_bytes) + " bytes";
    return verdict;
  }
  const std::optional<CReplay> replay = CReplay::Decode(bytes, source);
  if (!replay) {
    verdict.refusal = "not a replay this game reads (another format, cut short or altered)";
    return verdict;
  }
  // The header and claimed result are filled in before any later refusal, so a refused verdict
  // still reports them.
  verdict.header = replay->header;
  verdict.recorded = replay->result;
  verdict.steps = replay->step_count();
  if (verdict.steps > budget.max_steps) {
    verdict.refusal = "the replay is longer than " + std::to_string(budget.max_steps) + " steps";
    return verdict;
  }
  if (!MatchesGameFolder(replay->header, source)) {
    verdict.refusal = "the replay was played with another rule script or well";
    return verdict;
  }
  const CReplay::Header& header = replay->header;
  GameRules rules;
  // The rule script may throw ScriptError; that becomes a refusal instead of escaping Check.
  try {
    rules = LoadGameRules(*ScriptHost::Instance(), header.game_type, header.difficulty);
  } catch (const ScriptError& error) {
    verdict.refusal = std::string("the rule script failed: ") + error.what();
    return verdict;
  }
  const std::optional<CReplay::Result> played = PlayReplayWithin(*replay, rules, budget.max_cpu_seconds);
  if (!played) {
    char text[80];
    std::snprintf(text, sizeof text, "the replay took longer than %g s to play", budget.max_cpu_seconds);
    verdict.refusal = text;
    return verdict;
  }
  verdict.played = *played;
  // This is set even when the results differ below; only a timeout leaves it false.
  verdict.played_through = true;
  if (verdict.played != verdict.recorded) {
    const CReplay::Result& claimed = replay->result;
    char text[160];
    std::snprintf(text, sizeof text, "the replay plays to score %d, lines %d, level %d, not the %d, %d, %d it records",
                  played->score, played->lines, played->level, claimed.score, claimed.lines, claimed.level);
    verdict.refusal = text;
  }
  return verdict;
}
