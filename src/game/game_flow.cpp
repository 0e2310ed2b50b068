/*
 * Drives a game through its phases, keeping its state in g_flow and the settings globals.
 * Main_NewGame resets the game objects and starts the field's intro. When the intro ends,
 * StepFieldTransitions calls Main_NewGame1, which seeds the random source, loads the rules and
 * resets the objects again with the game in progress. Main_GameOver records the result and starts
 * the outro. When the outro ends, Main_GameOver1 opens the menu and the high-score page and may
 * start name entry, which EndEditHS closes by saving the name. The pause functions keep pause time
 * out of the statistics.
 */
#include "game/game_flow.h"

#include <cstdio>

#include "common/config.h"
#include "common/log.h"
#include "common/script_host.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_random.h"
#include "game/game_replay.h"
#include "game/game_rules.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/high_scores.h"
#include "game/menu_port.h"
#include "game/play_host.h"
#include "game/states.h"
#include "game/varframe.h"
#include "platform/input/key_numbers.h"
#include "render/graphics_engine.h"
#include "render/keyboard.h"

GameFlow g_flow;
CSoundEngine::Sample gameover_sample = 0;
GameSettings g_game_settings;
// Reloaded from the script host at each game start by Main_NewGame1.
GameRules g_game_rules;
DetailSettings g_details;
ControlSettings g_controls;

namespace {

// Engine time, used for the pause start, the caret timer and the menu transition.
float Now() {
  return CGraphicsEngine::Instance()->game_time();
}

// What a new game and the start of play both reset, in this order.
void ResetGameObjects() {
  CField::Instance()->PrepareForNewGame();
  CField::Instance()->Update();
  varframe::Instance()->Rebuild();
  varframe::Instance()->Update();
  CFiguresManager::Instance()->Restart();
  CGameStat::Instance()->Reset();
  CGameStat::Instance()->Update();
}

// "Game" flies in from beyond the left edge and "over" from beyond the right; they rest side by
// side and leave the way they came. Neither shows at an edge, where the panel's texts are.
void ShowGameOverTexts() {
  CPlayHost& host = PlayHost();
  const bool details = host.Settings().text_details;
  constexpr float kSize = 0.09f;
  const struct {
    const char* text;
    float edge, rest;
  } words[] = {{"Game", -FlyingTextWidth("Game", kSize), 0.37f}, {"over", 1.0f, 0.51f}};
  for (const auto& word : words) {
    FlyingText flying;
    flying.text = word.text;
    flying.letter_w = flying.letter_h = kSize;
    flying.x[0] = flying.x[2] = word.edge;
    flying.x[1] = word.rest;
    flying.y[0] = flying.y[1] = flying.y[2] = 0.06f;
    // The words take 1 s to fly in, rest for 3 s and take 1 s to leave.
    flying.phase_time[0] = 1.0f, flying.phase_time[1] = 3.0f, flying.phase_time[2] = 1.0f;
    // With text details off, both effect values are 0, and ShowFlyingText then leaves no trace.
    flying.effect[0] = details ? 400.0f : 0.0f;
    flying.effect[1] = details ? 0.3f : 0.0f;
    host.ShowFlyingText(flying);
  }
}

// The high-score page after a game or after a name: "Back" selected when online scores are on.
void ShowHighScorePage() {
  // With online scores on, the page comes from SelectHighScoreBack rather than from opening it
  // here.
  if (CHighScores::Instance()->online_enabled)
    MenuPort().SelectHighScoreBack();
  else
    MenuPort().Open(MenuPage::kHighScores);
}

}  // namespace

void Main_NewGame() {
  LogMessage("Main: Main_NewGame");
  // The settings are clamped before any of the resets below read them.
  ClampGameSettings(g_game_settings);
  CStates* states = CStates::Instance();
  LogMessage("Main: Main_NewGame_1");
  // A game that was paused is resumed first, so its pause is skipped in the statistics before they
  // are reset.
  Resume();
  LogMessage("Main: Main_NewGame_2");
  states->field_state = CStates::kFieldIntro;
  // The game state is kNoGame during the intro, so the figure updates inside Restart return at
  // once, and the first figures come from Main_NewGame1.
  states->game = CStates::kNoGame;
  LogMessage("Main: Main_NewGame_3");
  CField::Instance()->PrepareForNewGame();
  LogMessage("Main: Main_NewGame_4");
  CField::Instance()->Update();
  LogMessage("Main: Main_NewGame_5");
  varframe::Instance()->Rebuild();
  varframe::Instance()->Update();
  LogMessage("Main: Main_NewGame_6");
  CFiguresManager::Instance()->Restart();
  LogMessage("Main: Main_NewGame_7");
  CGameStat::Instance()->Reset();
  CGameStat::Instance()->Update();
  LogMessage("Main: Main_NewGame_8");
  // Style type 1 gets frame opacity 0.9 with frame type 0. Every other style gets 0.65 with frame
  // type 1.
  if (g_game_settings.style_type == 1) {
    g_game_settings.frame_opacity = 0.9f;
    g_game_settings.frame_type = 0;
  } else {
    g_game_settings.frame_opacity = 0.65f;
    g_game_settings.frame_type = 1;
  }
  LogMessage("Main: Main_NewGame_9");
  CField::Instance()->StartIntro();
  LogMessage("Main: Main_NewGame_10");
}

