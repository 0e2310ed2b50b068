#include "played_game.h"

#include <algorithm>

#include "app/main_loop.h"
#include "app/startup.h"
#include "common/log.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/play_host.h"
#include "menu/menu_manager.h"
#include "render/graphics_engine.h"
#include "themes/themes_manager.h"

namespace {

constexpr int kRows = 12;  // over half the well: the figures need room to fall at level 10

// Fills the well's lower rows in all eight colours, one gap in each, and makes the top one of
// them full, so the game's own scan marks it for the destroyers; what landed above is cleared.
void FillWell() {
  CField& field = *CField::Instance();
  const int first = std::max(field.size_h - kRows, 0);
  for (int row = 0; row < first; ++row)
    for (int column = 0; column < field.size_w; ++column)
      if (!field.Cell(column, row).IsWall()) field.Cell(column, row).value = -1;
  for (int row = first; row < field.size_h; ++row) {
    const int gap = row == first ? -1 : 1 + (row * 7) % (field.size_w - 2);
    for (int column = 0; column < field.size_w; ++column) {
      FieldCell& cell = field.Cell(column, row);
      if (cell.IsWall()) continue;
      cell.value = column == gap ? -1 : (row * 3 + column) % kBlockMaterialCount;
    }
  }
}

// The game's own start, on a window of the bench's size, with |theme_folder|'s theme (none when
// empty) behind the well and its music, but not the player's playlist: measurements of the
// picture leave the music box's synthesizer out.
bool StartUp(const std::string& theme_folder) {
  GeneralParams params;
  params.caption = "cubrix";
  params.icon_id = 113;
  params.window_proc = Main_WindowProc;
  params.width = 1024;
  params.height = 768;
  params.vsync = false;
  params.update_callback = Main_Update;
  const auto start_scene = [&theme_folder] {
    return theme_folder.empty() || CThemesManager::Instance()->Load(theme_folder, true);
  };
  if (StartGameStages(params, start_scene) != StartResult::kStarted) return false;
  Main_WindowProc(nullptr, platform::WM_ACTIVATEAPP, 1, 0);
  return true;
}

}  // namespace

std::unique_ptr<CPlayedGame> CPlayedGame::Start(bool flash, const std::string& theme_folder, Special special) {
  CLog::Instance().SetBuffered(false);
  std::unique_ptr<CPlayedGame> game(new CPlayedGame);
  CGraphicsEngine& engine = *CGraphicsEngine::Instance();
  if (!StartUp(theme_folder)) {
    LogMessage("CPlayedGame: the game did not start");
    return nullptr;  // the destructor releases what was made
  }
  g_game_settings.lines_destruction = flash;
  g_game_settings.draw_fps = true;
  // As "new game" in the menu does: the menu goes while the well flies in.
  CMenuManager::Instance()->Close();
  Main_NewGame();
  // Through the well's intro, as a player would wait for it.
  const auto intro_end = std::chrono::steady_clock::now() + std::chrono::duration<double>(CField::kIntroTime + 0.2);
  while (std::chrono::steady_clock::now() < intro_end)
    Main_Turn(*engine.messages());
  CGameStat::Instance()->level = 10;
  game->start_ = std::chrono::steady_clock::now();
  game->special_ = special;
  return game;
}

CPlayedGame::~CPlayedGame() {
  ReleaseProcess();
}

void CPlayedGame::KeepSpecialComing(double elapsed) {
  CFiguresManager& figures = *CFiguresManager::Instance();
  const CFigure* current = figures.GetCurrentFigure();
  const CFigure* next = figures.GetNextFigure();
  const int kind = special_ == Special::kBounceBomb ? kFigureBounceBomb : kFigureBombOrSaw;
  const bool current_special = current && current->kind == kind;
  if (current_special && !special_was_current_) special_since_ = elapsed;
  if (!current_special && special_was_current_ && special_ == Special::kBomb) blast_at_ = elapsed;
  special_was_current_ = current_special;
  if (!current_special && !(next && next->kind == kind) && !figures.pending().Any()) {
    if (special_ == Special::kBomb) figures.RequestBomb();
    if (special_ == Special::kSaw) figures.RequestSaw();
    if (special_ == Special::kBounceBomb) figures.RequestBounceBomb();
  }
  switch (special_) {
    case Special::kBomb:
      at_work_ = elapsed - blast_at_ >= 0.2 && elapsed - blast_at_ < 1.3;  // the sparks spread out
      break;
    case Special::kSaw:
      at_work_ = current_special && current->y >= 10.0f;
      break;
    case Special::kBounceBomb:
      at_work_ = current_special && elapsed - special_since_ >= 0.5;
      break;
    case Special::kNone:
      break;
  }
}

bool CPlayedGame::Turn() {
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (special_ != Special::kNone) KeepSpecialComing(elapsed);
  // With a special figure at play, the well is refilled only while none is in it, and not
  // while a blast is still to be seen.
  if (elapsed >= next_fill_ && (special_ == Special::kNone || (!special_was_current_ && elapsed - blast_at_ > 1.5))) {
    FillWell();
    next_fill_ += 1.0;
    if (special_ != Special::kNone) next_fill_ = std::max(next_fill_, elapsed + 1.0);
  }
  if (elapsed >= next_text_) {
    PlayHost().ShowFlyingText(CentredFlyingText("Level 10", 0.3f, 0.05f));
    next_text_ += 2.0;
  }
  return Main_Turn(*CGraphicsEngine::Instance()->messages()) == TurnResult::kFrame;
}

platform::gfx::Device& CPlayedGame::device() const {
  return *CGraphicsEngine::Instance()->device();
}
