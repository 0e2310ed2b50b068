#include "app/attract_mode.h"

#include <optional>

#include "common/log.h"
#include "game/game_flow.h"
#include "game/game_replay.h"
#include "game/game_settings.h"
#include "game/high_scores.h"
#include "game/replay_shelf.h"
#include "game/states.h"
#include "platform/fs/fs.h"

AttractMode g_attract;

namespace {

// The game folder's demo game, recorded by the bot when the game was built.
constexpr const char* kDemoReplay = "data\\demo.cbr";

// The best game of the local table that this game folder can play, or the demo game.
std::optional<CReplay> GameToShow() {
  std::optional<CReplay> replay = CReplayShelf::Players().Best(CHighScores::Instance()->local);
  if (replay && MatchesGameFolder(replay->header, "of the table")) return replay;
  replay = CReplay::Load(platform::fs::ResolvePath(kDemoReplay));
  if (replay && MatchesGameFolder(replay->header, kDemoReplay)) return replay;
  return std::nullopt;
}

}  // namespace

bool AttractMode::Touch(float now) {
  last_touch_ = now;
  CGameReplay* replay = CGameReplay::Instance();
  if (!replay->attract() || CStates::Instance()->game != CStates::kGameInProgress) return false;
  LogMessage("Menu: the game behind the menu ends, a key was pressed");
  replay->Abandon();
  Main_GameOver();
  return true;
}

void AttractMode::Update(float now) {
  const int seconds = g_game_settings.attract_seconds;
  const CStates& states = *CStates::Instance();
  CGameReplay* replay = CGameReplay::Instance();
  if (seconds <= 0 || now - last_touch_ < static_cast<float>(seconds) || replay->games_recorded() > 0 ||
      replay->replayed() || states.game != CStates::kNoGame || states.menu != CStates::kMenuShown ||
      states.field_state != CStates::kFieldIdle)
    return;
  last_touch_ = now;  // a game that cannot be shown is looked for again after another wait
  std::optional<CReplay> game = GameToShow();
  if (!game) return;
  LogMessage("Menu: a game plays behind the menu (score %d)", game->result.score);
  replay->StartPlayback(std::move(*game), 1, true);
  Main_NewGame();
}