void Main_NewGame1() {
  LogMessage("Main: Main_NewGame1");
  const float started = Now();
  // Set before ResetGameObjects, so the figures' Restart inside it can make the first figure and
  // preview.
  CStates::Instance()->game = CStates::kGameInProgress;
  // Before the rules: a game played back takes the recorded game type and difficulty.
  const uint32_t seed = CGameReplay::Instance()->GameStarts(g_flow.seed ? *g_flow.seed : FreshGameSeed());
  g_game_rules = LoadGameRules(*ScriptHost::Instance(), g_game_settings.game_type, g_game_settings.difficulty);
  // The bounce-bomb stock comes from the rules each game.
  g_flow.bounce_bombs_left = g_game_rules.bounce_bombs;
  g_flow.bounce_bomb_launched = false;
  GameRandom().Seed(seed);
  ResetGameObjects();
  // Logs how many seconds the start took.
  LogMessage("Time = %.2f", Now() - started);
}

void Main_GameOver() {
  LogMessage("Main: Main_GameOver");
  CStates* states = CStates::Instance();
  states->field_state = CStates::kFieldOutro;
  // With kNoGame set, the figures stop updating during the outro.
  states->game = CStates::kNoGame;
  const CGameStat& stat = *CGameStat::Instance();
  // The replay records score, lines and level before the outro starts.
  CGameReplay::Instance()->GameEnds({stat.score, stat.lines, stat.level});
  ShowGameOverTexts();
  CSoundEngine::Instance()->PlaySample(gameover_sample, CSoundEngine::kGame);
  CField::Instance()->StartOutro();
}

void Main_GameOver1() {
  LogMessage("Main: Main_GameOver1");
  ActivateMenu();
  // A game played back is not the player's to enter.
  const int row =
      CGameReplay::Instance()->replayed() ? -1 : CHighScores::Instance()->TryAdd(CGameStat::Instance()->score);
  ShowHighScorePage();
  LogMessage("Menu: SetupHighScores");
  MenuPort().FillHighScores();
  MenuPort().Open(MenuPage::kHighScores);
  if (row != -1) StartNameEntry(row);
}

void BindGameKeys(float sensitivity) {
  namespace keys = platform::input;
  // A sensitivity of 1 gives no delay for any key. At 0.5, left and right get 0.2 and rotate gets
  // 0.3, while down and drop are always 0.
  const float slowness = 1.0f - sensitivity;
  CKeyboard* keyboard = CKeyboard::Instance();
  keyboard->BindAction(1, keys::kKeyLeft, -1, slowness * 0.4f, 0.0f);
  keyboard->BindAction(2, keys::kKeyRight, -1, slowness * 0.4f, 0.0f);
  keyboard->BindAction(3, keys::kKeyUp, -1, slowness * 0.6f, 0.0f);
  keyboard->BindAction(4, keys::kKeyDown, -1, 0.0f, 0.0f);
  keyboard->BindAction(5, keys::kKeySpace, -1, 0.0f, 0.0f);
}

void StartNameEntry(int row) {
  // The name starts empty, with the caret visible and its timer started now.
  g_flow.hs_name.clear();
  g_flow.edit_hs = true;
  g_flow.hs_row = row;
  MenuPort().SetHighScoreEditing(true);
  g_flow.caret_time = Now();
  g_flow.caret_on = true;
}

void AppendNameChar(char c) {
  // Backspace is ignored here, since DeleteNameChar removes characters. Once the name holds 255
  // characters, further ones are dropped.
  if (c == '\b' || g_flow.hs_name.size() >= GameFlow::kMaxNameLength) return;
  g_flow.hs_name += c;
}

void DeleteNameChar() {
  if (!g_flow.hs_name.empty()) g_flow.hs_name.pop_back();
}

void EndEditHS() {
  LogMessage("Main: EndEditHS");
  MenuPort().SetHighScoreEditing(false);
  g_flow.edit_hs = false;
  ShowHighScorePage();
  CHighScores* table = CHighScores::Instance();
  // The drop key is the space bar: a press that ended the game, or came after it, must not
  // start or end the name.
  const size_t first = g_flow.hs_name.find_first_not_of(' ');
  const std::string name = first == std::string::npos
                               ? "Noname"
                               : g_flow.hs_name.substr(first, g_flow.hs_name.find_last_not_of(' ') - first + 1);
  SetRowName(table->local[g_flow.hs_row], name.c_str());
  // The table is saved before the replay is kept under the stored name.
  table->Save();
  CGameReplay::Instance()->KeepForTable(table->local[g_flow.hs_row].name, table->local);
  for (int i = 0; i < CHighScores::kLocalRows; ++i) {
    LogMessage("item %i", i);
    LogMessage(" name %s", table->local[i].name);
    LogMessage("%s", IntToText(table->local[i].score));
  }
  MenuPort().FillHighScores();
}

void ActivateMenu() {
  LogMessage("Main: Activate menu");
  CStates* states = CStates::Instance();
  // Only kMenuShown returns early, so a call while the menu is still appearing starts its
  // transition again.
  if (states->menu == CStates::kMenuShown) return;
  CMenuPort& menu = MenuPort();
  menu.ShowReturnToGame(states->game == CStates::kGameInProgress);
  states->menu = CStates::kMenuAppearing;
  menu.StartTransition(Now());
  menu.Open(MenuPage::kMain);
}

void Pause() {
  LogMessage("Main: Pause");
  // A second Pause keeps the first start time.
  if (g_flow.paused) return;
  g_flow.paused = true;
  g_flow.pause_start = Now();
}

void Resume() {
  LogMessage("Main: Resume, %d", g_flow.paused);
  if (g_flow.paused) {
    g_flow.paused = false;
    // The length of the pause is taken out of the statistics' timing.
    CGameStat::Instance()->SkipPause(Now() - g_flow.pause_start);
  }
  LogMessage("Main: ResumeEnded");
}

void DoPause() {
  LogMessage("Main: DoPause");
  const CStates* states = CStates::Instance();
  // The toggle works only during a game with the menu not shown.
  if (states->menu == CStates::kMenuShown || states->game == CStates::kNoGame) return;
  g_flow.paused = !g_flow.paused;
  if (g_flow.paused) {
    g_flow.pause_start = Now();
    LogMessage("Main: DoPause ... paused");
  } else {
    CGameStat::Instance()->SkipPause(Now() - g_flow.pause_start);
    LogMessage("Main: DoPause ... resume");
  }
}

void LaunchBounceBomb() {
  if (!CGameReplay::Instance()->replayed()) TryLaunchBounceBomb();
}

void TryLaunchBounceBomb() {
  const CStates* states = CStates::Instance();
  CFiguresManager* figures = CFiguresManager::Instance();
  // Refuses silently while a name is being entered, outside a game, with the menu showing, or with
  // a bounce bomb already pending.
  if (g_flow.edit_hs || states->game != CStates::kGameInProgress || states->menu != CStates::kMenuHidden ||
      figures->IsBounceBombPending())
    return;
  // Refuses with the empty sound when none are left or the preview is already a bounce bomb.
  if (g_flow.bounce_bombs_left == 0 || figures->NextIsBounceBomb()) {
    PlayHost().PlaySample("empty.ogg", 0.7f);
    return;
  }
  figures->RequestBounceBomb();
  g_flow.bounce_bomb_launched = true;
  // The count drops after the request. For example, 3 left shows "<2> bounce bombs remained".
  --g_flow.bounce_bombs_left;
  constexpr float kSize = 0.04f;
  PlayHost().ShowFlyingText(CentredFlyingText(
      "<" + std::to_string(g_flow.bounce_bombs_left) + "> bounce bombs remained", 0.5f - kSize * 0.5f, kSize));
  CGameStat::Instance()->OnBounceBombLaunched();
}

void CloseRequest() {
  g_flow.bMustExit = true;
  // Setting kNoGame stops the figure updates at once.
  CStates::Instance()->game = CStates::kNoGame;
}

void StepFieldTransitions() {
  CStates* states = CStates::Instance();
  // A false step means the transition has finished. The else-if allows at most one phase change
  // per step.
  if (states->field_state == CStates::kFieldIntro && !CField::Instance()->StepIntro()) {
    states->field_state = CStates::kFieldRunning;
    Main_NewGame1();
  } else if (states->field_state == CStates::kFieldOutro && !CField::Instance()->StepOutro()) {
    states->field_state = CStates::kFieldIdle;
    Main_GameOver1();
  }
}
